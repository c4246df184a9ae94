#pragma once
// "银行存款余额调节表": a bank subject's balance reconciliation statement at an end date, as
// the server works it out from the bank journal, the statement and their reconciliations,
// and whether its two adjusted balances agree.

#include "uBaseQueryForm.h"

#include "SubjectList.h"

class QDateEdit;
class TClientDataSet;

class TfrmBankBalanceAdjust : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum { colRow, colCoItem, colCoTotal, colBankItem, colBankTotal, colCount };

    explicit TfrmBankBalanceAdjust(QWidget *parent = nullptr);

    TExEdit *edtSubject;
    QDateEdit *dtpEndDate;
    QLabel *labEQ, *labNotEQ;
    // Matches made in 银行对账 but not saved: the statement does not count them.
    QLabel *labPending;

    void SetDefaultBalanceAdjust();
    void LoadBalanceAdjust();
    void FillBalanceAdjust();
    void edtSubjectButtonClick();
    // The end date left: one before the cashier's start is refused and set back.
    void CheckEndDate();

private:
    // Whether a 银行对账 holds matches of the shown subjects that are not saved yet.
    bool HasPendingMatches() const;
    void SetupBalanceAdjustGrid();
    // Loads and fills unless the end date lies before the cashier's start period.
    void ReloadOnChange();
    QString CashierStartDate() const;

    TSubjectList m_subject;
    TClientDataSet *dstBankBalance;
};

// Opened by 余额调节表 (right 409); refused while the cashier is not started.
void ShowBankBalanceAdjust(QWidget *parent);
