#pragma once
// "现金、银行经营日报表" (资金日报表): for a range of subject codes and levels and one day, each
// cash and bank subject's balance before the day, the day's movements and the numbers of
// vouchers, as the server reads them from the ledger, with a total of the leaf subjects.

#include "uBaseEditForm.h"
#include "uBaseQueryForm.h"

#include "Decimal.h"

class QDateEdit;
class QSpinBox;
class TClientDataSet;

struct TCNCashBankDate {
    QString FirstCode, LastCode;
    int FirstLevel = 2, LastLevel = 2;   // as the server reads them: the levels shown plus one
    QString ReportDate;
};

class TSCNCashDateReportForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TSCNCashDateReportForm(QWidget *parent = nullptr);
    TExEdit *StartAtype_Edit, *EndAtype_Edit;
    QSpinBox *StartClass_Edit, *EndClass_Edit;
    QDateEdit *Cur_DateEdit;
    QPushButton *btnOk, *btnCancel;
    TStringExGrid *Main_Grid;
    TCNCashBankDate Cond;
    bool Ok = false;
    // The subjects the pickers offer; false when the server refuses them.
    bool LoadSubjects();
    void btnOkClick();

private:
    TClientDataSet *QueryExDataSet;
};

class TCNCashBankDateReportForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum { colRow, colCode, colName, colBeforeSide, colBefore, colDebit, colCredit, colSide, colBalance, colDebitCount,
           colCreditCount, colCount };
    explicit TCNCashBankDateReportForm(QWidget *parent = nullptr);
    QAction *tbQuery;
    TCNCashBankDate Cond;
    void RunReport();
    void FillCashBankDayReport();

private:
    void WriteRow(int row, const Decimal &beforeDebit, const Decimal &beforeCredit, const Decimal &debit, const Decimal &credit,
                  qint64 debitCount, qint64 creditCount);
    TClientDataSet *QueryExDataSet;
};

// "借" for a debit balance, "贷" for a credit one, "平" for none.
QString BalanceDirectionText(const Decimal &Balance);
bool AskCashBankDayConditions(TCNCashBankDate &Cond);
// Opened by 资金日报表 (right 412); refused while the cashier is not started.
void ShowCashBankDayReport(QWidget *parent);
