#pragma once
// "职员费用分配设置" (工资分配设置): how the monthly wage cost is allocated, by hand in the
// allocation window or by employee, and each employee's cost subject with its auxiliary
// items. The server saves the mode and the employees' rows together after checking them.
// The grid keeps the column layout the operator saved for it.

#include "uAsstAcnt.h"
#include "uBaseQueryForm.h"

#include <QRadioButton>

class TPayAllotSetup : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum Column { cNo, cName, cDept, cSubject, cPersonID, cAccountID, cClientID, cEType, cProjectID, cItemsID,
                  cDebitQty, cLendQty, cSumTo, cColumns };

    explicit TPayAllotSetup(QWidget *parent = nullptr);

    QRadioButton *rb1, *rb2;   // 手工分配, 按员工分配
    bool Saved = true;

    void Load();
    // The subject picker (and the auxiliary dialog) for the row; by employee only.
    void ChooseSubject(int row, bool byEnter);
    bool tbSaveClick();
    // A cell of the grid; the employees from row 1.
    QString Cell(int row, int col) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetUpGrid();
    int Employees() const;
    QString StoredMode;
    bool ManualNoteShown = false;
    TAsstAcnt Aux;
};

void ShowPayAllotSetup(int functionId, QWidget *parent = nullptr);
