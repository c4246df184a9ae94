// The operator list and the two password dialogs against a real server with the
// demonstration set: 00000 the administrator, 李娜 (00002, 会计主管) and 王芳 (00003).

#include "LoggedInTest.h"

#include "ServerParams.h"
#include "StringExGrid.h"
#include "uAccInputPass.h"
#include "uChangePass.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uSetUserLimit.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Each test on a server of its own: they change the operators.
class OperatorWindows : public LoggedInTest
{
public:
    // Default login options (the demonstration set), with a server for each test.
    OperatorWindows()
        : LoggedInTest([] {
              LoginOptions options;
              options.serverPerTest = true;
              return options;
          }())
    {
    }

protected:
    // The list of the type, loaded; its modal steps answer as the test says.
    std::unique_ptr<TfrmSetUserLimit> List(int type)
    {
        // Type 1 gives the administrator's list (用户设置) and type 2 the supervisor's (权限设置).
        auto list = std::make_unique<TfrmSetUserLimit>(type);
        // Without WA_DeleteOnClose, a close inside the form does not delete the object that the
        // unique_ptr owns.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        // A failed load is recorded, but the list is still returned.
        EXPECT_TRUE(list->LoadData());
        return list;
    }

    // The grid row of an operator, -1 when he is not listed.
    static int RowOf(TfrmSetUserLimit &list, const QString &longName)
    {
        // Row 0 is the header; column 3 holds the full name.
        for (int r = 1; r < list.MainGrid->RowCount(); ++r)
            if (list.MainGrid->Cells(3, r) == longName)
                return r;
        return -1;
    }

    static int Operators(TfrmSetUserLimit &list)
    {
        int n = 0;
        // Only rows with a code in column 0 count: the grid has 15 rows for three operators.
        for (int r = 1; r < list.MainGrid->RowCount(); ++r)
            n += list.MainGrid->Cells(0, r).isEmpty() ? 0 : 1;
        return n;
    }

    static QString LastText(const TMessageFormScript &script)
    {
        // The text of the last message, or an empty string when none was shown.
        return script.Shown.isEmpty() ? QString() : script.Shown.last().Text;
    }
};

} // namespace

TEST_F(OperatorWindows, TheAdministratorsListShowsTheOperatorsAndItsButtons)
{
    auto list = List(1);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("用户设置"));
    EXPECT_EQ(list->lblCaption->text(), QStringLiteral("用户设置"));
    // Fifteen grid rows for three operators; the rest are blank.
    EXPECT_EQ(list->MainGrid->RowCount(), 15);
    EXPECT_EQ(Operators(*list), 3);
    EXPECT_EQ(list->MainGrid->Cells(3, 1), QStringLiteral("系统管理员"));
    const int lina = RowOf(*list, QStringLiteral("李娜"));
    ASSERT_GT(lina, 0);
    // Columns 1, 2 and 4 hold the short name, the code ("002") and the role.
    EXPECT_EQ(list->MainGrid->Cells(1, lina), QStringLiteral("LN"));
    EXPECT_EQ(list->MainGrid->Cells(2, lina), QStringLiteral("002"));
    EXPECT_EQ(list->MainGrid->Cells(4, lina), QStringLiteral("会计主管"));
    // The data module's supervisor agrees with the grid.
    EXPECT_EQ(dm().GetSupervisorName(), QStringLiteral("李娜"));
    for (QAction *item : {list->tbAdd, list->tbEdit, list->tbDel, list->tbClear, list->tbCommit, list->tbClient})
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
    EXPECT_FALSE(list->tbCheck->isVisible());
    // Captions as shown, before the accelerator the toolbar adds.
    EXPECT_EQ(list->tbClear->text().section(u'(', 0, 0), QStringLiteral("删除密码"));
    EXPECT_EQ(list->tbCommit->text().section(u'(', 0, 0), QStringLiteral("密码"));
    EXPECT_EQ(list->tbClient->text().section(u'(', 0, 0), QStringLiteral("会计主管"));
    // 修改 serves the administrator's row only.
    list->MainGrid->SetRow(lina);
    // 修改 is disabled on 李娜's row and enabled on row 1.
    EXPECT_FALSE(list->tbEdit->isEnabled());
    list->MainGrid->SetRow(1);
    EXPECT_TRUE(list->tbEdit->isEnabled());
}

