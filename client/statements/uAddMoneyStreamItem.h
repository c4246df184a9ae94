#pragma once
// "增加现金流量项目" / "修改现金流量项目": a cash-flow item's name, code and direction. The
// server checks the tree and answers with the codes the dialog explains.

#include "uBaseEditForm.h"

class QPushButton;
class QRadioButton;
class TExEdit;

class TAddMoneyStreamform : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TAddMoneyStreamform(QWidget *parent = nullptr);

    TExEdit *edtName, *edtCode;
    QRadioButton *rbIn, *rbOut;
    QPushButton *btnOK, *btnExit;

    QChar Mode = u'A';
    int ID = 0, ParentID = 0, NodeSum = 0;
    QString OldParentCode;
    QString OpenedCode;
    bool Result = false;

    void FormShow(QChar mode, const QString &direction, const QString &name, const QString &code);
    void btnOKClick();
    void btnExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Adds (mode 'A') or changes (mode 'U') an item; True only after a successful add.
bool EditCashFlowItem(int ID, int ParentID, int NodeSum, QChar Mode, const QString &Direction, const QString &Name,
                      const QString &Code, QWidget *parent = nullptr);
