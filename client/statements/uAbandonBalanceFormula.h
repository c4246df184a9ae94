#pragma once
// "舍位平衡公式": a statement's places to shift (舍位位数) and its balance pairs (a cell and
// the formula it must equal), saved by the server (SaveRoundingFormulas).

#include "uBaseEditForm.h"

class QPushButton;
class QSpinBox;
class TStringExGrid;

class TfmBalanceFormula : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfmBalanceFormula(int Kind, QWidget *parent = nullptr);

    TStringExGrid *gdData;
    QSpinBox *Edit1;   // 舍位位数, 0 to 6
    QPushButton *btnCheck, *bthSave, *btnExit;
    QStringList Lines;   // the pairs: left, right, left, ...

    void LoadFormulas(int Kind);
    void CollectFormulas();
    void SaveFormulas(int Kind);

private:
    void KeepRows();
    int FKind;
};

// The dialog for the kind; true on "舍位报表" with the pairs' lines and the places.
bool AskRoundingFormulas(int Kind, QString &Formulas, int &Places, QWidget *parent = nullptr);
