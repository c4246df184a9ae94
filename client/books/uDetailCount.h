#pragma once
// The subsidiary ledger (明细分类账簿): one subject at a time out of a chosen range, every
// voucher line of a range of periods with its running balance, period totals and
// year-to-date totals, in the amount, quantity or foreign-currency form; and its condition
// dialog "明细分类账选择" with the saved condition sets of module "MXZ".

#include "BookCommon.h"
#include "Decimal.h"
#include "ProcedureWrappers.h"
#include "uBaseQueryForm.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTimer;
class TConditionSetBox;
class TBookLinesDataSet;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;

class TFrmDetailCountQuery : public TfrmBaseForm
{
    Q_OBJECT
public:
    TFrmDetailCountQuery(const TEveryRecord &Record, QWidget *parent = nullptr);

    TExEdit *edtFirstSubject, *edtLastSubject;
    QComboBox *cbxFirstPeriod, *cbxLastPeriod;
    QRadioButton *rbExcludeUnposted, *rbIncludeUnposted;
    TConditionSetBox *MyAccount;
    TStringExGrid *SubjectGrid;   // never shown
    TEveryRecord Record;

    // Loads the subject list (mode 'A') and the saved sets; false when the list failed.
    bool Prepare();
    void btnOKClick();

private:
    void PickSubject(TExEdit *box, bool first);
    bool LookUpSubjects(TEveryRecord &into);
    QStringList ReadConditions() const;
    void LoadConditions(const QStringList &conditions);
};

bool AskDetailLedgerConditions(TEveryRecord &Record, QWidget *parent = nullptr);

class TFrmDetailCount : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TFrmDetailCount(int FunctionId, QWidget *parent = nullptr);

    int FunctionId;
    TEveryRecord Record;
    TStringExGrid *SubjectList;   // never shown
    int Position = 0;
    QComboBox *DisMode_Box;
    TExEdit *Atype_Edit;
    QLabel *lblMonth, *lblSubject, *lblPath;
    QAction *tbPriorSubject, *tbNextSubject, *tbVoucher, *tbSummary, *tbReport, *tbQuery;

    // Steps a-d of opening with conditions; false when cancelled or the list failed.
    bool OpenWithConditions();
    void FillDisplayForms(bool allForms);
    void BuildColumns();
    // Shows the opening row and the first lines at once; the rest of the lines come a packet
    // at a time from the event loop, the closing totals after the last.
    void FillLedger();
    // True once every line of the subject is in the grid.
    bool LedgerComplete() const;
    // Lines of the first screen, and of each packet after it.
    int FirstLines = 100;
    int MoreLines = 5000;
    void SetVoucherDrill(bool on);
    void StepSubject(int delta);
    void ChooseSubject();
    void tbVoucherClick();
    void tbQueryClick();
    // The summary options: the chosen mask becomes the record's, and the ledger is filled anew.
    void tbSummaryClick();
    // The voucher id kept for a grid row (0 for opening and total rows).
    qint64 RowVoucher(int row) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void AppendLines();
    void LoadNextLines();
    void FinishLedger();
    void StopFetching();
    void TakeSubjectRow(int row);
    void UpdateStepButtons();
    void WriteCell(const QString &column, int row, const QString &text);
    void WriteBalance(int row);
    void WriteTotals(int row, const QString &month);

    TBookLinesDataSet *m_lines;   // the subject's lines, fetched a packet at a time
    QTimer *m_fetchTimer;
    int m_linesShown = 0;      // lines of m_lines already in the grid
    int m_nextRow = 0;         // the grid row the next line or total goes to
    QString m_lastDate;        // of the last line shown
    Decimal m_balance, m_quantity, m_foreign;
    TBookSums m_period, m_year;
    int m_groupPeriod = 0;
    int m_currentPeriod = 0;
};

// From the menu: asks the conditions, then lists the range's first subject.
TFrmDetailCount *ShowDetailLedger(int FunctionId, const QString &SubjectCode, const QString &DepartmentId, bool VoucherDrill,
                                  QWidget *parent = nullptr);
// From another window with a ready record: queries at once.
TFrmDetailCount *ShowDetailLedgerFor(int FunctionId, const TEveryRecord &Record, bool VoucherDrill, QWidget *parent = nullptr);
