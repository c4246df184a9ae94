// The group list with its add, change, delete, rights and exclusion dialogs against the
// demonstration set (group 1 "制单组" holds 王芳, group 2 "审核组" 李娜).

#include "FormsTest.h"

#include "CheckListBox.h"
#include "ExEdit.h"
#include "StringExGrid.h"
#include "uAddGroup.h"
#include "uGroupExclude.h"
#include "uLimitGroup.h"
#include "uMessageForm.h"
#include "uUserMightLimit.h"

#include <QApplication>
#include <QTimer>

namespace {

// Runs the action on the next modal window once it is shown.
template <typename Form>
void OnNextModal(std::function<void(Form &)> action)
{
    // With a zero delay the action runs inside the modal dialog's event loop, after the triggering
    // call has started blocking. If the active modal widget is not a Form, nothing runs and the
    // dialog stays open.
    QTimer::singleShot(0, [action] {
        if (auto *form = qobject_cast<Form *>(QApplication::activeModalWidget()))
            action(*form);
    });
}

class GroupWindows : public FormsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the connection exists before the list loads its groups.
        FormsTest::SetUp();
        list = new TfrmLimitGroup;
        // The grid is set up before the groups are loaded into it.
        list->SetUpGrid();
        list->LoadGroups();
    }
    void TearDown() override
    {
        // The list is deleted before the base TearDown runs.
        delete list;
        FormsTest::TearDown();
    }
    int RowOf(const QString &name) const
    {
        // Rows are searched from 1, skipping the caption row, by the name in column 1. The result
        // is -1 when no row has that name.
        for (int row = 1; row < list->MainGrid->RowCount(); ++row)
            if (list->MainGrid->Cells(1, row) == name)
                return row;
        return -1;
    }
    void AddGroup(const QString &name, const QString &memo)
    {
        // The action is queued before tbAddClick, which opens the dialog and returns once the
        // dialog has closed.
        OnNextModal<TAddGroupForm>([name, memo](TAddGroupForm &f) {
            f.edtName->setText(name);
            f.Memo1->setPlainText(memo);
            f.btOk->click();
        });
        list->tbAddClick();
    }

    TfrmLimitGroup *list = nullptr;
};

TEST_F(GroupWindows, ListsTheGroupsAndAddsChangesAndDeletesThem)
{
    EXPECT_EQ(list->windowTitle(), QStringLiteral("分组权限设置"));
    EXPECT_EQ(list->MainGrid->RowCount(), 15);
    EXPECT_EQ(list->MainGrid->Cells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(list->MainGrid->Cells(1, 1), QStringLiteral("制单组"));
    EXPECT_EQ(list->MainGrid->Cells(3, 1), QStringLiteral("用户组"));
    EXPECT_EQ(list->MainGrid->Cells(1, 2), QStringLiteral("审核组"));
    // The demonstration set has two groups, so the third row is empty.
    EXPECT_TRUE(list->MainGrid->Cells(0, 3).isEmpty());

    TMessageFormScript script({QStringLiteral("myok")});
    // An empty name is refused inside the dialog, which stays open.
    OnNextModal<TAddGroupForm>([](TAddGroupForm &f) {
        f.edtName->setText(QStringLiteral("  "));
        f.btOk->click();
        EXPECT_TRUE(f.isVisible());
        f.btCancel->click();
    });
    list->tbAddClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请录入用户组名称."));

    // The leading and trailing spaces are trimmed, as RowOf finds the bare name. The apostrophe is
    // doubled in the SQL literal below.
    AddGroup(QStringLiteral(" O'Brien组 "), QStringLiteral("外聘"));
    const int row = RowOf(QStringLiteral("O'Brien组"));
    ASSERT_EQ(row, 3);
    EXPECT_EQ(list->MainGrid->Cells(2, row), QStringLiteral("外聘"));
    // A new group starts with a rights string of 500 zeros.
    EXPECT_EQ(Scalar(QStringLiteral("select Limit from AAAAAGX where GroupName = 'O''Brien组'")), QString(500, u'0'));

    list->MainGrid->SetRow(row);
    OnNextModal<TAddGroupForm>([](TAddGroupForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("修改用户组"));
        EXPECT_EQ(f.edtName->text(), QStringLiteral("O'Brien组"));
        f.edtName->setText(QStringLiteral("审计组"));
        f.btOk->click();
    });
    // The group is renamed in place and keeps row 3.
    list->tbEditClick();
    EXPECT_EQ(list->MainGrid->Cells(1, 3), QStringLiteral("审计组"));

    // A group with members stays; another goes after the question.
    script.Shown.clear();
    list->MainGrid->SetRow(1);
    list->tbDelClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("已经有用户设置了该权限,不可以删除."));
    // The first delete is cancelled and the second confirmed, both on row 3.
    script.Answers = {QStringLiteral("mycancel"), QStringLiteral("myok")};
    list->MainGrid->SetRow(3);
    list->tbDelClick();
    EXPECT_EQ(RowOf(QStringLiteral("审计组")), 3);
    list->tbDelClick();
    EXPECT_EQ(script.Shown.last().Text, QStringLiteral("你确定删除名称为[审计组]的用户组吗?"));
    EXPECT_EQ(RowOf(QStringLiteral("审计组")), -1);
}

