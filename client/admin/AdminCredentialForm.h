#pragma once
// The dialogs that ask for the server administrator: a read-only note of the lines, the
// login and password rows ("管理员账号：", "管理员密码："), "确定" and "取消"; Enter moves
// along the fields to "确定", and the password has the focus. "确定" with an empty login
// says so; otherwise confirmed() decides what the credentials are for.

#include "uBaseForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

class TfrmAdminCredential : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmAdminCredential(const QString &caption, const QStringList &noteLines, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QLineEdit *UserName_Edit, *Pass_Edit;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

protected:
    // Called by "确定" once a login is typed; accepts unless overridden.
    virtual void confirmed() { accept(); }
};
