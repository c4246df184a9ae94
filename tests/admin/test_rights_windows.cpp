// The rights editor and an operator's membership dialog against the demonstration set: the
// catalogue's pages, what the editor returns, and exclusive groups in the membership.

#include "FormsTest.h"

#include "CheckListBox.h"
#include "MainCommands.h"
#include "RightsCatalogue.h"
#include "uGroupCheck.h"
#include "uMessageForm.h"
#include "uUserMightLimit.h"

#include <QApplication>
#include <QTimer>
#include <set>

namespace {

TEST(RightsCatalogue, HoldsEveryRightTheMenusCheckOnceOnItsSevenPages)
{
    // The catalogue has 135 items.
    const auto items = RightsCatalogue();
    ASSERT_EQ(items.size(), 135u);
    std::set<int> rights;
    QList<int> perPage(7, 0);
    for (const TRightsItem &item : items) {
        rights.insert(item.Right);
        ASSERT_GE(item.Page, 1);
        ASSERT_LE(item.Page, 7);
        // Pages are numbered from 1, so page 1 counts in perPage[0].
        ++perPage[item.Page - 1];
        EXPECT_GE(item.Right, 102);
        EXPECT_LE(item.Right, 487);
    }
    // As many distinct rights as items, so no right appears twice.
    EXPECT_EQ(rights.size(), 135u);
    // The page counts add up to 135: 22+23+21+24+14+16+15.
    EXPECT_EQ(perPage, (QList<int>{22, 23, 21, 24, 14, 16, 15}));
    // A command can be granted only when its right is here, unless the login decides it.
    for (const TMainCommand &command : MainCommands()) {
        // Commands with no check and those with right 0, 10 or 224 are left out; every other right
        // must be in the catalogue.
        if (command.Right != kNoRightCheck && command.Right != 0 && command.Right != 10 && command.Right != 224) {
            EXPECT_TRUE(IsCatalogueRight(command.Right)) << command.Caption;
        }
    }
}

TEST(RightsCatalogue, CombinesGroupStringsPositionByPosition)
{
    EXPECT_EQ(CombineRights({}), QString());
    // A position becomes '1' when any string has '1' there, otherwise a blank: "10 0" with "0011"
    // gives "1 11 ", three '1's, padded to kRightsLength.
    const QString combined = CombineRights({QStringLiteral("10 0"), QStringLiteral("0011"), QString()});
    EXPECT_EQ(combined.size(), kRightsLength);
    EXPECT_EQ(combined.left(5), QStringLiteral("1 11 "));
    EXPECT_EQ(combined.count(u'1'), 3);
    EXPECT_EQ(PadRights(QStringLiteral("1")).size(), kRightsLength);
    // A string longer than kRightsLength is not cut.
    EXPECT_EQ(PadRights(QString(600, u'1')).size(), 600);
}

TEST(UserMightLimit, ShowsAndWritesOnlyTheCataloguePositions)
{
    TfrmUserMightLimit_VS editor;
    // 'U' opens the editor editable, and an empty rights string leaves every box unchecked.
    editor.Setup(QStringLiteral("财务组"), QString(), u'U');
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("用户【财务组】权限设置"));
    ASSERT_EQ(editor.PageControl1->count(), 7);
    EXPECT_EQ(editor.PageControl1->tabText(4), QStringLiteral(" 固定资产 "));
    EXPECT_EQ(editor.CheckListBoxes[2]->Columns(), 3);
    for (TCheckListBox *list : editor.CheckListBoxes)
        for (int i = 0; i < list->count(); ++i)
            EXPECT_FALSE(list->Checked(i));

