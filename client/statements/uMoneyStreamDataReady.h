#pragma once
// "现金流量数据准备": the vouchers of a span of periods that move cash, line by line, with
// whether their cash flow is complete (split by hand, or assigned by the counter-subjects);
// the operator splits what is left in the voucher's assignment dialog, and can lock a
// voucher's split against changes while he works on it.

#include "Decimal.h"
#include "uBaseQueryForm.h"

class TMoneyStreamReady : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // The voucher grid and its hidden companion.
    enum { colNo, colDate, colNumber, colSubject, colSummary, colDebit, colCredit };
    enum { linkBill = 1, linkCash = 2, linkComplete = 3, linkHolder = 6, linkLock = 7 };
    // The assignment grid.
    enum { col2No, col2Code, col2Name, col2Inflow, col2Outflow };

    TMoneyStreamReady(int FunctionID, QWidget *parent = nullptr);

    int FunctionID;
    TStringExGrid *MainGrid2, *MoneyStreamGrid;
    QLabel *lblYear, *lblPeriods;
    QAction *acVoucher, *acCashFlow, *acLock;

    QString FromDate, ToDate, Year, FromPeriod, ToPeriod;
    bool IncludeComplete = false;
    int ShownVoucher = -1;
    Decimal ShownDifference;

    // Asks the span and fills the window; false when the operator cancelled.
    bool AskAndLoad();
    void LoadVouchers();
    void LoadAssignment(int billId);
    void MainGridRowMoved(int row);

    void acQueryExecute();
    void acVoucherExecute();
    void acCashFlowExecute();
    void acLockExecute();

    // The cash debit, credit and difference of a voucher from its rows in the grid.
    struct CashSums {
        Decimal debit, credit;
        Decimal difference() const { return debit - credit; }
    };
    CashSums VoucherCash(int billId) const;

private:
    int RowVoucher(int row) const;
    void ShowRowState(int row);
};

void ShowCashFlowDataReady(int FunctionID, QWidget *parent = nullptr);
