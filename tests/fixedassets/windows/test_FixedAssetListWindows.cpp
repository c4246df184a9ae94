// The fixed-asset list windows from the main window's menu, logged in as the login wizard
// does: a class added through the edit dialog (which opens again for the next one until it
// is cancelled), shown in the list and kept on the server; a way of addition refused without
// its subject; a row deleted after the question.

#include "LoggedInTest.h"
#include "WhenModalShows.h"

#include "uFixedAssetsBasicInfoEdit.h"
#include "uFixedAssetsBasicInfoQuery.h"
#include "uMessageForm.h"

#include <QTest>

namespace {

class FixedAssetListWindows : public LoggedInTest {
protected:
    TfrmFixBasic *open(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<TfrmFixBasic>();
    }
    // The names the window lists, in order.
    static QStringList names(const TfrmFixBasic &w)
    {
        QStringList all;
        for (int r = 0; r < w.RowCount(); ++r)
            all << w.MainGrid->item(r, 1)->text();
        return all;
    }
};

} // namespace

TEST_F(FixedAssetListWindows, AClassIsAddedThroughTheDialogAndKeptOnTheServer)
{
    TfrmFixBasic *w = open(QStringLiteral("固定资产类别"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("固定资产类别【基本信息】"));
    ASSERT_TRUE(names(*w).contains(QStringLiteral("房屋及建筑物")));
    const int before = w->RowCount();

    bool reopened = false;
    WhenModalShows<TfrmFixBasicEdit>([&reopened](TfrmFixBasicEdit &d) {
        EXPECT_EQ(d.lblName->text(), QStringLiteral("类别名称:"));
        EXPECT_FALSE(d.rgpType->isVisible());
        EXPECT_FALSE(d.bbOk->isEnabled()) << "no name yet";
        d.tdtName->setText(QStringLiteral("测量仪器"));
        // The dialog opens again at once for the next class; cancelling it ends the series.
        WhenModalShows<TfrmFixBasicEdit>([&reopened](TfrmFixBasicEdit &next) {
            reopened = next.tdtName->text().isEmpty();
            QTest::keyClick(next.tdtName, Qt::Key_Escape);
        });
        QTest::mouseClick(d.bbOk, Qt::LeftButton);
    });
    TMessageFormScript unexpected;
    w->tbAdd->click();
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(unexpected.Shown.isEmpty());
    ASSERT_EQ(w->RowCount(), before + 1);
    EXPECT_EQ(names(*w).last(), QStringLiteral("测量仪器"));
    EXPECT_EQ(w->MainGrid->currentRow(), before);

    // As the server keeps it: reloaded, and refused a second time by name.
    w->LoadRows();
    EXPECT_EQ(names(*w).count(QStringLiteral("测量仪器")), 1);
    TMessageFormScript refused;
    WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &d) {
        d.tdtName->setText(QStringLiteral("测量仪器"));
        WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &again) { again.BitBtn2->click(); });
        d.bbOk->click();
    });
    w->tbAdd->click();
    ASSERT_EQ(refused.Shown.size(), 1);
    EXPECT_EQ(refused.Shown[0].Text, QStringLiteral("有相同名称的数据存在,请修改！"));
    EXPECT_EQ(w->RowCount(), before + 1);

    // Deleted after the question, the rows below move up.
    w->MainGrid->setCurrentCell(before, 1);
    TMessageFormScript confirm({QStringLiteral("myok")});
    w->tbDel->click();
    EXPECT_EQ(w->RowCount(), before);
    EXPECT_FALSE(names(*w).contains(QStringLiteral("测量仪器")));
    w->LoadRows();
    EXPECT_FALSE(names(*w).contains(QStringLiteral("测量仪器")));
}

TEST_F(FixedAssetListWindows, AWayOfAdditionNeedsItsSubject)
{
    TfrmFixBasic *w = open(QStringLiteral("固定资产增减方式"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->item(0, 2)->text(), QStringLiteral("固定资产增加"));
    EXPECT_EQ(w->MainGrid->item(0, 3)->text(), QStringLiteral("其他应付款"));
    const int before = w->RowCount();

    TMessageFormScript script;
    WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &d) {
        EXPECT_TRUE(d.rgpType->isVisible());
        EXPECT_TRUE(d.reAType->isVisible());
        d.tdtName->setText(QStringLiteral("融资租入"));
        d.bbOk->click();   // refused: an addition without its subject
        EXPECT_TRUE(d.isVisible());
        // As a decrease it needs none, and the subject field goes.
        d.rbDecrease->click();
        EXPECT_FALSE(d.reAType->isVisible());
        WhenModalShows<TfrmFixBasicEdit>([](TfrmFixBasicEdit &next) { next.BitBtn2->click(); });
        d.bbOk->click();
    });
    w->tbAdd->click();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("增减对应科目不能为空！"));
    ASSERT_EQ(w->RowCount(), before + 1);
    EXPECT_EQ(w->MainGrid->item(before, 1)->text(), QStringLiteral("融资租入"));
    EXPECT_EQ(w->MainGrid->item(before, 2)->text(), QStringLiteral("固定资产减少"));
}
