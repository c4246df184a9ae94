#include "uRestoreConfirm.h"

#include "AdminWork.h"
#include "uMessageForm.h"

TfrmRestoreConfirm::TfrmRestoreConfirm(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("确认恢复"));
    const AdminCredentialFields fields =
        LayOutAdminCredential(this, {QStringLiteral("这个备份文件不是本服务器备份的，服务器无法确认它的内容。"),
                                     QStringLiteral("只有服务器管理员可以确认恢复它。"),
                                     QStringLiteral("请输入管理员账号和密码：")});
    Memo1 = fields.note;
    UserName_Edit = fields.login;
    Pass_Edit = fields.password;
    BitBtn1 = fields.yes;
    BitBtn2 = fields.cancel;
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmRestoreConfirm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRestoreConfirm::BitBtn1Click()
{
    if (UserName_Edit->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("管理员账号不能为空！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        UserName_Edit->setFocus();
        return;
    }
    accept();
}

bool AskRestoreConfirmation(QString &login, QString &password, QWidget *parent)
{
    TfrmRestoreConfirm form(parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    login = form.UserName_Edit->text().trimmed();
    password = form.Pass_Edit->text();
    return true;
}
