#pragma once
// The window a style shows while it generates pages: the pages made so far, a row of
// moving dots, and "取消", which asks the report to stop generating. Its owner takes no
// input while it is shown.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;
class TZrReport;

class TZrProgrForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrProgrForm(QWidget *owner);

    // Without a report nothing happens; otherwise the window is shown without a modal loop,
    // blocking input to its owner. Always false.
    bool Launch(TZrReport *report);
    void StepPage();
    // Closes the window at the end of generation.
    void Finish() { close(); }
    void btnCancelClick();
    void TimerTimer();
    int PageCount() const { return m_pages; }

    QLabel *Image1, *Label1, *lblDots, *lblCount;
    QPushButton *btnCancel;
    QTimer *Timer1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TZrReport *m_report = nullptr;
    QPointer<QWidget> m_owner;
    int m_pages = 0;
    int m_tick = 0;
};
