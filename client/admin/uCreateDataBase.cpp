/*
 * A dialog that creates a new account set. The server administrator's login and password, the
 * set's caption and its database name are entered, and one CreateAccountSet call is made. The
 * database name defaults to the caption. Names that are empty or start with a digit are refused
 * before the server is called. Each result code gets its own message, and only success closes the
 * window.
 */
#include "uCreateDataBase.h"

#include "AdminWork.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// One-button message box; the icon defaults to info.
void Say(const QString &caption, const QString &text, const QString &icon = QStringLiteral("info"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

TfrmCreateDataBase::TfrmCreateDataBase(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("创建账套"));
    auto *GroupBox1 = new QGroupBox(this);
    UserName_Edit = AdminLoginEdit(GroupBox1);
    Pass_Edit = AdminPasswordEdit(GroupBox1);
    ztname_Edit = new QLineEdit(GroupBox1);
    dbname_edit = new QLineEdit(GroupBox1);
    auto *form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("管理员账号："), UserName_Edit);
    form->addRow(QStringLiteral("管理员密码："), Pass_Edit);
    form->addRow(QStringLiteral("账套名称："), ztname_Edit);
    form->addRow(QStringLiteral("数据库名称："), dbname_edit);
    bbYes = new QPushButton(QStringLiteral("确定"), this);
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow(bbYes, bbCancel));
    ChainEnter({UserName_Edit, Pass_Edit, ztname_Edit, dbname_edit}, bbYes);
    connect(bbYes, &QPushButton::clicked, this, &TfrmCreateDataBase::bbYesClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on the password, since the login field is presumably prefilled by
    // AdminLoginEdit.
    Pass_Edit->setFocus();
}

void TfrmCreateDataBase::bbYesClick()
{
    // An empty database name takes the caption. The untrimmed copy is trimmed on the next lines.
    if (dbname_edit->text().trimmed().isEmpty())
        dbname_edit->setText(ztname_Edit->text());
    const QString login = UserName_Edit->text().trimmed();
    const QString caption = ztname_Edit->text().trimmed();
    const QString dbName = dbname_edit->text().trimmed();
    if (login.isEmpty() || caption.isEmpty() || dbName.isEmpty()) {
        Say(QStringLiteral("提示"), QStringLiteral("管理员账号、账套名称和数据库名称都不能为空！"));
        return;
    }
    // Refused with focus on the database name, for example "2024sales".
    if (StartsWithDigit(dbName)) {
        Say(QStringLiteral("提示"), QStringLiteral("数据库名称不能使用以数字开头的字符串，请重新输入！"));
        dbname_edit->setFocus();
        return;
    }
    // The result is preset to the failure code, so an exception, or a call that leaves it unset,
    // reports failure.
    int result = resultcode::kAccountSetFailed;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DataModule1->GetAppServer().CreateAccountSet(QStringLiteral("CW"), login, Pass_Edit->text(), dbName, caption,
                                                     QStringLiteral("CW"), result);
    } catch (const std::exception &) {
        result = resultcode::kAccountSetFailed;
    }
    QApplication::restoreOverrideCursor();
    if (result == resultcode::kWrongCredential) {
        // A new installation has no administrator password yet: say where it is set.
        Say(QStringLiteral("错误"),
            QStringLiteral("用户名或密码不正确,创建账套失败!\n服务器管理员的密码在服务器上设置：VornServerAll --set-admin-password"),
            QStringLiteral("stop"));
        // Focus goes back to the password so it can be retyped; the other fields are kept.
        Pass_Edit->setFocus();
    } else if (result == resultcode::kServerMismatch) {
        Say(QStringLiteral("提示"), kServerMismatchText);
    } else if (result != 0) {
        Say(QStringLiteral("提示"), QStringLiteral("创建账套失败!"));
    } else {
        Say(QStringLiteral("提示"), QStringLiteral("创建账套成功!"));
        // Only result 0 closes the window; every failure leaves the entered values for correction.
        accept();
    }
}

void ShowCreateDataBase(QWidget *parent)
{
    TfrmCreateDataBase form(parent);
    form.exec();
}

