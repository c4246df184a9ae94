#pragma once
// The journal entry editor (现金日记账, 银行日记账, 银行对账单): adds or changes one entry, normal or
// opening item. It proposes the date and the day serial, takes an entry from a ledger
// voucher through the voucher picker, checks the amounts and the serial, and saves through
// SaveCashierEntry, turning the server's refusals into messages. Adding can go on entry after entry.

#include "uBaseEditForm.h"

#include "Decimal.h"
#include "uDailyQueryCond.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TClientDataSet;
class TExEdit;

class TfrmModifyDaily : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfrmModifyDaily(int Kind, int Mode, const TDailyQueryCond &Cond, bool OpeningItems, qint64 EntryID,
                    QWidget *parent = nullptr);

    QWidget *pnlSubject, *pnlVoucher, *pnlDetail, *pnlSettlement, *pnlDate;
    QLabel *labSubject, *labSubjectName, *labDate;
    TExEdit *edtVoucherNO, *edtHander, *edtSummary, *edtSettlementType;
    QLineEdit *edtOtherSubject, *edtDebitTotal, *edtLendTotal, *edtSettlementNo;
    QComboBox *cbPeriod;
    QDateEdit *dtpDate;
    QSpinBox *edtSerialNO;
    QCheckBox *chkContinue;
    QPushButton *btnOk, *btnCancel;

    void SetHandler(const QString &PersonID, const QString &Name);
    void ClearDailyEntry();
    bool LoadDailyEntry();
    QString GetDefaultEntryDate();
    int GetNextSerialNo(const QString &Date);
    // False, after the message, when the date lies outside what the entry may take; the
    // date then goes back to the proposed one.
    bool CheckEntryDate();
    // The proposed date, and its next serial.
    void ResetDate();
    bool CheckDailyAmounts();
    bool SaveDailyEntry();
    void btnOkClick();

    void PickVoucher();
    void PickHandler();
    void PickSettlementType();
    void PickSummary();

    bool Changed() const { return m_changed; }
    qint64 BillID() const { return m_billId; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString EntryTable() const;
    void Edited();
    void DateEdited();
    // The employee ('E') or settlement-mode ('J') picker for the field, filtered by its text:
    // the chosen row's id and name; on leaving, a changed text picks again, an empty one
    // clears the id.
    void PickBasicInfo(QChar kind, TExEdit *edit, QString &id, QString &remembered);
    void BasicInfoLeft(QChar kind, TExEdit *edit, QString &id, QString &remembered);
    void VoucherLeft();
    void AmountLeft(QLineEdit *edit);
    // The ask-to-save of a close; true when the dialog may close.
    bool SettleOnClose();
    Decimal Amount(const QLineEdit *edit) const;

    int m_kind, m_mode;
    TDailyQueryCond m_cond;
    bool m_opening;
    qint64 m_entryId;
    qint64 m_billId = 0;
    QString m_personId, m_settlementType;
    bool m_modified = false, m_changed = false, m_loading = false;
    QString m_voucherText, m_handlerText, m_settlementText;
    QDate m_checkedDate;
    TClientDataSet *dstDailyAccount;
};

// The editor in mode 1 (add) or 2 (change EntryID); true when an entry was saved or changed
// while it was open, for the list to reload.
bool ShowModifyDaily(int Kind, int Mode, const TDailyQueryCond &Cond, bool OpeningItems, qint64 EntryID,
                     const QString &PersonID, const QString &HandlerName);