    // 全部选择 on page 3 takes its 21 items only.
    editor.PageControl1->setCurrentIndex(2);
    // 全部选择 then the save button, on the third page only.
    editor.BitBtn1->click();
    editor.BitBtn3->click();
    const QString saved = editor.Result();
    ASSERT_EQ(saved.size(), kRightsLength);
    EXPECT_EQ(saved.count(u'1'), 21);
    // Catalogue positions hold '1' or '0' (21 + 114), and all others are blank.
    EXPECT_EQ(saved.count(u'0'), 135 - 21);
    EXPECT_EQ(saved.count(u' '), kRightsLength - 135);
    // Right n sits at index n-1.
    EXPECT_EQ(saved[101], u'1');   // 辅助核算账簿, right 102
    EXPECT_EQ(saved[433], u'1');   // 职员多栏账, right 434
}

TEST(UserMightLimit, KeepsWhatLiesOutsideTheCatalogueAndLongStrings)
{
    QString rights(600, u'x');
    // Every other character is 'x', so the test can show what the editor leaves untouched.
    rights[199] = u'1';   // 凭证录入, right 200
    TfrmUserMightLimit_VS editor;
    editor.Setup(QStringLiteral("甲"), rights, u'U');
    EXPECT_TRUE(editor.CheckListBoxes[1]->Checked(0));
    editor.PageControl1->setCurrentIndex(1);
    editor.BitBtn2->click();   // 全部取消
    editor.BitBtn3->click();
    const QString saved = editor.Result();
    ASSERT_EQ(saved.size(), 600);
    EXPECT_EQ(saved[199], u'0');
    EXPECT_EQ(saved[0], u'x');   // right 1 is not granted here
    // The length stays 600, and the characters beyond the catalogue are kept.
    EXPECT_EQ(saved.mid(500), QString(100, u'x'));
}

TEST(UserMightLimit, ExitAndTheCloseBoxAndTheReadOnlyMode)
{
    QString rights(500, u' ');
    rights[289] = u'1';   // 定义会计期间, right 290
    {
        TfrmUserMightLimit_VS editor;
        // 'V' opens read only: the edit and save buttons and the lists are disabled, and only 退出
        // works.
        editor.Setup(QStringLiteral("王芳"), rights, u'V');
        EXPECT_FALSE(editor.BitBtn1->isEnabled());
        EXPECT_FALSE(editor.BitBtn2->isEnabled());
        EXPECT_FALSE(editor.BitBtn3->isEnabled());
        EXPECT_FALSE(editor.CheckListBoxes[0]->isEnabled());
        EXPECT_TRUE(editor.BitBtn4->isEnabled());
        EXPECT_TRUE(editor.CheckListBoxes[0]->Checked(0));   // a blank refuses, '1' grants
        EXPECT_FALSE(editor.CheckListBoxes[0]->Checked(1));
        editor.BitBtn4->click();
        // 退出 returns the text "EXIT" instead of rights.
        EXPECT_EQ(editor.Result(), QStringLiteral("EXIT"));
    }
    TfrmUserMightLimit_VS editor;
    editor.Setup(QStringLiteral("王芳"), rights.left(300), u'U');
    editor.BitBtn1->click();
    editor.close();   // the close box drops the changes
    // Closing drops the select-all and returns the 300-character input padded back to the full
    // length.
    EXPECT_EQ(editor.Result(), rights);
}

// The catalogue rights the editor shows checked.
QList<int> CheckedRights(const TfrmUserMightLimit_VS &editor)
{
    QList<int> rights;
    QList<int> index(editor.CheckListBoxes.size(), 0);
    // Walks the catalogue in order and keeps a running index for each page, so the i-th catalogue
    // item of a page is read as the i-th box of that page's list.
    for (const TRightsItem &item : RightsCatalogue())
        if (editor.CheckListBoxes[item.Page - 1]->Checked(index[item.Page - 1]++))
            rights << item.Right;
    return rights;
}

// Reads the next modal window (the rights editor) and leaves it by its 退出.
void ExitNextModal(QString &title, bool &readOnly, QList<int> &granted)
{
    // The queued lambda captures the caller's variables by reference; it runs inside the next
    // modal loop, so it must be set up just before the call that opens the editor.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TfrmUserMightLimit_VS *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        title = editor->windowTitle();
        // The editor counts as read only when its save button is disabled.
        readOnly = !editor->BitBtn3->isEnabled();
        granted = CheckedRights(*editor);
        // 退出 closes the editor so that the opening call returns.
        editor->BitBtn4->click();
    });
}

