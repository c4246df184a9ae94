// Column fitting to captions and contents, and column set-up from arrays.
#include "stringgrid_fixture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {
std::unique_ptr<TStringExGrid> MakeGrid(int cols, int rows, int width)
{
    auto g = std::make_unique<TStringExGrid>();
    ShowBareGrid(*g, cols, rows, {width, 200});
    return g;
}
} // namespace

TEST(GridFitting, WidthFollowsTheWiderOfCaptionAndContents)
{
    auto g = MakeGrid(4, 5, 600);
    const QFontMetrics fm(g->font());
    const int a = fm.horizontalAdvance(QLatin1Char('A'));

    // Caption: the part after "|", then the longer side of ";" (the later one on a tie).
    g->GridCols()[1]->SetCaption(QStringLiteral("借方金额|出纳账;合计数"));
    g->SetCells(1, 2, QStringLiteral("ab"));
    g->AutoSizeCol(1);
    EXPECT_EQ(g->ColWidths(1), fm.horizontalAdvance(QStringLiteral("合计数")) + 8);

    // Contents: the longest text plus 2, in widths of "A".
    g->GridCols()[2]->SetCaption(QStringLiteral("码"));
    g->SetCells(2, 3, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    g->AutoSizeCol(2);
    EXPECT_EQ(g->ColWidths(2), 22 * a - 3);

    // Number columns count the integer digits, the decimals and 4.
    TGridCol *num = g->GridCols()[3];
    num->SetDataTypePro(dpCurrency);
    num->DataType = ftFloat;
    num->SetCaption(QStringLiteral("额"));
    g->SetCells(3, 1, QStringLiteral("1234567.891"));
    g->AutoSizeCol(3);
    EXPECT_EQ(g->ColWidths(3), (7 + 2 + 4) * a - 3);

    // A hidden column keeps its width.
    g->HideCol(1);
    g->AutoSizeCol(3);
    EXPECT_EQ(g->ColWidths(3), -1);
}

TEST(GridFitting, AutoFitSharesSpareWidthAmongTextColumns)
{
    auto g = MakeGrid(6, 5, 700);
    g->GridCols()[1]->SetCaption(QStringLiteral("摘要"));
    g->GridCols()[2]->SetDataTypePro(dpCurrency);
    g->GridCols()[2]->SetCaption(QStringLiteral("金额"));
    g->GridCols()[3]->SetDataTypePro(dpCode);
    g->GridCols()[3]->SetCaption(QStringLiteral("编码"));
    g->GridCols()[4]->IsSystemID = true;  // not fitted, but still widened
    g->GridCols()[5]->SetDataTypePro(dpDate);
    g->GridCols()[5]->SetControlType(ctDate);
    g->SetCells(1, 1, QStringLiteral("收到货款"));
    g->SetCells(3, 1, QStringLiteral("1001"));
    g->AutoSizeCol(1);
    g->AutoSizeCol(3);
    const int fit1 = g->ColWidths(1), fit3 = g->ColWidths(3), sys = g->ColWidths(4);

    g->AutoFitCols();
    const QFontMetrics fm(g->font());
    const int grow = g->ColWidths(1) - fit1;
    EXPECT_GT(grow, 0);
    EXPECT_EQ(g->ColWidths(3) - fit3, grow);
    EXPECT_EQ(g->ColWidths(4) - sys, grow);
    EXPECT_GE(g->ColWidths(2), fm.horizontalAdvance(QStringLiteral("12345678.00")));
    EXPECT_GE(g->ColWidths(5), fm.horizontalAdvance(QStringLiteral("2004-01-01")) + 20);
    // The columns now fill the grid: W - 2n - 2 + t < sum <= W - 2n - 2 + 2t (t = 3 text columns).
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += g->ColWidths(i);
    EXPECT_GT(sum, 700 - 12 - 2 + 3);
    EXPECT_LE(sum, 700 - 12 - 2 + 6);

    // A grid narrower than its columns only fits them.
    auto narrow = MakeGrid(4, 5, 150);
    narrow->SetColWidths(0, 200);
    narrow->AutoFitCols();
    const int fitted = narrow->ColWidths(1);
    narrow->AutoSizeCol(1);
    EXPECT_EQ(narrow->ColWidths(1), fitted);
}

TEST(GridFitting, InitColsSetsUpAndHidesColumns)
{
    auto g = MakeGrid(2, 5, 600);
    const bool ok = g->InitCols(5, {"", "Name", "Code", "Amount", "Memo"}, {"", "名称", "编码", "金额", "备注"},
                                {20, 120, 80, 90}, {0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 1});
    EXPECT_TRUE(ok);
    ASSERT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->ColWidths(0), 64);  // fixed positions are left alone
    EXPECT_EQ(g->GridCols()[1]->Caption(), QStringLiteral("名称"));
    EXPECT_EQ(g->ColWidths(1), 120);
    // "Code" was invisible: hidden at the end with its width kept.
    EXPECT_EQ(g->GridCols()[4]->ColName, QStringLiteral("Code"));
    EXPECT_EQ(g->ColWidths(4), -1);
    EXPECT_EQ(g->GridCols()[4]->KeptWidth, 80);
    EXPECT_TRUE(g->GridCols()[4]->IsSystemID);
    EXPECT_EQ(g->GridCols()[2]->ColName, QStringLiteral("Amount"));
    EXPECT_TRUE(g->GridCols()[2]->ReadOnly());
    EXPECT_FALSE(g->GridCols()[3]->ReadOnly());  // beyond the read-only array
    // Cells still follow ColIndex.
    g->SetCells(2, 1, QStringLiteral("C-01"));
    EXPECT_EQ(g->GetCellAt(4, 1), QStringLiteral("C-01"));
}
