#pragma once
// "工资费用分配": the month's wage cost made into its allocation voucher. By employee (set-up
// "PayAllotSetup" 1) each employee's cost goes to the subject and auxiliary items of his
// set-up row, shown by employee, by subject or by department; by hand the operator lists the
// debit subjects, their auxiliary items and amounts. The credit side is wages payable with
// the net pay and the deductions' subjects. The figures are the server's, computed as the
// allocation computes them; the server checks the allocation and writes the voucher with the
// month's allocation marker in one transaction; the marker locks the month's salary data and
// "重新分配" withdraws it.
// MainGrid is the debit grid on show, so that find, filter, 列配置 and export act on it.

#include "uAsstAcnt.h"
#include "uBaseQueryForm.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

class TfmPayAllot : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // The grids' data rows begin at row 1.
    // MainGrid1, by employee.
    enum EmployeeColumn { eNo, eName, eSubject, eAmount, eSelfID, eSubjectID, eIndexID, eBase, eBranchID, eProjectID,
                          eItemsID, eClientID, eEType, eColumns };
    // MainGrid2, by subject: the manual grid.
    enum SubjectColumn { sNo, sSubject, sAmount, sSubjectID, sClientID, sEType, sProjectID, sItemsID, sDebitQty, sCreditQty,
                         sSpare, sColumns };
    // MainGrid3, by department.
    enum DepartmentColumn { dNo, dCode, dName, dAmount, dSelfID, dColumns };
    // MainGrid4, the credit side.
    enum CreditColumn { cNo, cName, cAmount, cSubjectID, cColumns };

    explicit TfmPayAllot(QWidget *parent = nullptr);

    QLabel *lblYM;
    QDateEdit *DatePicker;
    QLineEdit *OpEdit;
    TStringExGrid *MainGrid1, *MainGrid2, *MainGrid3, *MainGrid4;
    QAction *tbBillMode, *tbDate, *tbStock, *tbJob;
    int Year = 0, Month = 0;
    QString BeginDate, EndDate, HandlerId;
    bool ByEmployee = false;
    qint64 VoucherId = -1;
    TAsstAcnt Aux;   // where the auxiliary dialog of the manual grid begins

    // The month's figures, credit side and debit grids; false when the month has no period.
    bool SetMonth(int year, int month);
    // The month's figures from the server: the credit side, and by employee the debit grids.
    void LoadFigures();
    // 凭证: false when refused (the message is shown).
    bool tbBillModeClick();
    void tbDelClick();
    // 期间: another month asked and loaded.
    void tbDateClick();
    // The subject picker for a manual line, with the auxiliary dialog when the subject asks.
    void PickSubject(int row);
    static QString Cell(const TStringExGrid &grid, int row, int col);
    // The debit grid on show.
    TStringExGrid *DebitGrid() const { return MainGrid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowDebit(TStringExGrid *grid);
    void ClearManualGrid();
    // Manual mode: drops lines without a subject or amount and closes up the rest.
    void CompactManualLines();
    // Wages of the month accrued by hand (vouchers not the payroll's crediting wages payable)
    // said, and the allocation confirmed; true when there are none.
    bool HandAccrualsAccepted();
    // The lines for the server: subject, amount, auxiliary ids and quantities by tabs.
    QString ManualLines() const;
    // Takes the month's allocation back; false when refused (the message is shown).
    bool Undo();
    // Makes the voucher, or makes it again in place of the month's allocation.
    bool Allocate(bool again);
    QString Payable;           // the wages-payable subject of the credit side
    bool Allocated = false;
    // The refusal the month's own data gives (payrollcode; 0 none) and its text.
    int MonthCheck = 0;
    QString MonthRefusal;
};

void ShowPayAllot(int functionId, QWidget *parent = nullptr);
