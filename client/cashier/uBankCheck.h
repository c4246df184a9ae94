#pragma once
// "银行对账": the bank journal of a bank subject against the bank's statement. Lines are
// matched automatically under the chosen conditions or ticked by hand and reconciled when
// the ticks agree; the marks stay pending on the server until saved; saved reconciliations
// of a date range can be cancelled.

#include "uBaseQueryForm.h"

#include "Decimal.h"
#include "SubjectList.h"

class QDateEdit;
class QGroupBox;
class QProgressBar;
class TClientDataSet;

// The automatic matching's conditions, bits of one byte.
enum TBankCheckCondition { bcAmount = 1, bcDate = 2, bcMode = 4, bcNumber = 8 };

// The two sides' totals of marked rows.
struct TBankCheckTotals {
    Decimal JournalDebit, JournalCredit, StatementDebit, StatementCredit;
    bool Empty() const;
    // What the company took in the bank paid out, and the other way round.
    bool Balanced() const;
};

class TfrmBankCheck : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // The link grids' columns.
    enum { linkID = 1, linkIsCheck = 2 };
    // The grids' columns.
    enum { colRow, colMark, colDate, colMode, colNumber, colSummary, colDebit, colCredit, colCheckDate, colCount };

    explicit TfrmBankCheck(QWidget *parent = nullptr);

    TExEdit *edtSubject;
    QDateEdit *dtpCheckDate;
    QCheckBox *chkHaveChecked;
    TStringExGrid *CheckGrid;
    QGroupBox *gbCheck;
    QProgressBar *pbCheck;
    QAction *tbCheck, *tbBalance, *tbQuery;

    void SelectDefaultBankSubject();
    void LoadBankCheckRows();
    void FillBankCheckGrids();
    void AutoCheckBankAccount();
    void ManualCheck();
    void SaveCheck();
    void CancelCheck();
    // A double click on a row of the grid (mode 1 journal, 2 statement).
    void ToggleMark(TStringExGrid *grid, int mode, int row);
    void edtSubjectButtonClick();

    int Conditions() const { return m_conditions; }
    bool Balanced() const { return m_balanced; }
    bool Changed() const { return m_changed; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupGrid(TStringExGrid *grid);
    void FillGrid(TStringExGrid *grid, TClientDataSet *rows);
    TBankCheckTotals SumMarkedRows(const QString &mark) const;
    // Sends a request; its result, or -1 when the call failed.
    int Request(int mode, int state, int automatic, qint64 id, const QString &date, const QString &end = QString());
    void Mark(TStringExGrid *grid, int row, const QString &mark, bool withDate);
    QString CheckDateText() const;
    void ShowSubject();

    TSubjectList m_subject;
    int m_conditions = bcAmount;
    bool m_changed = false;
    bool m_balanced = false;
    QString m_cancelStart, m_cancelEnd;
    TClientDataSet *dstBankDaily, *dstBankCheck;
};

// The matching conditions dialog; false when cancelled (the flags stay).
bool ShowAutoCheckCond(int &Flags);
// The range of saved reconciliations to cancel; false when cancelled.
bool ShowCancelCheck(QString &Start, QString &End);
// The result box of a reconciliation run.
void ShowBankCheckResult(bool IsAuto, const TBankCheckTotals &Totals);

// Opened by 银行对账 (right 408); refused while the cashier is not started.
void ShowBankCheck(QWidget *parent);
