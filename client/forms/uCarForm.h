#pragma once
// "电子日历": a month calendar with year and month boxes, the chosen day and a clock that
// ticks every second.

#include "uBaseEditForm.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class Tcarform : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit Tcarform(QWidget *parent = nullptr);

    QCalendarWidget *car;
    QComboBox *comyear, *commonth;
    QLabel *lblDay;
    QPushButton *speedbutton1, *speedbutton2;
    QLabel *pnlTime;
    QTimer *Timer1;

    // Shows the date in the boxes and the day label.
    void carChange();
    // A year or month text that is not empty, at most four characters and digits only moves
    // the calendar; the day stays, or becomes the month's last when the month is shorter.
    void comyearChange();
    void commonthChange();
    void speedbutton2Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MoveTo(int year, int month);
    bool m_showing = false;
};

// Shows the calendar modally.
void ShowCalendar(QWidget *parent = nullptr);
