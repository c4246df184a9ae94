#pragma once
// The subject summary (科目汇总表): the voucher lines of a period or the year summed by
// subject down to a level, with the opening and closing balances, the accumulated figures
// and a total row over the first-level subjects; and its condition dialog "科目汇总表汇总条件".

#include "SubjectList.h"
#include "uBaseForm.h"
#include "uBaseQueryForm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TClientDataSet;

struct TGatherCond {
    int PeriodNo = 0;
    int SelectKind = 0;
    int VoucherTypeId = 0;
    QString DebitIds, CreditIds, DebitNames, CreditNames, DebitCodes, CreditCodes;
    int Logic = 0, DebitCondition = 0, CreditCondition = 0;
    QString MakerId, MakerName;
    int SubjectLevel = 0;
    int RangeKind = 0;
    QString RangeFirst, RangeLast;
    int PostState = 0;
    QString VoucherTypeName;
};

class TfrmAccountBookSubjectGatherCondition : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmAccountBookSubjectGatherCondition(QWidget *parent = nullptr);

    QComboBox *cbxPeriod, *cbxVoucherType, *cbxDebitCondition, *cbxCreditCondition, *cbxLogic, *cbxLevel;
    QRadioButton *rbVoucherType, *rbSubjectLimit, *rbNumber, *rbDate, *rbPosted, *rbUnposted, *rbAllVouchers;
    QWidget *pnlSubject;
    QLineEdit *edtDebitSubject, *edtCreditSubject, *edtMaker, *edtFirstNumber, *edtLastNumber;
    QToolButton *btnDebitSubject, *btnCreditSubject, *btnMaker;
    QDateEdit *dtpFirst, *dtpLast;
    QPushButton *btnOK;

    TSubjectList DebitList, CreditList;
    QString MakerId;
    QString GroupNo;   // the server parameter "vtGroupNo"

    void ShowRecord(const TGatherCond &Cond);
    TGatherCond Record() const;
    // The period box's first and last day (the whole year for "[当前年度]").
    void PeriodDates(QDate &First, QDate &Last) const;
    // Step checks of a picker; false after the message, the picker reset and focused.
    bool CheckFirstDate();
    bool CheckLastDate();

private:
    void LoadVoucherTypes();
    void SelectKindChanged();
    void VoucherTypeChanged();
    void RangeKindChanged();
    void PeriodChanged();
    void PickSubjects(TSubjectList &List, QLineEdit *Box);
    void PickMaker();
    void btnOKClick();
    void SetNumbersEnabled(bool on);
};

bool AskSubjectGatherConditions(TGatherCond &Cond, QWidget *parent = nullptr);

class TfrmSubjectGather : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmSubjectGather(int FunctionId, QWidget *parent = nullptr);

    int FunctionId;
    TGatherCond Cond;
    TClientDataSet *RowSet;
    QComboBox *cbxShowStyle, *cbxZeroFilter;
    QLabel *lblPeriod, *lblMaker, *lblNumbers, *lblDates, *lblVoucherCount;
    QAction *tbCondition, *tbReconcile, *tbDetail;

    // Hidden per shown row: SelfID, Direction, NodeIndex, NodeSum (empty SelfID on the total).
    struct THiddenRow {
        QString SelfID, Direction;
        int NodeIndex = 0, NodeSum = 0;
    };
    QList<THiddenRow> Hidden;

    bool QuantityForm() const;
    void BuildColumns();
    bool AskConditions();
    // Asks the server; false (after its reason, the grid emptied) when it refuses.
    bool Query();
    void FillGrid();
    void tbReconcileClick();
    void tbDetailClick();

private:
    void ShowStyleChanged();
};

TfrmSubjectGather *ShowSubjectGather(int FunctionId, QWidget *parent = nullptr);
