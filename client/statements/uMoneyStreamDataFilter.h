#pragma once
// "现金流量数据准备" period dialog: the year, the first and last period of the account set's
// period table, and whether vouchers whose cash flow is complete are listed too.

#include "uBaseEditForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class TMoneyStreamFilter : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TMoneyStreamFilter(QWidget *parent = nullptr);

    QSpinBox *edtYear;
    QComboBox *cbxFrom, *cbxTo;
    QCheckBox *chkComplete;
    QPushButton *btnOK, *btnCancel;

    QString FromDate, ToDate;
    void btnOKClick();
};

// On OK true with the period's first and last day ("YYYY-MM-DD"), the year, the two periods
// and the flag; the dialog starts from the values given (today's year and month when empty).
bool AskCashFlowPeriod(QString &FromDate, QString &ToDate, QString &Year, QString &FromPeriod, QString &ToPeriod,
                       bool &IncludeComplete, QWidget *parent = nullptr);
