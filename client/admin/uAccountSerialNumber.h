#pragma once
// 凭证自动连续编号: asks the server to give the current month's vouchers gapless numbers.

#include "uBaseEditForm.h"

#include <QLineEdit>
#include <QPushButton>

class TfrmAccountSerialNumber : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccountSerialNumber(QWidget *parent = nullptr);

    QLineEdit *edtPeriod;
    QPushButton *bbYes, *bbCancel;

    void bbYesClick();
};

// False (after the message) while the books are not opened; else True when the numbers were
// rewritten.
bool ShowAccountSerialNumber(QWidget *parent = nullptr);
