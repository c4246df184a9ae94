/*
 * A dialog in which the logged-in operator changes his own password. The old password, the new one
 * and its confirmation are entered. A mismatched confirmation is refused here. Otherwise
 * ChangePassword is called with the operator's id, and the window closes only when it reports
 * success.
 */
#include "uChangePass.h"

#include "AdminWork.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangePass::TfrmChangePass(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("修改密码"));
    edtOldPWD = OperatorPasswordEdit(QStringLiteral("edtOldPWD"), this);
    edtNewPWD = OperatorPasswordEdit(QStringLiteral("edtNewPWD"), this);
    edtConfirm = OperatorPasswordEdit(QStringLiteral("edtConfirm"), this);
    btnOk = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原 密 码"), edtOldPWD);
    form->addRow(QStringLiteral("新 密 码"), edtNewPWD);
    form->addRow(QStringLiteral("确认密码"), edtConfirm);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow(btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, &TfrmChangePass::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmChangePass::btnOkClick()
{
    // All three texts are trimmed before comparing and sending, so leading and trailing spaces
    // never become part of a password.
    const QString oldPassword = edtOldPWD->text().trimmed();
    const QString newPassword = edtNewPWD->text().trimmed();
    if (newPassword != edtConfirm->text().trimmed()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("新密码和确认密码不一致，请重新输入！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    bool changed = false;
    try {
        // An exception from ChangePassword counts as failure. No message is shown here and the
        // window stays open.
        changed = ChangePassword(DataModule1->GetOperatorID(), oldPassword, newPassword);
    } catch (const std::exception &) {
        changed = false;
    }
    if (changed)
        accept();
}

bool ShowChangePass(QWidget *parent)
{
    TfrmChangePass form(parent);
    return form.exec() == QDialog::Accepted;
}
