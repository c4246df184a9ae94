#pragma once
// The general ledger (总分类账): one subject at a time out of a range of codes and levels,
// its opening balance, a row of debit and credit for every month with movement, the balance
// after it, the accumulated sums and the year's total; and its condition dialog
// "总账-查询条件选择".

#include "uBaseQueryForm.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;

struct TAccountRecord {
    QString FirstCode, LastCode;
    int FirstLevel = 2, LastLevel = 2;   // one above the level the operator sees
    bool LeafOnly = false;
};

class TSAccountAtypeForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TSAccountAtypeForm(QWidget *parent = nullptr);
    TExEdit *edtFirstCode, *edtLastCode;
    QSpinBox *spnFirstLevel, *spnLastLevel;
    QCheckBox *chkLeafOnly;
    TStringExGrid *SubjectGrid;   // never shown
    TAccountRecord Conditions;
    void Prepare();
    void btnOKClick();
};

bool AskGeneralLedgerConditions(TAccountRecord &Conditions, QWidget *parent = nullptr);

class TAccountLedgerForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TAccountLedgerForm(int FunctionId, QWidget *parent = nullptr);

    int FunctionId;
    TAccountRecord Conditions;
    TStringExGrid *SubjectList;   // never shown
    int CurrentRow = 0;
    QString CurrentSelfID;
    bool QuantityFlag = false;
    TExEdit *Atype_Edit;
    QComboBox *DisMode_Box;
    QLabel *Edit_AccPath;
    QAction *tbPriorSubject, *tbNextSubject, *tbDetail, *tbQuery, *tbReconcile, *tbGraph;

    bool LoadLedgerSubjects();
    void BuildLedgerColumns();
    void ShowLedgerSubject();
    void StepSubject(int delta);
    void AtypeEditEnter();
    void AtypeEditButton();
    void tbDetailClick();
    void tbQueryClick();

private:
    void MakeCurrent(int row);
    void FillLedgerRows(TQueryDataSet &ds);
    void WriteLedgerBalance(int row, double balance, double quantity, double opening);
};

TAccountLedgerForm *ShowGeneralLedger(int FunctionId, QWidget *parent = nullptr);
