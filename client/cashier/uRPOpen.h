#pragma once
// "出纳账启用": starts the cashier, which freezes its openings, and stops it again while it
// holds no daily data.

#include "uBaseEditForm.h"

class QPushButton;

class TfrmRPOpen : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmRPOpen(QWidget *parent = nullptr);

    QPushButton *btnOk, *bbCancel, *btnCancel;

    void btnOkClick();
    void bbCancelClick();
    // True when the server started (stopped) the cashier; a refusal has been shown.
    bool StartCashierBooks();
    bool StopCashierBooks();
};

// Opened by 出纳账启用; refused while the books are not opened.
void ShowRPOpen(QWidget *parent);