TEST_F(OperatorWindows, TheSupervisorsListOffersNoAddDeleteClearOrSupervisor)
{
    // Logs in as the supervisor and opens list type 2.
    changeOperator(QStringLiteral("李娜"));
    auto list = List(2);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("权限设置"));
    for (QAction *item : {list->tbAdd, list->tbDel, list->tbClear, list->tbClient})
        EXPECT_FALSE(item->isVisible()) << item->text().toStdString();
    EXPECT_TRUE(list->tbCommit->isVisible());

    // Another operator's password is the administrator's.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    bool asked = false;
    // The hook records whether it was asked; it must not be asked here.
    list->AskPassword = [&](const QString &, QString &) { return asked = true; };
    list->MainGrid->SetRow(RowOf(*list, QStringLiteral("王芳")));
    // A password for another operator brings two messages and never reaches the hook.
    list->tbCommitClick();
    EXPECT_FALSE(asked);
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("此项功能只有系统管理员才能使用！"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("非超级用户只能修改自己的密码!"));
    EXPECT_EQ(script.Shown[1].Caption, QStringLiteral("错误"));

    // The server refuses what the window would not offer him, and the window says so.
    list->tbClientClick();
    EXPECT_EQ(LastText(script), QStringLiteral("此项功能只有系统管理员才能使用！"));
    EXPECT_EQ(list->MainGrid->Cells(4, RowOf(*list, QStringLiteral("王芳"))), QString());

    // His own row opens the change of his own password, which asks for the old one.
    bool own = false;
    // On his own row, 密码 goes to the own-password change instead of AskPassword.
    list->ChangeOwnPassword = [&] { return own = true; };
    list->MainGrid->SetRow(RowOf(*list, QStringLiteral("李娜")));
    list->tbCommitClick();
    EXPECT_TRUE(own);
    EXPECT_FALSE(asked);
}

TEST_F(OperatorWindows, AddingAnEmployeeWhoIsAnOperatorSendsNothing)
{
    auto list = List(1);
    TMessageFormScript script({QStringLiteral("myok")});
    // picked is captured by reference, so changing it later changes what the next add picks.
    QString picked = QStringLiteral("00002");
    list->PickEmployee = [&](QString &selfId) {
        selfId = picked;
        return true;
    };
    // 00002 is already an operator: one message and no new row.
    list->tbAddClick();
    EXPECT_EQ(LastText(script), QStringLiteral("该用户已经存在!"));
    EXPECT_EQ(Operators(*list), 3);
    picked = QStringLiteral("00004");
    // 00004 is added without a message, and 刘洋 appears in the list.
    list->tbAddClick();
    EXPECT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(Operators(*list), 4);
    EXPECT_GT(RowOf(*list, QStringLiteral("刘洋")), 0);
    // Nothing picked: nothing happens.
    list->PickEmployee = [](QString &) { return false; };
    list->tbAddClick();
    EXPECT_EQ(Operators(*list), 4);
}

TEST_F(OperatorWindows, DeletingAsksFirstAndKeepsTheAdministratorAndTheSupervisor)
{
    auto list = List(1);
    // Answers are used in order; the second, mycancel, meets the first question about 王芳.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("mycancel"), QStringLiteral("myok"),
                               QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
    list->MainGrid->SetRow(1);
    list->tbDelClick();
    // The administrator's row is refused outright.
    EXPECT_EQ(LastText(script), QStringLiteral("系统管理员不能删除！"));
    EXPECT_EQ(script.Shown.last().Caption, QStringLiteral("提示信息"));

    list->MainGrid->SetRow(RowOf(*list, QStringLiteral("王芳")));
    list->tbDelClick();   // cancelled
    EXPECT_EQ(LastText(script), QStringLiteral("确定要删除操作员[王芳]吗?"));
    EXPECT_EQ(Operators(*list), 3);
    // Confirmed, 王芳 is removed and two operators remain.
    list->tbDelClick();
    EXPECT_EQ(Operators(*list), 2);
    EXPECT_EQ(RowOf(*list, QStringLiteral("王芳")), -1);

    list->MainGrid->SetRow(RowOf(*list, QStringLiteral("李娜")));
    // The supervisor is refused as well, and the count stays at 2.
    list->tbDelClick();
    EXPECT_EQ(LastText(script), QStringLiteral("不能删除会计主管，请稍后重试！"));
    EXPECT_EQ(Operators(*list), 2);
}

