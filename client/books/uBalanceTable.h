#pragma once
// The trial balance (试算平衡表): every subject down to a level with its opening balance,
// its movement over a range of periods and its closing balance, each on its side, and the
// totals of the level-one subjects; and its condition dialog "平衡表条件选择框".

#include "uBaseQueryForm.h"

class QComboBox;
class QRadioButton;
class TQueryDataSet;

struct TTrialConditions {
    int Level = 2;            // one above the level the operator sees
    int UnpostedFlag = 0;
    int ZeroMovementFlag = 1;
    int FirstPeriod = 1, LastPeriod = 1;
};

class TSBalanceForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TSBalanceForm(QWidget *parent = nullptr);
    QComboBox *cbxFirstPeriod, *cbxLastPeriod, *cbxLevel;
    QRadioButton *rbExcludeUnposted, *rbIncludeUnposted, *rbHideIdle, *rbShowIdle;
    TTrialConditions Conditions;
    void btnOKClick();
};

bool AskTrialBalanceConditions(TTrialConditions &Conditions, QWidget *parent = nullptr);

class TBalanceTableForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TBalanceTableForm(int FunctionId, QWidget *parent = nullptr);

    int FunctionId;
    int UnpostedFlag = 0, FirstPeriod = 1, LastPeriod = 1;
    TQueryDataSet *QueryExDataSet;
    QLabel *Class_Edit, *Time_Edit;
    QAction *tbDetail, *tbQuery, *tbReconcile, *tbGraph;

    bool QueryTrialBalance(const TTrialConditions &c);
    void FillTrialBalance();
    void tbDetailClick();
    void tbQueryClick();
    // The SelfID of the current row's subject; empty on the total or an empty row.
    QString CurrentSelfID();

private:
    void BuildColumns();
};

TBalanceTableForm *ShowTrialBalance(int FunctionId, QWidget *parent = nullptr);
