#pragma once
// "系统重建": the options of a rebuild of the account set's books, run on the server
// (RunAccountSetRebuild through RebuildAccountSet) after one more question.

#include "uBaseEditForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

class TfrmAccSystemReBuildForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccSystemReBuildForm(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QCheckBox *Begin_Box, *Draft_Box, *Basic_Box, *cbx_Fix, *cbx_Wage;
    QComboBox *CnAtype_Box;
    QPushButton *btnOK, *btnCancel;

    // The values of @lBeginPeriod, @lBakDly, @lBasicinfo, @iClearGD, @iClearGZ, @iClearCN.
    QList<int> OptionValues() const;
    // True when the rebuild ran and succeeded.
    bool RunSystemRebuild();
    void btnOKClick();
};

void ShowSystemRebuild(QWidget *parent = nullptr);
