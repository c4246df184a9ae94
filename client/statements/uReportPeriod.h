#pragma once
// "选择报表日期": the period a statement is computed for, one month or the whole year.

#include "uBaseEditForm.h"

class QComboBox;
class QPushButton;
class QRadioButton;

class TDlgAutoRepData : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TDlgAutoRepData(QWidget *parent = nullptr);

    QRadioButton *rbMonth, *rbYear;
    QComboBox *cbMonth;
    QPushButton *btnOK, *btnCancel;
};

// Month gives the month to preselect; a negative Month offers no whole year (its absolute
// value is the month). True on OK with Month 0 for the whole year or the chosen month.
bool SelectReportPeriod(qint16 &Month, QWidget *parent = nullptr);
