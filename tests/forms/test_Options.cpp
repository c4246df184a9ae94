// System options and the system parameters window against the demonstration set.

#include "FormsTest.h"

#include "NumberRoutines.h"
#include "StoredParameter.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uConfigForm.h"
#include "uMessageForm.h"

#include <QTest>

using Options = FormsTest;

TEST_F(Options, LoadTakesOptionsDecimalsAndTheLogSwitch)
{
    ExecAsServer(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID IN (61, 95, 42)"));
    ASSERT_TRUE(SetState::Write(QStringLiteral("Sum_CustomDecimal"), QStringLiteral("3")));
    ASSERT_TRUE(SetState::Write(QStringLiteral("Qty_CustomDecimal"), QStringLiteral("9")));
    ASSERT_TRUE(LoadSystemOptions());
    EXPECT_FALSE(GetSysOption(61));
    EXPECT_TRUE(GetSysOption(42));
    EXPECT_TRUE(WorkLogEnabled);
    EXPECT_EQ(DecimalFormats[dkAmount], QStringLiteral("0.000"));
    EXPECT_EQ(DecimalFormats[dkQuantity], QStringLiteral("0.0000"));   // 9 is not a valid place count
    ResetDecimalSettings();
    WorkLogEnabled = false;
}

TEST_F(Options, WindowListsSavesAndKeepsEditsWhenTheCheckFails)
{
    ExecAsServer(QStringLiteral("UPDATE AAAAAHK SET Stats = 2 WHERE ConID = 30"));
    const int inventory = Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHK WHERE IsJinXiaoCun = 1")).toInt();
    const int finance = Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHK WHERE IsJinXiaoCun = 0")).toInt();
    ASSERT_GT(inventory, 0);
    const QString inventoryOption = Scalar(QStringLiteral("SELECT MIN(ConID) FROM AAAAAHK WHERE IsJinXiaoCun = 1"));
    const QString inventoryStats = Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = ") + inventoryOption);

    TConfigForm form(u'C');
    ASSERT_TRUE(form.FormCreate());
    ASSERT_EQ(form.PageControl->count(), 3);
    EXPECT_EQ(form.PageControl->tabText(0), QStringLiteral("系统设置"));
    EXPECT_EQ(form.PageControl->tabText(1), QStringLiteral("小数配置"));
    EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("配置管理"));
    EXPECT_EQ(form.SG_Config->RowCount(), finance + 1);   // mode 'C' leaves the inventory options out
    EXPECT_EQ(form.OptionState(30), 2);

    // Option 95 off in the demo set: find its row and toggle it.
    int row95 = 0;
    for (int r = 1; r < form.SG_Config->RowCount(); ++r)
        if (form.SG_Config->Cells(3, r) == QLatin1String("95"))
            row95 = r;
    ASSERT_GT(row95, 0);
    const bool was = form.SG_Config->GetCellAt(2, row95) == QStringLiteral("√");
    form.ToggleOption(row95);
    EXPECT_TRUE(form.OptionsChanged());

    form.edtLongName->setText(QStringLiteral("测试有限公司"));
    form.edtLongName->textEdited(form.edtLongName->text());
    form.edtDecimal[0]->setText(QStringLiteral("9"));
    {
        // 退出 with 确定: the company page fails its check, the window stays with the edits.
        TMessageFormScript script({QStringLiteral("myok")});
        form.show();
        form.Close_ButtonClick();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("数量自定义小数位数1-8之间"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtLongName->text(), QStringLiteral("测试有限公司"));
    }
    EXPECT_NE(StoredParameter(QStringLiteral("CO_LongName")), QStringLiteral("测试有限公司"));

    form.edtDecimal[0]->setText(QStringLiteral("3"));
    {
        TMessageFormScript script;
        form.Save_ButtonClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您的数据已经成功保存！"));
    }
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(StoredParameter(QStringLiteral("CO_LongName")), QStringLiteral("测试有限公司"));
    EXPECT_EQ(StoredParameter(QStringLiteral("Qty_CustomDecimal")), QStringLiteral("3"));
    EXPECT_EQ(StoredParameter(QStringLiteral("Fix_Qty_Decimal")), QStringLiteral("False"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = 95")), was ? QStringLiteral("0") : QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = 30")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = ") + inventoryOption), inventoryStats);
}

TEST_F(Options, ChoosingABackupEntryLeavesItsDays)
{
    TConfigForm form(u'C');
    ASSERT_TRUE(form.FormCreate());
    form.cbxAutoBackup->setCurrentIndex(2);
    form.cbxAutoBackup->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(form.cbxAutoBackup->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(form.CompanyChanged());
}
