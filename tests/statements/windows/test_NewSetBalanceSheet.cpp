// The balance sheet of a new account set as its first user computes it: the stock kept in
// 库存商品 at the opening shows in 存货 and in its 其中 line, at the opening and the close.

#include "LoggedInTest.h"
#include "NewSetStart.h"

#include "uBalanceSheetReport.h"
#include "uReportPeriod.h"

#include <QComboBox>
#include <QPushButton>

namespace {

class NewSetBalanceSheet : public LoggedInTest
{
public:
    NewSetBalanceSheet() : LoggedInTest(LoginOnOwnServer(LoginSet::NewStandard)) {}

protected:
    // The amount shown in a cell, 0 for an empty one.
    static double Amount(const QString &text)
    {
        return QString(text).remove(u',').toDouble();
    }
};

} // namespace

TEST_F(NewSetBalanceSheet, TheBreakdownOfStockShowsTheGoodsHeldAtTheOpening)
{
    ASSERT_NO_FATAL_FAILURE(FinishInitialSetup(QStringLiteral("华北机电设备有限公司")));
    mainWindow().RunCommand(QStringLiteral("期初账务数据"));
    auto *openings = activeWindow<TfrmInitialAccountDataInput>();
    ASSERT_NE(openings, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*openings, QStringLiteral("1405"), QStringLiteral("140000")));
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*openings, QStringLiteral("3001"), QStringLiteral("140000")));
    openings->close();
    ASSERT_NO_FATAL_FAILURE(OpenBooksIn(1));

    mainWindow().RunCommand(QStringLiteral("资产负债表"));
    auto *sheet = activeWindow<TfrmZcfz>();
    ASSERT_NE(sheet, nullptr);
    bool asked = false;
    WhenModalShows<TDlgAutoRepData>([&asked](TDlgAutoRepData &period) {
        asked = true;
        period.cbMonth->setCurrentIndex(0);
        period.btnOK->click();
    });
    sheet->tbRefresh->trigger();
    ASSERT_TRUE(asked) << "计算 asks for the period";
    EXPECT_TRUE(sheet->LastErrors.isEmpty()) << sheet->LastErrors.join(u'\n').toStdString();

    QHash<QString, QStringList> byCaption;
    for (const QStringList &row : sheet->ShownRows(*sheet->MainGrid))
        byCaption.insert(row.value(0).trimmed(), row);
    ASSERT_TRUE(byCaption.contains(QStringLiteral("库存商品")));
    // 年初数 (C) and 期末数 (D): the goods in 存货, in its 其中 line, and no other part of it.
    for (int column : {2, 3}) {
        EXPECT_EQ(Amount(byCaption[QStringLiteral("存货")].value(column)), 140000.0) << column;
        EXPECT_EQ(Amount(byCaption[QStringLiteral("库存商品")].value(column)), 140000.0) << column;
        for (const QString &other : {QStringLiteral("其中：原材料"), QStringLiteral("在产品"), QStringLiteral("周转材料")})
            EXPECT_EQ(Amount(byCaption[other].value(column)), 0.0) << other.toStdString();
        EXPECT_EQ(Amount(byCaption[QStringLiteral("流动资产合计")].value(column)), 140000.0) << "the parts are not added again";
        EXPECT_EQ(Amount(byCaption[QStringLiteral("资产总计")].value(column)), 140000.0);
    }
    sheet->close();
}
