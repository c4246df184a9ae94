#pragma once
// "计件工资" (计件工资录入): the piece-wage records of a month or of every month, entered one
// by one or from a template, and repriced by the server on request (重算: each record at its
// procedure's price on its day).

#include "PieceWageWindow.h"

class QCheckBox;
class QLabel;

class TESalaryPform : public TPieceWageList
{
    Q_OBJECT
public:
    explicit TESalaryPform(QWidget *parent = nullptr);

    // The month chosen: the period of its number, the year for the label and the dates.
    void SetMonth(int Year, int Month);
    void LoadList() override;
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbClassClick();
    void tbAllClick();

    QCheckBox *ckbCurrent;
    QLabel *lblDate;
    QPushButton *tbClass, *tbAll;
    QString FirstDay, LastDay;

private:
    QString MonthStart() const;
    int m_year = 0, m_month = 0;
};

// Asks the month and opens the list; nothing when the question is cancelled.
void ShowPieceWageList(int FunctionId, QWidget *parent);
