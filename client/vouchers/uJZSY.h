#pragma once
// "结转损益": carries the period's income and expense into 本年利润 on the server (CarryForwardProfitAndLoss)
// and shows the voucher it made.

#include "uBaseEditForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TJZSYForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TJZSYForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QList<QLabel *> HintLabels;
    QCheckBox *Jzsy_CheckBox;
    QPushButton *btnOK, *btnCancel;

    void btnOKClick();

private:
    // CarryForwardProfitAndLoss with the dialog's choice; a refusal shown, the voucher made in Made.
    bool RunCarryForward(qint64 &Made);
};

// The message of a refused carry-forward (caption, text), or an empty caption when the
// result-code check shows it.
struct TRefusalText
{
    QString Caption, Text;
};
TRefusalText CarryForwardRefusal(int Result, const QString &ErrorMessage);

void ShowCarryForwardProfitLoss(QWidget *parent = nullptr);
