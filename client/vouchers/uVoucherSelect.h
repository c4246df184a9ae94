#pragma once
// "选择凭证": the vouchers of one period that have lines on a subject, for the cashier's
// journal to take a voucher's number, summary, amounts and other subjects from.

#include "Decimal.h"
#include "uBaseEditForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TStringExGrid;

class TfrmVoucherSelect : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    enum { colLine, colDate, colNumber, colSummary, colDebit, colCredit, ColCount };
    // The linked grid's columns.
    enum { linkKind = 1, linkBillID = 2 };

    explicit TfrmVoucherSelect(QWidget *parent = nullptr);

    QComboBox *cbPeriod;
    QCheckBox *chkSelected;
    TStringExGrid *VoucherGrid;
    QPushButton *btnSelect, *btnCancel, *btnView;

    QString SubjectID;
    // What 选中 chose.
    int BillID = 0;
    QString VoucherNo, OtherSubjects, Summary;
    Decimal Debit, Credit;

    int Period() const;
    void SetPeriod(int period);
    // The subject's vouchers of the period shown, at least 30 rows.
    void ListVouchers();
    void btnSelectClick();
    void btnViewClick();
};

// The modal picker for the subject: true when a voucher was chosen, then every out value is
// set and Period is the period shown; false on cancel (nothing set).
bool SelectVoucher(const QString &SubjectID, int &Period, int &BillID, QString &VoucherNo, Decimal &Debit,
                   Decimal &Credit, QString &OtherSubjects, QString &Summary);
