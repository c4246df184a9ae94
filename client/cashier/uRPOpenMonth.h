#pragma once
// "设置出纳账启用月份": the cashier's start month with the ledger balances of the cash and bank
// subjects at its start; fixed once the cashier is started.

#include "uBaseEditForm.h"

class QComboBox;
class QPushButton;
class TStringExGrid;

class TfrmRPOpenMonth : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    enum { colLine, colName, colBalance, ColCount };

    explicit TfrmRPOpenMonth(QWidget *parent = nullptr);

    QComboBox *cbOpenMonth;
    TStringExGrid *MainGrid;
    QPushButton *btnOk, *btnCancel;

    int Month() const;
    void SetMonth(int month);
    // The balances for the month shown.
    void LoadCashBankBalances();
    void btnOkClick();

private:
    void MonthChanged();
};

// Opened by 设置启用月份; refused while the books are not opened.
void ShowRPOpenMonth(QWidget *parent);
