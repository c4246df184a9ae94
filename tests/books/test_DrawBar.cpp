// The bar-graph painter on chart grids of its own: the two-digit scale values, the grid
// lines that the toggle takes away, bars too short to draw, and a negative month hanging
// below the zero level.

#include "StringExGrid.h"
#include "uDrawBar.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A chart grid of one or two series (red, blue) over the months given.
std::unique_ptr<TStringExGrid> ChartGrid(const QList<QStringList> &months)
{
    auto grid = std::make_unique<TStringExGrid>();
    const int series = months.isEmpty() ? 1 : int(months[0].size()) - 1;
    grid->SetColCount(series + 1);
    grid->SetRowCount(int(months.size()) + 2);
    grid->SetCells(1, 0, QStringLiteral("借方金额"));
    grid->SetCells(2, 0, QStringLiteral("贷方金额"));
    grid->SetRowCells(1, {QString(), QString::number(255), QString::number(0xFF0000)});
    for (int r = 0; r < months.size(); ++r)
        grid->SetRowCells(r + 2, months[r]);
    return grid;
}

int PixelsOf(const QImage &image, const QColor &color, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color ? 1 : 0;
    return n;
}

TEST(DrawBar, TwoDigitScaleValues)
{
    const struct {
        double value, scaled;
    } cases[] = {{12345, 13000}, {50, 51}, {195, 200}, {990, 1000}, {0.0345, 0.035}, {7, 7}, {1.5e20, 1.6e20}, {99, 100}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TfrmDraw::TwoDigitScale(c.value), c.scaled) << c.value;
    auto grid = ChartGrid({{"01", "120", "-1234"}, {"02", "x", "80"}, {"03", "", "5"}});
    EXPECT_DOUBLE_EQ(TfrmDraw::NiceMax(*grid), 130);
    EXPECT_DOUBLE_EQ(TfrmDraw::NiceMin(*grid), -1300);
    auto positive = ChartGrid({{"01", "3", "4"}});
    EXPECT_DOUBLE_EQ(TfrmDraw::NiceMin(*positive), 0);
}

TEST(DrawBar, GridLinesFollowTheToggleAndAllZeroMonthsDrawNoBars)
{
    auto grid = ChartGrid({{"01", "0", "0"}, {"02", "0", "0"}});
    TfrmDraw painter(*grid, QStringLiteral("会计科目比较"));
    const QSize size(800, 600);
    painter.PaintGraph(size);
    EXPECT_DOUBLE_EQ(painter.ScaleMin, 0);
    EXPECT_DOUBLE_EQ(painter.ScaleMax, 1);
    const QRect plot(82, 42, 800 - 120 - 84, 600 - 50 - 44);
    EXPECT_EQ(PixelsOf(painter.Picture, Qt::red, plot), 0);
    EXPECT_EQ(PixelsOf(painter.Picture, Qt::blue, plot), 0);
    EXPECT_GT(PixelsOf(painter.Picture, QColor(128, 128, 128), plot), 100);
    painter.btnGrid->setChecked(false);
    EXPECT_FALSE(painter.ShowGridLines);
    EXPECT_EQ(painter.Picture.size(), size);
    EXPECT_EQ(PixelsOf(painter.Picture, QColor(128, 128, 128), plot), 0);
}

TEST(DrawBar, ANegativeMonthHangsBelowZeroAndTinyBarsAreLeftOut)
{
    // Month 1: a debit of 1000 and a credit too small to reach two pixels; month 2: a
    // negative debit.
    auto grid = ChartGrid({{"01", "1000", "0.5"}, {"02", "-500", ""}});
    TfrmDraw painter(*grid, QStringLiteral("会计科目比较"));
    painter.btnGrid->setChecked(false);
    painter.PaintGraph(QSize(800, 600));
    EXPECT_DOUBLE_EQ(painter.ScaleMax, 1100);
    EXPECT_DOUBLE_EQ(painter.ScaleMin, -510);
    const double scale = (600 - 90) / (1100.0 + 510);
    const int zeroY = 600 - 50 - int(std::nearbyint(510 * scale));
    const int slot = (800 - 200) / 2;
    const QRect firstSlot(80, 40, slot, 600 - 90), secondSlot(80 + slot, 40, slot, 600 - 90);
    // Red bars: month 1 above the zero level, month 2 below it.
    const QRect above(firstSlot.left(), 40, slot, zeroY - 41), below(secondSlot.left(), zeroY + 1, slot, 600 - 50 - zeroY - 2);
    EXPECT_GT(PixelsOf(painter.Picture, Qt::red, above), 1000);
    EXPECT_EQ(PixelsOf(painter.Picture, Qt::red, QRect(secondSlot.left(), 41, slot, zeroY - 42)), 0);
    EXPECT_GT(PixelsOf(painter.Picture, Qt::red, below), 500);
    // The credit of 0.5 is under two pixels: no blue in the plot.
    EXPECT_EQ(PixelsOf(painter.Picture, Qt::blue, QRect(81, 41, 800 - 120 - 82, 600 - 92)), 0);
}

} // namespace
