#pragma once
// "员工基本工资": each employee's base wage (基本工资) and whether he is paid (允许发工资),
// the salary sheet's first column and its list of employees. A changed row is saved through
// the server (SaveBaseWage, right 170), row by row; a row saved stays saved. The grid keeps
// the column layout the operator saved for it.

#include "Decimal.h"
#include "uBaseQueryForm.h"

// One employee as loaded and as edited.
struct TBaseWageRow {
    qint64 IndexID = 0;
    QString Code, Name;
    Decimal SavedWage, Wage;
    bool SavedPaid = true, Paid = true;
    bool Changed() const { return Wage != SavedWage || Paid != SavedPaid; }
};

class TfrmSetPay : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum Column { cNo, cCode, cName, cWage, cPaid, cColumns };

    explicit TfrmSetPay(QWidget *parent = nullptr);

    void LoadRows();
    // Saves the changed rows; false when one failed (the message is shown, the rows before it
    // are saved).
    bool tbSaveClick();
    const QList<TBaseWageRow> &Rows() const { return m_rows; }
    // The employee (index into Rows()) of a grid row; -1 for a row without one.
    int Employee(int gridRow) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The current cell into its employee: the wage normalised (or refused), the flag as
    // checked; a row without an employee is emptied. Done on leaving a cell and before saving.
    void ApplyCurrentCell();
    void ShowRow(int gridRow);
    // The ColIndex of the current column, which 列配置 may have moved.
    int CurrentColumn() const;
    QList<TBaseWageRow> m_rows;
};

// Opens the window as an MDI child of the main window.
void ShowSetPay(QWidget *parent);
