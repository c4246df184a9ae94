/*
 * Asks for the server administrator's login and password so that the server can check them before
 * restoring a backup it did not sign; the login is trimmed and the password is not.
 */
#include "uRestoreConfirm.h"

TfrmRestoreConfirm::TfrmRestoreConfirm(QWidget *parent)
    : TfrmAdminCredential(QStringLiteral("确认恢复"),
                          {QStringLiteral("这个备份文件不是本服务器备份的，服务器无法确认它的内容。"),
                           QStringLiteral("只有服务器管理员可以确认恢复它。"), QStringLiteral("请输入管理员账号和密码：")},
                          parent)
{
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
