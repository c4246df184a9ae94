#pragma once
// The cash and bank daily journals (现金日记账, 银行日记账): one cash or bank subject's voucher
// lines day by day with their counterpart subjects, a running balance and day, month,
// year-to-date and year totals; and their condition dialog.

#include "ProcedureWrappers.h"
#include "uBaseQueryForm.h"

#include "Decimal.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;

class TSEveryAtypeForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    TSEveryAtypeForm(QChar Kind, QWidget *parent = nullptr);

    QTabWidget *Pages;
    TExEdit *edtSubject;
    QRadioButton *rbByPeriod, *rbByDate;
    QComboBox *cbxFirstPeriod, *cbxLastPeriod;
    QDateEdit *dtpFirst, *dtpLast;
    QRadioButton *rbExpand, *rbNoExpand, *rbCode, *rbCodeName, *rbExcludeUnposted, *rbIncludeUnposted,
        *rbExcludeRed, *rbIncludeRed;
    QPushButton *btnPrior, *btnNext;
    TStringExGrid *SubjectGrid;   // never shown
    TEveryRecord Record;

    // Loads the subjects under the kind's root; false when the list failed.
    bool Prepare();
    // Puts earlier conditions on the pages when their subject is still listed.
    void ShowEarlier(const TEveryRecord &earlier);
    void btnOKClick();

private:
    void UpdatePageButtons();
    void UpdateTimeMode();
    QChar m_kind;
};

// The dialog on the record's conditions (with no subject in it, on those last confirmed for the
// kind); true with the record filled when the operator confirmed.
bool AskDailyJournalConditions(QChar Kind, TEveryRecord &Record, QWidget *parent = nullptr);

// One journal line to show (entry 0 is the opening).
struct TJournalEntry {
    QString Month, Day, VoucherText, Summary, Counterpart;
    Decimal Debit, Credit;
    QString Side, BalanceText;
    bool Red = false;
    int Period = 0;
    qint64 BillID = 0;
    int Row = 0;
};

class TFrmEveryDayCash : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TFrmEveryDayCash(int FunctionId, QChar Kind, QWidget *parent = nullptr);

    int FunctionId;
    QChar Kind;
    TEveryRecord Record;
    QList<TJournalEntry> Entries;
    Decimal Balance, YearDebit, YearCredit;
    QLabel *lblTitle, *lblSubject, *lblPeriods;
    QAction *tbCondition, *tbVoucher, *tbBookPrint;

    // Queries the rows of the window's record; false (the message shown) when it failed.
    bool QueryJournal(TQueryDataSet &rows);
    void BuildJournal(TQueryDataSet &rows);
    void tbConditionClick();
    void tbVoucherClick();

private:
    void BuildEntries(TQueryDataSet &rows);
    void WriteRows();
    void SetTitle();
};

TFrmEveryDayCash *ShowDailyJournal(int FunctionId, QChar Kind, QWidget *parent = nullptr);