TEST_F(OperatorWindows, PasswordsSupervisorAndTheAdministratorsName)
{
    auto list = List(1);
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
    list->MainGrid->SetRow(RowOf(*list, QStringLiteral("王芳")));
    QString typed = QStringLiteral("王-pw");
    // The hook checks the name it is given and supplies the password; the commit then shows no
    // message.
    list->AskPassword = [&](const QString &name, QString &password) {
        EXPECT_EQ(name, QStringLiteral("王芳"));
        password = typed;
        return true;
    };
    list->tbCommitClick();
    EXPECT_TRUE(script.Shown.isEmpty());

    // Clearing works on the same row: a question, then a notice.
    list->tbClearClick();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请确认是否真的要清空操作员[王芳]的密码?"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("已经清空该操作员的密码"));

    // 王芳 becomes supervisor and 李娜's role cell is emptied.
    list->tbClientClick();
    EXPECT_EQ(list->MainGrid->Cells(4, RowOf(*list, QStringLiteral("王芳"))), QStringLiteral("会计主管"));
    EXPECT_EQ(list->MainGrid->Cells(4, RowOf(*list, QStringLiteral("李娜"))), QString());
    EXPECT_EQ(dm().GetSupervisorName(), QStringLiteral("王芳"));
    list->MainGrid->SetRow(1);
    // The administrator's row cannot become supervisor.
    list->tbClientClick();
    EXPECT_EQ(LastText(script), QStringLiteral("系统管理员不能被设为会计主管"));

    // The hook receives the current name and returns one with an apostrophe, which the grid must
    // show unchanged.
    list->AskFullName = [](QString &name) {
        EXPECT_EQ(name, QStringLiteral("系统管理员"));
        name = QStringLiteral("总'管理员");
        return true;
    };
    list->tbEditClick();
    EXPECT_EQ(list->MainGrid->Cells(3, 1), QStringLiteral("总'管理员"));

    // The administrator's own password goes through the change with the old one.
    bool own = false;
    list->ChangeOwnPassword = [&] { return own = true; };
    // Row 1 is still selected, so 密码 goes to the administrator's own change.
    list->tbCommitClick();
    EXPECT_TRUE(own);

    // Groups are not the administrator's.
    list->tbCheckClick();
    EXPECT_EQ(LastText(script), QStringLiteral("系统管理员不能设置权限！"));
}

TEST_F(OperatorWindows, TheAdministratorTypesTheNewPasswordTwice)
{
    TMessageFormScript script({QStringLiteral("myok")});
    TfrmAccInputPass form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("密码输入"));
    // The name box is read only; both password boxes hide input and take at most 20 characters.
    EXPECT_TRUE(form.Edit1->isReadOnly());
    for (QLineEdit *edit : {form.Edit2, form.Edit3}) {
        EXPECT_EQ(edit->maxLength(), 20);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    form.Edit2->setText(QStringLiteral("abc"));
    form.Edit3->setText(QStringLiteral("abd"));
    // Different passwords bring the message, leave the dialog unaccepted, and empty the
    // confirmation box.
    form.BitBtn1Click();
    EXPECT_EQ(LastText(script), QStringLiteral("两次输入的密码不一致，请重新输入！"));
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Edit3->text().isEmpty());
    form.Edit3->setText(QStringLiteral("abc"));
    form.BitBtn1Click();
    // Matching passwords accept the dialog.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(OperatorWindows, AnOperatorChangesHisOwnPassword)
{
    // Works as 王芳, who changes only his own password.
    changeOperator(QStringLiteral("王芳"));
    TMessageFormScript script({QStringLiteral("myok")});
    TfrmChangePass form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("修改密码"));
    EXPECT_TRUE(form.btnOk->isDefault());
    form.edtNewPWD->setText(QStringLiteral("新1"));
    form.edtConfirm->setText(QStringLiteral("新2"));
    form.btnOkClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("新密码和确认密码不一致，请重新输入！"));
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("错误"));
    // The mismatch is shown with caption 错误 and icon stop.
    EXPECT_EQ(script.Shown[0].Icon, QStringLiteral("stop"));

    // A wrong old password: the server refuses, the window stays without a word.
    form.edtOldPWD->setText(QStringLiteral("wrong"));
    // The spaces around the confirmation are trimmed, so it matches 新1.
    form.edtConfirm->setText(QStringLiteral(" 新1 "));   // trimmed
    form.btnOkClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The wrong old password is refused without a new message.
    EXPECT_EQ(script.Shown.size(), 1);

    form.edtOldPWD->clear();
    // An empty old password is accepted, which is what 王芳 has here.
    form.btnOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The new password lets him in again.
    changeOperator(QStringLiteral("王芳"), QStringLiteral("新1"));
}
