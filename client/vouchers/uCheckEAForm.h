#pragma once
// "凭证序时簿": the vouchers of one accounting period line by line, carried whole through
// cashier signature, audit and posting and back, a range of selected rows at a time. Each
// voucher is one request to the server, which decides every rule with the session's
// operator; the window stops at the first refusal and shows the server's message.

#include "uBaseEditForm.h"
#include "uBaseQueryForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

// "凭证审核条件选择框": the period of the list and whether audited vouchers are included.
class TSCheckForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TSCheckForm(QWidget *parent = nullptr);

    QComboBox *ComboBox1;   // "01" .. "12"
    QCheckBox *CheckBox1;   // 包含已审核凭证
    QPushButton *btnOK, *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The dialog for one call: on OK the chosen period's first and last date ("YYYY-MM-DD") and
// the box's state; false on Cancel.
bool SelectAuditConditions(QString &FirstDate, QString &LastDate, bool &WithAudited, QWidget *parent = nullptr);

class TCheckEAForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TCheckEAForm(QWidget *parent = nullptr);

    // Columns of MainGrid and of its linked grid.
    enum { colDate = 1, colVoucher, colCashier, colAuditor, colPoster, colSummary, colComment, colCode, colName,
           colDebit, colCredit, kColumns };
    enum { hidBillID, hidSelfID, hidDirection, hidOldAbolish, hidCountType, hidClientID, hidNumber, hidCashier,
           hidAuditor, hidPoster, hidVoucherText, kHidden };

    int FunctionID = 202;
    QString FirstDate, LastDate;
    bool WithAudited = false;
    bool Refreshing = false;

    QAction *tbSign, *tbUnSign, *tbAudit, *tbUnAudit, *tbAuditAll, *tbPost, *tbUnPost, *tbLoad, *tbQuery;

    // The listing with the window's conditions; false (the list cleared) when it failed.
    bool ListVouchers();
    // The opening's and 查询's condition dialog, then the listing (a failed one leaves the
    // list empty); false on Cancel.
    bool AskAndList();

    int BillIdOf(int row) const;
    // The operator id of a mark (hidCashier, hidAuditor or hidPoster), "" when blank.
    QString MarkOf(int row, int hidden) const;

    void tbSignClick();
    void tbUnSignClick();
    void tbAuditClick();
    void tbUnAuditClick();
    void tbAuditAllClick();
    void tbPostClick();
    void tbUnPostClick();
    void tbLoadClick();
    void tbQueryClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the voucher at row, by its marks in the list, still waits for the mode's change.
    bool Awaits(QChar Mode, int row) const;
    // The list's vouchers still waiting for the mode's change.
    int VouchersLeftFor(QChar Mode) const;
    // The list again after the voucher window changed one of its vouchers, the row kept.
    void Relist();
    // Walks the rows first..last with the mode letter (O U P D Y X).
    void RunAction(QChar Mode, int First, int Last);
    void RunOnSelection(QChar Mode);
    // The selection widened to whole vouchers.
    std::pair<int, int> SelectedVoucherRows() const;
    int FirstRowOfVoucher(int row) const;
    bool AnyLineOfVoucher(int row, const std::function<bool(int line)> &test) const;
    bool MissesUnit(int row) const;
    bool HasCashOrBankLine(int row) const;
    void SetMark(int row, int hidden, const QString &id);
    void PaintRow(int row);
    QString ShortTypeName(int countType);
    QHash<int, QString> m_typeNames;
};

// Opens the window (refused while the books are not opened) with the conditions asked.
void ShowVoucherAudit(int FunctionID, QWidget *parent = nullptr);