class GroupCheck : public FormsTest
{
protected:
    // A new group with one right, and its id.
    int AddGroup(const QString &name, int right)
    {
        // The server fills in the new group's id.
        int id = -1;
        dm().GetAppServer().AddUserGroup(name, QString(), id);
        // Only the given right is '1' in a 500-character string of '0's.
        QString rights(500, u'0');
        rights[right - 1] = u'1';
        int result = -1;
        dm().GetAppServer().SetGroupRights(id, rights, result);
        EXPECT_EQ(result, 0);
        return id;
    }
    // Returns -1 when no item has the name.
    int Index(const TGroupCheckForm &form, const QString &name) const
    {
        for (int i = 0; i < form.clbMain->count(); ++i)
            if (form.clbMain->item(i)->text() == name)
                return i;
        return -1;
    }
    QString Members(const QString &operatorId)
    {
        // Reads as "count/smallest group id", e.g. "1/7"; with no memberships the minimum is empty
        // and the result is "0/".
        return Scalar(QStringLiteral("select count(*) from AAAAAGZ where UserId = '%1'").arg(operatorId)) + u'/'
               + Scalar(QStringLiteral("select min(GroupId) from AAAAAGZ where UserId = '%1'").arg(operatorId));
    }
};

TEST_F(GroupCheck, ExclusiveGroupsDisableEachOtherAndOnlyTheFirstOfAStoredPairCounts)
{
    const int own = addOperatorInOwnGroup(QStringLiteral("00001"), kWideRights);
    const int a = AddGroup(QStringLiteral("出纳A"), 404), b = AddGroup(QStringLiteral("审核B"), 202);
    int result = -1;
    // A member of both before the two became exclusive.
    dm().GetAppServer().SetOperatorGroups(QStringLiteral("00001"), QStringLiteral("%1,%2,%3").arg(own).arg(a).arg(b), result);
    ASSERT_EQ(result, 0);
    // The exclusion is stored with B first.
    dm().GetAppServer().SetGroupExclusions(b, QString::number(a), result);   // stored as (B, A)
    ASSERT_EQ(result, 0);
    {
        TMessageFormScript script;
        TGroupCheckForm form;
        ASSERT_TRUE(form.Load(QStringLiteral("00001"), QStringLiteral("张伟"), QStringLiteral("old")));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("用户【张伟】权限设置"));
        const int ia = Index(form, QStringLiteral("出纳A")), ib = Index(form, QStringLiteral("审核B"));
        // A is listed before B, so A is the first of the stored pair that is met.
        ASSERT_LT(ia, ib);
        EXPECT_TRUE(form.clbMain->Checked(ia));
        EXPECT_TRUE(form.clbMain->ItemEnabled(ia));
        EXPECT_TRUE(form.clbMain->Checked(ib));
        // Both are checked, but B is disabled because A, earlier in the list, excludes it.
        EXPECT_FALSE(form.clbMain->ItemEnabled(ib));
        // Index 403 is right 404, which only A grants.
        EXPECT_EQ(form.CombinedRights()[403], u'1');
        form.btOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    // OK drops the disabled B membership and keeps the other two.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGZ where UserId = '00001' and GroupId = %1").arg(b)),
              QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGZ where UserId = '00001'")), QStringLiteral("2"));

    // Unchecking A enables B again; B alone then counts.
    TGroupCheckForm form;
    // An empty rights string is passed in this time.
    ASSERT_TRUE(form.Load(QStringLiteral("00001"), QStringLiteral("张伟"), QString()));
    const int ia = Index(form, QStringLiteral("出纳A")), ib = Index(form, QStringLiteral("审核B")),
              i1 = Index(form, QStringLiteral("测试组00001"));
    ASSERT_GE(i1, 0);
    EXPECT_TRUE(form.clbMain->Checked(ia));
    EXPECT_FALSE(form.clbMain->ItemEnabled(ib));
    // Changing the check state stands in for a click and runs the same enabling.
    form.clbMain->item(ia)->setCheckState(Qt::Unchecked);   // as the user clicks it
    EXPECT_TRUE(form.clbMain->ItemEnabled(ib));
    form.clbMain->item(ib)->setCheckState(Qt::Checked);
    EXPECT_FALSE(form.clbMain->ItemEnabled(ia));
    // The own group is unchecked, so only B's rights remain.
    form.clbMain->item(i1)->setCheckState(Qt::Unchecked);

    QString title;
    bool readOnly = false;
    QList<int> granted;
    // Must be set up before btRightClick, which opens the editor modally.
    ExitNextModal(title, readOnly, granted);
    form.btRightClick();
    EXPECT_EQ(title, QStringLiteral("用户【张伟】权限设置"));
    EXPECT_TRUE(readOnly);
    // The editor opens read only, showing just B's right 202.
    EXPECT_EQ(granted, QList<int>{202});

    form.btOkClick();
    QString expected(500, u' ');
    // B's stored '0's come back as blanks; only index 201 (right 202) is '1'.
    expected[201] = u'1';
    EXPECT_EQ(form.Result(), expected);
    // One membership remains: group B.
    EXPECT_EQ(Members(QStringLiteral("00001")), QStringLiteral("1/%1").arg(b));
}

