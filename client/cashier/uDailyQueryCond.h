#pragma once
// "日记账查询条件": the conditions a cashier journal is listed under (TDailyQueryCond) and the
// dialog that edits them for each journal kind, and for the ledger side of the check (kind 3).

#include "uBaseEditForm.h"

#include "Decimal.h"
#include "ServerProcedures.h"
#include "SubjectList.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// The journal's filter (SubjectID its tree id; RangeStart, RangeEnd for range type 2 the
// cut-off date and the number of days) and what the window shows of it.
struct TDailyQueryCond : CashierJournalFilter {
    QString SubjectCode, SubjectName;   // the subject's user code and full name
    bool ShowAdvanced = false;
};

class TfrmDailyQueryCond : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmDailyQueryCond(int Kind, QWidget *parent = nullptr);

    QWidget *pnlDefault, *pnlAdvance;
    QLineEdit *edtSubject;
    QToolButton *btnSubject;
    QDateEdit *dtpStartDate, *dtpEndDate;
    QGroupBox *pnlInState, *pnlDateCond, *pnlSettlementCond, *pnlOther, *pnVchlInState;
    QRadioButton *rdoIn, *rdoNotIn, *rdoAll;
    QRadioButton *rdoPeriodRange, *rdoDateRange, *rdoNotInDayCount;
    QRadioButton *rdoIn1, *rdoNotIn1, *rdoAll1;
    QStackedWidget *nbDateCond;
    QComboBox *cbStartPeriod, *cbEndPeriod;
    QDateEdit *dtpStartDate2, *dtpEndDate2, *dtpEndDate3;
    QLineEdit *edtDayCount;
    QLineEdit *edtSettlementType, *edtStartNo, *edtEndNo;
    QToolButton *btnSettlementType;
    QLineEdit *edtStartTotal, *edtEndTotal;
    QButtonGroup *rgrpDirection;
    QPushButton *btnAdvance, *btnOk, *btnCancel;

    void LoadDailyQueryCond(const TDailyQueryCond &Cond);
    TDailyQueryCond CollectDailyQueryCond() const;
    void btnOkClick();
    void btnAdvanceClick();
    void btnSubjectClick();
    void btnSettlementTypeClick();
    // The checks of the two entry dates against each other and the period range.
    bool CheckStartDate();
    bool CheckEndDate();

    TDailyQueryCond Result;

private:
    void ApplyKindArrangement();
    void RangeTypeClicked(int type);
    void StartPeriodChanged();
    void EndPeriodChanged();
    void AmountLeft(QLineEdit *edit);
    bool PeriodRangeChecked() const;
    void FillPeriodRangeEdges();

    int m_kind;
    TSubjectList m_subject;
    QString m_settlementType;
    int m_inState = 2, m_rangeType = 0;
    QString m_rangeFirst, m_rangeLast;   // the days of the period range
};

// The conditions a window opens with: the first leaf subject under the prefix (its opening
// of the journal kind aside), the current period, every state and direction.
TDailyQueryCond DefaultDailyQueryCond(const QString &SubjectPrefix, int Kind);

// Edits the conditions of the kind (0..3) on a copy; true on OK with Cond updated.
bool ShowDailyQueryCond(int Kind, TDailyQueryCond &Cond);
