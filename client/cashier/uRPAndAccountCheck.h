#pragma once
// "会计对账": a cash or bank subject's journal against the same subject in the ledger, day by
// day over a range: each side's debits, credits and balance after the day, with their
// differences. The balances run backwards from both sides' balances at the end date.

#include "uBaseQueryForm.h"

#include "Decimal.h"
#include "uDailyQueryCond.h"

class TClientDataSet;

class TfrmRPAndAccountCheck : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum {
        colMonth, colDay, colRPDebit, colDebit, colDebitDiff, colRPCredit, colCredit, colCreditDiff,
        colRPBalance, colBalance, colBalanceDiff, colCount
    };

    explicit TfrmRPAndAccountCheck(QWidget *parent = nullptr);

    QLabel *labSubject, *labDate;
    QAction *tbQuery;
    TDailyQueryCond Cond;

    void SetDefaultLedgerCheckCond();
    bool AskLedgerCheckCond();
    void LoadLedgerCheck();
    void FillLedgerCheckGrid();
    // The closing balances of the cashier's and the ledger's side at the end date.
    Decimal CashierBalance() const { return m_cashier; }
    Decimal LedgerBalance() const { return m_ledger; }

private:
    void SetupLedgerCheckGrid();
    void FillRunningBalances(int rows);

    Decimal m_cashier, m_ledger;
    TClientDataSet *dstRPCheck;
};

// Opened by 会计对账 (right 407); refused while the cashier is not started.
void ShowRPAndAccountCheck(QWidget *parent);