TEST_F(GroupCheck, NoGroupMeansEmptyRightsCancelMeansExit)
{
    {
        TGroupCheckForm form;
        ASSERT_TRUE(form.Load(QStringLiteral("00003"), QStringLiteral("王芳"), QStringLiteral("given")));
        form.btCancelClick();
        // Cancel gives "EXIT".
        EXPECT_EQ(form.Result(), QStringLiteral("EXIT"));
        form.close();
    }
    {
        TGroupCheckForm form;
        ASSERT_TRUE(form.Load(QStringLiteral("00003"), QStringLiteral("王芳"), QStringLiteral("given")));
        form.close();
        // Closing without OK keeps the rights passed to Load.
        EXPECT_EQ(form.Result(), QStringLiteral("given"));
        for (int i = 0; i < form.clbMain->count(); ++i)
            form.clbMain->SetChecked(i, false);
        form.btOkClick();
        // With no group checked, OK gives empty rights, and the operator keeps no membership.
        EXPECT_EQ(form.Result(), QString());
    }
    EXPECT_EQ(Members(QStringLiteral("00003")), QStringLiteral("0/"));
}

TEST_F(GroupCheck, WithoutGroupsItSaysSoAndKeepsTheRights)
{
    // Memberships first, then every group: the server's own operations do both.
    int result = -1;
    // Each pass takes the smallest operator still in a group and empties his groups, until the
    // table is empty.
    for (QString op; !(op = Scalar(QStringLiteral("select min(UserId) from AAAAAGZ"))).isEmpty();) {
        dm().GetAppServer().SetOperatorGroups(op, QString(), result);
        ASSERT_EQ(result, 0);
    }
    // Then the groups are deleted one by one through the server until none is left.
    for (QString group; !(group = Scalar(QStringLiteral("select min(Id) from AAAAAGX"))).isEmpty();) {
        dm().GetAppServer().DeleteUserGroup(group.toInt(), result);
        ASSERT_EQ(result, 0);
    }
    TMessageFormScript script;
    QString rights;
    // With no group, the call still returns true and leaves the rights as given, after one notice.
    EXPECT_TRUE(ShowGroupCheck(nullptr, QStringLiteral("00003"), QStringLiteral("王芳"), QStringLiteral("kept"), rights));
    EXPECT_EQ(rights, QStringLiteral("kept"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请先设置用户组."));
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
}

} // namespace
