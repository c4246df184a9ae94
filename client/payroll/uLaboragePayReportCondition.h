#pragma once
// 条件选择 of the employee pay report: a department, an employee and a range of months of
// the working year; an item left out means all.

#include "uBaseEditForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

class TfrmPayReportQuery : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmPayReportQuery(QWidget *parent = nullptr);

    QLineEdit *edtD, *edtE;
    QPushButton *btnD, *btnE;
    QSpinBox *edtYear1, *edtYear2;
    QComboBox *cbMonth1, *cbMonth2;
    QPushButton *btnOK, *btnCancel;
    QString DepartmentId, EmployeeId;

    void PickDepartment();
    void PickEmployee();
    void btnOKClick();

protected:
    // Enter in the department or employee box opens its picker, then moves on; Enter in a
    // year or month moves on.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

struct TPayReportConditions
{
    QString EmployeeId, EmployeeName, DepartmentId, DepartmentName;
    int FirstMonth = 1, LastMonth = 12;
};

// Shows the dialog on the given months; false when cancelled. An employee clears the
// department.
bool AskPayReportConditions(TPayReportConditions &conditions);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers the
// dialog's result.
extern std::function<int(TfrmPayReportQuery &)> PayReportQueryScript;
