#pragma once
// "修改密码": the logged-in operator changes his own password, giving the old one.

#include "uBaseEditForm.h"

class QLineEdit;
class QPushButton;

class TfrmChangePass : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmChangePass(QWidget *parent = nullptr);

    QLineEdit *edtOldPWD, *edtNewPWD, *edtConfirm;
    QPushButton *btnOk, *btnCancel;

    void btnOkClick();
};

// True when the password was changed.
bool ShowChangePass(QWidget *parent = nullptr);
