// 舍位平衡 on statements held in memory: the scaled figures and their marks, and the cents
// moved so that each balance pair agrees again, never more than one cent a cell.

#include "QStringPrint.h"
#include "StatementSheet.h"

#include <gtest/gtest.h>

namespace {

bool anyColumn(int)
{
    return true;
}

// One column of amounts, row 1 first.
TStatementSheet column(const QStringList &amounts)
{
    TStatementSheet sheet;
    sheet.Columns = 1;
    for (const QString &a : amounts)
        sheet.Rows << QStringList{a};
    return sheet;
}

QStringList shown(const TStatementSheet &sheet)
{
    QStringList cells;
    for (const QStringList &row : sheet.Rows)
        cells << row.value(0);
    return cells;
}

double cellSum(const TStatementSheet &sheet, int from, int to)
{
    double sum = 0;
    for (int r = from; r <= to; ++r)
        sum += sheet.ReadAmount(sheet.CellText(1, r));
    return sum;
}

} // namespace

TEST(RoundingBalance, ScaledFiguresAndTheirMarks)
{
    const struct {
        const char *text;
        int places;
        const char *shown, *mark;
    } cases[] = {
        {"1234.56", 3, "1.23", "<1.2346"},
        {"1236.00", 3, "1.24", ">1.236"},
        {"5000", 3, "5.00", "="},
        {"-5000.00", 3, "-5000.00", ""},   // negative amounts are not scaled
        {"合计", 3, "合计", ""},
        {"", 3, "", ""},
        {"12345", 1, "1234.50", "="},
        {"0.5", 4, "0.00", "="},            // 0.00005 is 0.0000 to even
        {"1.5", 4, "0.00", "<0.0002"},      // 0.00015 to even is 0.0002
        {"999999.99", 6, "1.00", "="},      // 0.99999999 is 1.0000 to four decimals
    };
    for (const auto &c : cases) {
        TStatementSheet sheet = column({QString::fromUtf8(c.text)});
        TRoundingBalance balance(sheet);
        balance.Scale(c.places, anyColumn);
        EXPECT_EQ(sheet.CellText(1, 1), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(balance.Marks.value(0).value(0), QString::fromUtf8(c.mark)) << c.text;
    }
}

TEST(RoundingBalance, OnlyAmountColumnsAreScaled)
{
    TStatementSheet sheet;
    sheet.Columns = 3;
    sheet.Rows << QStringList{QStringLiteral("货币资金"), QStringLiteral("1"), QStringLiteral("2500")};
    TRoundingBalance balance(sheet);
    balance.Scale(3, [](int col) { return col == 3; });
    EXPECT_EQ(sheet.Rows[0], (QStringList{QStringLiteral("货币资金"), QStringLiteral("1"), QStringLiteral("2.50")}));
}

// Statements whose rounded total no longer equals the sum of its rounded items; after the
// balance the total's pair holds, and no item moved by more than one unit of the scale.
TEST(RoundingBalance, BrokenTotalsAreBalancedBack)
{
    const struct {
        const char *name;
        QStringList amounts;   // items, then their total last
        int places;
        QStringList balanced;
    } cases[] = {
        {"three equal items rounded down", {"334.00", "334.00", "334.00", "1002.00"}, 3, {"0.34", "0.33", "0.33", "1.00"}},
        {"items rounded up: the smallest exact moves",
         {"1236.00", "1237.00", "2473.00"}, 3, {"1.23", "1.24", "2.47"}},
        {"two cents to move", {"1004.00", "1004.00", "1004.00", "1004.00", "4016.00"}, 3,
         {"1.01", "1.01", "1.00", "1.00", "4.02"}},
        {"already agreeing", {"1000.00", "2000.00", "3000.00"}, 3, {"1.00", "2.00", "3.00"}},
        {"thousands of yuan shown in ten-thousands", {"12345.67", "23456.78", "35802.45"}, 4, {"1.23", "2.35", "3.58"}},
    };
    for (const auto &c : cases) {
        TStatementSheet sheet = column(c.amounts);
        const int items = int(c.amounts.size()) - 1;
        QString sum = QStringLiteral("=A1");
        for (int r = 2; r <= items; ++r)
            sum += QStringLiteral("+A%1").arg(r);
        TRoundingBalance balance(sheet);
        balance.Run(TStatementFormula(), c.places, {QStringLiteral("A%1").arg(items + 1), sum}, anyColumn);
        EXPECT_EQ(shown(sheet), c.balanced) << c.name;
        EXPECT_NEAR(cellSum(sheet, 1, items), sheet.ReadAmount(sheet.CellText(1, items + 1)), 0.00001) << c.name;
        for (int r = 1; r <= items; ++r) {
            double exact = c.amounts[r - 1].toDouble();
            for (int p = 0; p < c.places; ++p)
                exact /= 10;
            EXPECT_LE(std::abs(sheet.ReadAmount(sheet.CellText(1, r)) - exact), 0.01 + 1e-9) << c.name << " row " << r;
        }
    }
}

TEST(RoundingBalance, CentsLeftWhenTheRightSideRunsOutOfCells)
{
    // Only the first item was rounded down, so one cent moves; the rest stays unbalanced.
    TStatementSheet sheet = column({QStringLiteral("1004.00"), QStringLiteral("1000.00"), QStringLiteral("4016.00")});
    TRoundingBalance balance(sheet);
    balance.Run(TStatementFormula(), 3, {QStringLiteral("A3"), QStringLiteral("A1+A2")}, anyColumn);
    EXPECT_EQ(shown(sheet), (QStringList{QStringLiteral("1.01"), QStringLiteral("1.00"), QStringLiteral("4.02")}));
}

TEST(RoundingBalance, NothingWithoutPlacesAndAnEmptyRightSideCountsZero)
{
    TStatementSheet sheet = column({QStringLiteral("1234.56")});
    TRoundingBalance balance(sheet);
    balance.Run(TStatementFormula(), 0, {QStringLiteral("A1"), QStringLiteral("A1")}, anyColumn);
    EXPECT_EQ(sheet.CellText(1, 1), QStringLiteral("1234.56"));
    balance.Run(TStatementFormula(), 3, {QStringLiteral("A1"), QString()}, anyColumn);
    EXPECT_EQ(sheet.CellText(1, 1), QStringLiteral("1.23"));   // no cell on the right to move
}

TEST(RoundingBalance, CellReferencesOfAFormula)
{
    EXPECT_EQ(TRoundingBalance::FormulaCellRefs(QStringLiteral("=c3+D12-sum(A)+b7")),
              (QList<QPoint>{QPoint(3, 3), QPoint(4, 12), QPoint(2, 7)}));
}
