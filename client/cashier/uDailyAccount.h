#pragma once
// The journal list (现金日记账, 银行日记账, 银行对账单): the entries of one subject over a date range
// with the balance before it, a running balance, day totals and a grand total; adds, edits
// and deletes entries through the entry editor and the server. Modal, it keeps the
// unreconciled opening items of a bank subject instead.

#include "uBaseQueryForm.h"

#include "Decimal.h"
#include "uDailyQueryCond.h"

class TQueryDataSet;

// The journals by kind number.
enum TJournalKind { jkCash = 0, jkBank = 1, jkStatement = 2 };

// What a grid column of a journal shows.
enum class TJournalField {
    Row, Check, Date, SettleDate, Serial, Period, Summary, Voucher, Other, Mode, SettleNo, Debit, Credit, Balance, Handler
};

// The columns of the kind, in grid order.
const QList<TJournalField> &JournalColumns(int Kind);
// A journal's caption ("现金日记账", ...).
QString JournalCaption(int Kind);

class TfrmDailyAccount : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // The link grid's columns.
    enum { linkID = 1, linkBillID = 2, linkPersonID = 3, linkIsCheck = 4 };

    TfrmDailyAccount(int Kind, bool OpeningItems, QWidget *parent = nullptr);

    QLabel *labSubject, *labTotalName, *labPriorTotal;
    QAction *tbBillMode, *tbQuery;

    int Col(TJournalField field) const;
    TDailyQueryCond Cond;

    // The default subject of the kind (or the given one) and the current period's dates.
    void InitDailyQueryCond(const QString &SubjectID);
    // The condition dialog; false when it is cancelled.
    bool AskDailyAccountCond();
    void QueryDailyAccount();
    void FillDailyAccountGrid();
    int TotalRow() const { return m_totalRow; }

    void AddEntry();
    void EditEntry();
    void DeleteEntry();
    void OpenVoucher();
    void QueryClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Insert adds, Enter changes and Delete deletes; false for another key.
    bool RunKey(int key);
    void SetupDailyAccountGrid();
    // The entry's id of the current row (0 for total and empty rows); false, after saying
    // why, when it is reconciled or closed.
    qint64 CurrentEntry(bool deleting);
    void WriteDayTotal(int row, const Decimal &debit, const Decimal &credit, const Decimal &balance);

    int m_kind;
    bool m_opening;
    Decimal m_prior;
    int m_totalRow = 0;
    TQueryDataSet *qdsDailyAccountList;
};

// Opens the journal of the kind (0..2) for the menu (an MDI child; the menu checked its
// right), or modally the opening items of the bank subject.
void ShowDailyAccount(int Kind, bool OpeningItems, const QString &SubjectID, QWidget *parent);
