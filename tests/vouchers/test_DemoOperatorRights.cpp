// The demonstration set's own operators as a new user meets them: 王芳 of 制单组 enters
// vouchers but may not audit them, 李娜 of 审核组 audits hers.

#include "TwoOperatorsTest.h"

#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uCheckEAForm.h"

#include <QMdiArea>

namespace {

class DemoOperatorRights : public OpenBooksTest
{
public:
    DemoOperatorRights()
        : OpenBooksTest([] {
              LoginOptions options;
              options.operatorName = QStringLiteral("王芳");
              return options;
          }())
    {
    }
};

TEST_F(DemoOperatorRights, TheMakerMayNotAuditAndTheAuditorAuditsHerVoucher)
{
    const int id = Enter(2, 80);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Head(id, QStringLiteral("AuditingMan")), QStringLiteral("00003"));

    // 凭证审核 is refused with the system's message and opens nothing.
    mainWindow().MdiArea->closeAllSubWindows();
    {
        TMessageFormScript script({QStringLiteral("myok")});
        mainWindow().RunCommand(QStringLiteral("凭证审核"));
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("对不起，您没有使用此项功能的权限！\r（凭证审核）"));
        EXPECT_TRUE(mainWindow().MdiArea->subWindowList().isEmpty());
    }
    // Nor does the voucher window's 审核 get past the server.
    TfrmBill_AccountForm *w = Show(id);
    ASSERT_NE(w, nullptr);
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        w->acAuditingExecute();
        EXPECT_FALSE(script.Shown.isEmpty());
    }
    EXPECT_EQ(Head(id, QStringLiteral("CHECKE")), QString());

    // 李娜 audits it from 凭证审核.
    SwitchTo(QStringLiteral("李娜"));
    mainWindow().MdiArea->closeAllSubWindows();
    WhenModalShows<TSCheckForm>([](TSCheckForm &f) { f.btnOK->click(); });
    mainWindow().RunCommand(QStringLiteral("凭证审核"));
    TCheckEAForm *list = activeWindow<TCheckEAForm>();
    ASSERT_NE(list, nullptr);
    int row = 1;
    while (row < list->MainGrid->RowCount() && list->BillIdOf(row) != id)
        ++row;
    ASSERT_LT(row, list->MainGrid->RowCount());
    list->MainGrid->FocusCell(1, row, true);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        list->tbAuditClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("所有符合审核条件的凭证已经审核完成！"));
    }
    EXPECT_EQ(Head(id, QStringLiteral("CHECKE")), QStringLiteral("00002"));
    // She enters no voucher herself.
    TMessageFormScript script({QStringLiteral("myok")});
    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("对不起，您没有使用此项功能的权限！\r（凭证录入）"));
}

} // namespace
