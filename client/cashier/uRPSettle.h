#pragma once
// "出纳轧账": locks every journal entry dated on or before the close date, and takes back the
// last close.

#include "uBaseEditForm.h"

class QDateEdit;
class QPushButton;

class TfrmRPSettle : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmRPSettle(QWidget *parent = nullptr);

    QDateEdit *dtpSettleDate;
    QPushButton *btnOk, *btnUnOk, *btnCancel;

    void btnOkClick();
    void btnUnOkClick();
};

// Opened by 出纳轧账; refused while the cashier is not started.
void ShowRPSettle(QWidget *parent);
