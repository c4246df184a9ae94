/*
 * Deletes an account set on the server using an administrator login typed into the
 * TfrmAdminCredential dialog; confirmed() makes the server call and decides whether the dialog
 * closes.
 */
#include "uDeleteDataBase.h"

#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uMessageForm.h"


namespace {

void Say(const QString &caption, const QString &text, const QString &icon = QStringLiteral("info"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

TfrmDeleteDataBase::TfrmDeleteDataBase(int setID, QWidget *parent)
    : TfrmAdminCredential(QStringLiteral("删除账套"),
                          {QStringLiteral("账套被删除之后不能恢复，您确定要删除吗？"),
                           QStringLiteral("您必须具有SQLServer管理员的权限才能删除。"),
                           QStringLiteral("删除之前服务器会在备份目录中保留一份最后的备份。"),
                           QStringLiteral("请输入管理员账号和密码：")},
                          parent),
      m_setID(setID)
{
}

void TfrmDeleteDataBase::confirmed()
{
    // This starts as a failure code, and any exception also maps to kAccountSetFailed, so only a
    // server answer of 0 counts as deleted.
    int result = resultcode::kAccountSetFailed;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The login name is trimmed; the password is passed exactly as typed.
        DataModule1->GetAppServer().DeleteAccountSet(UserName_Edit->text().trimmed(), Pass_Edit->text(), m_setID, result);
    } catch (const std::exception &) {
        result = resultcode::kAccountSetFailed;
    }
    QApplication::restoreOverrideCursor();
    // A wrong credential keeps the dialog open with focus on the password for another try. Other
    // failures also leave it open, and only success calls accept().
    if (result == resultcode::kWrongCredential) {
        Say(QStringLiteral("错误"), QStringLiteral("管理员密码不对,删除账套失败!"), QStringLiteral("stop"));
        Pass_Edit->setFocus();
    } else if (result != 0) {
        Say(QStringLiteral("提示"), QStringLiteral("删除账套失败!"));
    } else {
        Say(QStringLiteral("提示"), QStringLiteral("删除账套成功!"));
        accept();
    }
}

void ShowDeleteDataBase(int setID, QWidget *parent)
{
    TfrmDeleteDataBase form(setID, parent);
    form.exec();
}
