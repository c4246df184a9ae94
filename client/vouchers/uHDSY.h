#pragma once
// "外币汇兑损益": the period's exchange gain and loss run on the server (RunExchangeGainLoss), and its
// reversal (ReverseExchangeGainLoss), once this period's and the next period's rates are in and differ.

#include "uBaseEditForm.h"

#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// The auxiliary items of the gain-and-loss subject's line.
struct TExchangeAuxItems
{
    QString UnitID, EmpID, DeptID, ProjectID, SettleID, BillNo;
};

class THDSYForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit THDSYForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QPlainTextEdit *Memo1;
    QPushButton *btnOK, *btnReverse, *btnCancel;

    QString FPeriod;   // the current period as text
    TExchangeAuxItems AsstAcnt;

    // Shows its own message and answers false when a rate is missing or unchanged.
    bool CheckExchangeRates();
    bool IsExchangeDone();
    void btnOKClick();
    void btnReverseClick();
    void RunExchangeGainLoss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Edits the auxiliary items of a subject's line (the voucher line's dialog registers it);
// unset, the items stay empty.
std::function<void(const QString &SubjectID, TExchangeAuxItems &Items)> &ExchangeAuxItemsEditor();

void ShowExchangeGainLoss(QWidget *parent = nullptr);
