#pragma once
// "支付工资": pays wages out of a cash or bank account. The server makes the two-line voucher
// (wages payable debited, the account credited) with the month's payment marker in one
// transaction, refusing more than the wages-payable balance; "重新支付" withdraws the month's
// last payment while its voucher is neither audited nor posted.

#include "Decimal.h"
#include "uBaseForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

class TfmPayment : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfmPayment(QWidget *parent = nullptr);

    QSpinBox *udYear;
    QComboBox *cbMonth;
    QDateEdit *DatePicker;
    QLineEdit *AEdit, *SettleEdit, *SubjectEdit, *OpEdit, *TotalEdit;
    QPushButton *BitBtn1, *BitBtn3, *BitBtn2;
    QString AccountId, SettleId, PayableId, HandlerId;
    Decimal Balance;

    // The first day of the wage month, "YYYY-MM-DD".
    QString FirstDay() const;
    // The wages-payable balance into TotalEdit.
    void LoadBalance();
    // 凭证: false when refused (the message is shown).
    bool BitBtn1Click();
    void BitBtn3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Pick(QLineEdit *edit, QChar kind, QString &id);
};

void ShowPayment(QWidget *parent = nullptr);