TEST_F(GroupWindows, EditsAGroupsRightsAndItsExclusions)
{
    AddGroup(QStringLiteral("出纳组"), QString());
    const int row = RowOf(QStringLiteral("出纳组"));
    ASSERT_GT(row, 0);
    list->MainGrid->SetRow(row);
    OnNextModal<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS &f) {
        // A new group shows no right checked on any page.
        for (TCheckListBox *page : f.CheckListBoxes)
            for (int i = 0; i < page->count(); ++i)
                EXPECT_FALSE(page->Checked(i));
        // The buttons pressed on page index 6 leave 15 rights set in the stored string.
        f.PageControl1->setCurrentIndex(6);
        f.BitBtn1->click();
        f.BitBtn3->click();
    });
    list->tbCheckClick();
    const QString stored = Scalar(QStringLiteral("select Limit from AAAAAGX where GroupName = '出纳组'"));
    EXPECT_EQ(stored.count(u'1'), 15);
    EXPECT_EQ(stored[403], u'1');   // 现金日记账, right 404

    // 退出 leaves the string as it is.
    OnNextModal<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS &f) {
        f.BitBtn2->click();
        f.BitBtn4->click();
    });
    list->tbCheckClick();
    EXPECT_EQ(Scalar(QStringLiteral("select Limit from AAAAAGX where GroupName = '出纳组'")), stored);

    OnNextModal<TGroupExcludeForm>([](TGroupExcludeForm &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("用户组【出纳组】互斥设置"));
        EXPECT_EQ(f.clbMain->count(), 2);   // the other groups only
        // This guard keeps item() within range when the count expectation above fails.
        if (f.clbMain->count() == 2) {
            EXPECT_EQ(f.clbMain->item(0)->text(), QStringLiteral("制单组"));
            EXPECT_EQ(f.clbMain->item(1)->text(), QStringLiteral("审核组"));
            f.clbMain->SetChecked(0, true);
        }
        f.btOk->click();
    });
    list->tbConversionClick();
    // The pair is stored with the new group's id, taken from column 1 of the linked grid, as
    // GroupA and group 1 as GroupB.
    EXPECT_EQ(Scalar(QStringLiteral("select cast(GroupA as varchar) + '-' + cast(GroupB as varchar) from AAAAAGY")),
              QStringLiteral("%1-1").arg(list->MainGrid->LinkGrid()->Cells(1, row)));

    // The pair shows checked from the other side too.
    TGroupExcludeForm other;
    // Loading from group 1's side lists the two other groups.
    other.Load(1, QStringLiteral("制单组"));
    ASSERT_EQ(other.clbMain->count(), 2);
    EXPECT_FALSE(other.clbMain->Checked(0));   // 审核组
    EXPECT_TRUE(other.clbMain->Checked(1));
}

} // namespace
