// The currency window and its two dialogs against the demonstration set.

#include "LoggedInTest.h"

#include "SystemOptions.h"
#include "uInitialForeignCurrencyData.h"
#include "uInitialSetupForeignCurrency.h"
#include "uInitialSetupRateForeignCurrency.h"
#include "uMessageForm.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// A set without foreign currencies in its options (88 off).
class CurrencyWindows : public LoggedInTest
{
public:
    CurrencyWindows()
        : LoggedInTest([] {
              LoginOptions options;
              options.prepareServer = [](ServerProcess &server) {
                  ExecOnSet(server, QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 88"));
              };
              return options;
          }())
    {
    }
};

QString Cell(const QTableWidget *grid, int row, int col)
{
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

TEST_F(CurrencyWindows, CurrenciesAndRatesAreKeptThroughTheWindows)
{
    {
        ASSERT_FALSE(SystemOptions[88]);
        TMessageFormScript script;
        ShowCurrencyList();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("系统设置中还没有设置使用外币功能！"));
    }

    // The currency dialog checks its boxes before it asks the server.
    {
        TFrmWaiBi dialog(QLatin1Char('I'), 0, QString(), QString());
        TMessageFormScript script;
        dialog.Butt_SaveClick();
        dialog.Edit_Name->setText(QStringLiteral("美元"));
        dialog.Butt_SaveClick();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("外币名称不能为空!"));
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("外币符号不能为空!"));
        dialog.Edit_Flat->setText(QStringLiteral("US&D"));
        dialog.Butt_SaveClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        TFrmWaiBi duplicate(QLatin1Char('I'), 0, QStringLiteral("美元"), QStringLiteral("$"));
        TMessageFormScript script;
        duplicate.Butt_SaveClick();
        ASSERT_EQ(script.Shown.size(), 1);   // the server's refusal, shown as it is
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("外币名称[美元]已经存在！"));
        EXPECT_NE(duplicate.result(), QDialog::Accepted);
    }

    // The window opens on the first currency; its year has no rates yet: the template.
    TFrmSetWaiBi window;
    window.SetUpGrids();
    {
        const QSignalBlocker quiet(window.YearEdit);
        window.YearEdit->setValue(2026);
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        ASSERT_TRUE(window.LoadCurrencies());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("系统还没有美元2026年的汇率数据！")));
    }
    EXPECT_EQ(Cell(window.SG_Waibi, 0, 1), QStringLiteral("美元"));
    EXPECT_EQ(Cell(window.SG_Waibi, 0, 2), QStringLiteral("US&D"));
    EXPECT_EQ(Cell(window.SG_WaibiRate, 2, 1), QStringLiteral("3月"));
    EXPECT_EQ(Cell(window.SG_WaibiRate, 2, 2), QStringLiteral("1"));

    // The rate dialog: zero and text are refused naming the period; a rate is stored.
    const int march = Cell(window.SG_WaibiRate, 2, 3).toInt();
    TFrmWaiBiRate rate(QStringLiteral("3月"), march, QStringLiteral("美元"), QStringLiteral("US&D"), QStringLiteral("2026"),
                       QStringLiteral("0.00"));
    EXPECT_TRUE(rate.Label_Name->text().contains(QStringLiteral("US&D")));
    {
        TMessageFormScript script;
        rate.Butt_SaveClick();
        rate.Edit_Rate->setText(QStringLiteral("七点一"));
        rate.Butt_SaveClick();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("第3月的汇率不能为零，请重新输入！"));
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("第3月的汇率录入不正确，请重新输入！"));
    }
    rate.Edit_Rate->setText(QStringLiteral("7.1"));
    rate.Butt_SaveClick();
    EXPECT_EQ(rate.result(), QDialog::Accepted);
    ASSERT_TRUE(window.LoadRates(Cell(window.SG_Waibi, 0, 3).toInt(), QStringLiteral("2026"), QStringLiteral("美元")));
    EXPECT_EQ(Cell(window.SG_WaibiRate, 2, 2), QStringLiteral("7.1"));

    // A year out of range, and a year whose template is declined, load nothing.
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        EXPECT_FALSE(window.LoadRates(Cell(window.SG_Waibi, 0, 3).toInt(), QStringLiteral("1899"), QStringLiteral("美元")));
        EXPECT_FALSE(window.LoadRates(Cell(window.SG_Waibi, 0, 3).toInt(), QStringLiteral("2027"), QStringLiteral("美元")));
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！"));
        EXPECT_EQ(Cell(window.SG_WaibiRate, 2, 2), QString());
    }

    // 删除 asks first; an empty row has nothing to change.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        window.SG_Waibi->setCurrentCell(0, 0);
        window.Butt_DeleteClick();
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据删除后不能恢复，请确认删除！"));
        EXPECT_EQ(Cell(window.SG_Waibi, 0, 0), QString());
        window.Butt_UpdateClick();
        EXPECT_EQ(script.Shown.last().Text, QStringLiteral("没有需要您修改的外币币种数据！"));
    }
}
