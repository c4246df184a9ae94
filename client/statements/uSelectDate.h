#pragma once
// "选择日期": a year and a month, for windows that work on one month (the payroll's).

#include "uBaseEditForm.h"

#include <functional>

class QComboBox;
class QPushButton;
class QSpinBox;

class TdlgSelectDate : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TdlgSelectDate(QWidget *parent = nullptr);

    // The year's edit with its up-down buttons (1990 to 2050).
    QSpinBox *udYear;
    QComboBox *cbMonth;
    QPushButton *btnOk, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Where the dialog opens: on today's year and month, or on the year and month given (a month
// 1 to 12 of a year the dialog offers; today's otherwise), as the payroll opens on its month.
enum class TSelectDateStart { Today, Given };
// Shows the dialog; a Year of 21930 keeps the year from being changed. True on 确定 with the
// chosen year and month (1 to 12).
bool SelectYearMonth(int &Year, int &Month, TSelectDateStart Start = TSelectDateStart::Today);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers the
// dialog's result (QDialog::Accepted or Rejected).
extern std::function<int(TdlgSelectDate &)> SelectDateScript;
