#pragma once
// The book summary options (账簿摘要选项): which auxiliary and custom items the books add to a
// line's summary, as a mask of "1"/"0" characters, with named summary sets ("我的摘要") kept
// per operator under the module "SUMMARY".

#include "uBaseForm.h"

class QPushButton;
class TCheckListBox;
class TConditionSetBox;

// The mask that shows every item: thirty "1".
QString FullSummaryMask();

class TFrm_AccountSummary : public TfrmBaseForm
{
    Q_OBJECT
public:
    TFrm_AccountSummary(const QString &OperatorID, const QString &Mask, QWidget *parent = nullptr);

    TCheckListBox *CheckListB_Assistant, *CheckListB_ZiDingYi;
    TConditionSetBox *Tree_MySumm;
    QPushButton *btnAll, *btnOK, *btnCancel;
    QString OperatorID;
    QString Mask;   // the current mask: loaded, chosen or stored last

    // Names the custom items and loads the summary sets; false, after its message, when
    // there are no custom-item definitions.
    bool Prepare();
    // One character per assistant item, "00", then one per custom item: 26 in all.
    QString MaskFromBoxes() const;
    void TickFromMask(const QString &mask);
    void btnAllClick();
    void btnOKClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Runs the dialog; Mask comes back as the operator chose it (unchanged when the dialog could
// not open).
void AskSummaryOptions(const QString &OperatorID, QString &Mask, QWidget *parent = nullptr);
