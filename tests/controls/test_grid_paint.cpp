// Painting rendered into an image of a known size and checked at fixed pixels.
#include "stringgrid_fixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QColor kGrey(128, 128, 128);

class GridPaint : public ::testing::Test {
protected:
    void SetUp() override { ShowBareGrid(grid, 6, 10); }
    QImage Render()
    {
        QImage img(grid.viewport()->size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        grid.viewport()->render(&img);
        return img;
    }
    static QColor At(const QImage &img, int x, int y) { return img.pixelColor(x, y); }
    // Dark (text) pixels inside a rectangle.
    static int DarkPixels(const QImage &img, const QRect &r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += img.pixelColor(x, y).lightness() < 110;
        return n;
    }
    QColor Highlight() const { return grid.palette().color(QPalette::Highlight); }

    TStringExGrid grid;
};
} // namespace

TEST_F(GridPaint, LinesOfFixedAndDataCells)
{
    const QImage img = Render();
    EXPECT_EQ(At(img, 64, 30), kGrey);                   // after the fixed column
    EXPECT_EQ(At(img, 30, 37), kGrey);                   // between fixed cells
    EXPECT_EQ(At(img, 129, 30), QColor(192, 192, 192));  // between data cells
    EXPECT_EQ(At(img, 160, 37), QColor(192, 192, 192));
    grid.SetOptions(grid.Options() & ~goVertLine);
    grid.SetLineColor(QColor(0, 0, 255));
    const QImage noVert = Render();
    EXPECT_NE(At(noVert, 129, 30), QColor(0, 0, 255));
    EXPECT_EQ(At(noVert, 160, 37), QColor(0, 0, 255));
}

TEST_F(GridPaint, CellBackgrounds)
{
    grid.SetRowColor(4, Qt::yellow);
    grid.SetRowSelected(6, true);
    grid.SetColColor(3, Qt::cyan);
    grid.SetBKColor(QColor(10, 20, 30));
    const QImage img = Render();
    const auto mid = [&](int col, int row) { return At(img, grid.CellRect(col, row).center().x(), grid.CellRect(col, row).center().y()); };
    EXPECT_EQ(mid(1, 1), Highlight());                // the current cell is selected
    EXPECT_EQ(mid(2, 2), grid.ZebraColor());           // even rows are shaded
    EXPECT_EQ(mid(2, 3), grid.Color());
    EXPECT_EQ(mid(2, 4), QColor(Qt::yellow));          // a row colour is never shaded
    EXPECT_EQ(mid(3, 3), QColor(Qt::cyan));
    EXPECT_EQ(mid(3, 2), grid.ZebraColor());           // shading comes before the column colour
    EXPECT_EQ(mid(2, 6), Highlight());                 // marked row
    EXPECT_EQ(mid(0, 2), grid.FixedColor());
    EXPECT_EQ(At(img, 395, 50), QColor(10, 20, 30));   // right of the last column
    EXPECT_EQ(At(img, 100, 195), QColor(10, 20, 30));  // below the last row

    grid.SetDrawZebra(false);
    const QImage plain = Render();
    EXPECT_EQ(At(plain, grid.CellRect(2, 2).center().x(), grid.CellRect(2, 2).center().y()), grid.Color());
}

TEST_F(GridPaint, AnInvalidColourPaintsTheWindowBackgroundNotBlack)
{
    grid.SetDrawZebra(false);
    grid.SetColor(QColor());
    grid.SetRowColor(3, Qt::yellow);
    grid.SetRowColor(3, QColor());   // cleared: the grid's colour again
    grid.SetRowColor(4, QColor());
    grid.SetCells(2, 3, QStringLiteral("销售一部"));
    const QImage img = Render();
    const QColor window = grid.palette().color(QPalette::Base);
    for (int row : {3, 4, 5}) {
        const QRect cell = grid.CellRect(2, row);
        EXPECT_EQ(At(img, cell.right() - 3, cell.center().y()), window) << row;
    }
    EXPECT_GT(DarkPixels(img, grid.CellRect(2, 3)), 0);   // the text stands on it
}

TEST_F(GridPaint, ACutTextEndsInAnEllipsisAndShowsWholeAsATooltip)
{
    const QString name = QStringLiteral("其他货币资金——外埠存款");
    grid.SetCells(2, 3, name);
    grid.SetCells(2, 4, QStringLiteral("现金"));
    const QRect cell = grid.CellRect(2, 3);
    const QFontMetrics fm(grid.font());
    ASSERT_GT(fm.horizontalAdvance(name), cell.width());
    // The painted cell matches the elided text drawn alone.
    const QImage img = Render();
    QImage expected(cell.size(), QImage::Format_RGB32);
    expected.fill(img.pixelColor(cell.right() - 1, cell.bottom() - 1));
    {
        QPainter p(&expected);
        p.setFont(grid.font());
        p.setPen(grid.palette().color(QPalette::Text));
        p.drawText(QPoint(2, (grid.RowHeights(3) - fm.height()) / 2 + 2 + fm.ascent()),
                   fm.elidedText(name, Qt::ElideRight, cell.width() - 3));
    }
    EXPECT_EQ(img.copy(cell), expected);

    const auto tipAt = [&](const QRect &r) {
        QHelpEvent help(QEvent::ToolTip, r.center(), grid.viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(cell), name);
    tipAt(grid.CellRect(2, 4));   // a text that fits has no tooltip
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_F(GridPaint, SelectionOfARange)
{
    grid.SetReadOnly(true);
    grid.FocusCell(1, 1, true);
    grid.MoveAnchor(TGridCoord{3, 2});
    const QImage img = Render();
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(At(img, grid.CellRect(c, r).center().x(), grid.CellRect(c, r).center().y()), Highlight())
                << c << "," << r;
    EXPECT_NE(At(img, grid.CellRect(4, 1).center().x(), grid.CellRect(4, 1).center().y()), Highlight());
    EXPECT_NE(At(img, grid.CellRect(1, 3).center().x(), grid.CellRect(1, 3).center().y()), Highlight());
}

TEST_F(GridPaint, HeaderBandsJoinNeighboursWithTheSameTopLine)
{
    grid.GridCols()[1]->SetCaption(QStringLiteral("借方金额|出纳账"));
    grid.GridCols()[2]->SetCaption(QStringLiteral("借方金额|会计账"));
    grid.GridCols()[3]->SetCaption(QStringLiteral("贷方金额|出纳账"));
    const QColor header = grid.HeaderColor();
    // Top height 9: the band cell spans y 0..8 over columns 1 and 2 (x 65..193).
    const QImage img = Render();
    EXPECT_EQ(At(img, 129, 8), kGrey);      // band bottom runs across the gap between the columns
    EXPECT_EQ(At(img, 129, 4), header);     // inside the band
    EXPECT_EQ(At(img, 193, 4), kGrey);      // band right side
    EXPECT_EQ(At(img, 128, 14), kGrey);     // right side of the bottom cell of column 1
    EXPECT_EQ(At(img, 100, 10), Qt::white); // top of that bottom cell
    EXPECT_EQ(At(img, 227, 8), header);     // column 3 alone: one full-height cell
    EXPECT_EQ(At(img, 258, 8), kGrey);
    EXPECT_GT(DarkPixels(img, QRect(66, 1, 126, 7)), 0);   // "借方金额" is written in the band
    EXPECT_GT(DarkPixels(img, QRect(196, 1, 62, 16)), 0);

    grid.MoveColumn(3, 2, false);  // splits the band
    const QImage split = Render();
    EXPECT_EQ(At(split, 129, 8), header);
    EXPECT_EQ(At(split, 97, 8), header);
}

TEST_F(GridPaint, HeaderFrameThickness)
{
    grid.GridCols()[1]->SetCaption(QStringLiteral("摘要"));
    grid.SetCtl3DThickNess(0);
    const QImage flat = Render();
    EXPECT_EQ(At(flat, 100, 18), kGrey);  // a frame one pixel outside the cell
    EXPECT_EQ(At(flat, 64, 9), kGrey);
    EXPECT_EQ(At(flat, 100, 0), grid.HeaderColor());

    grid.SetCtl3DThickNess(2);
    const QImage deep = Render();
    EXPECT_EQ(At(deep, 128, 9), QColor(Qt::black));  // outer shadow
    EXPECT_EQ(At(deep, 100, 17), QColor(Qt::black));
    EXPECT_EQ(At(deep, 127, 9), kGrey);              // inner shadow
    EXPECT_EQ(At(deep, 100, 0), QColor(Qt::white));
    EXPECT_EQ(grid.Ctl3DThickNess(), 2);
    grid.SetCtl3DThickNess(4);  // refused
    EXPECT_EQ(grid.Ctl3DThickNess(), 2);
}

TEST_F(GridPaint, FooterCellsSumsAndCaption)
{
    grid.SetDrawFooter(true);
    grid.GridCols()[2]->SetDataTypePro(dpCurrency);
    grid.GridCols()[2]->SetControlType(ctDefault);
    grid.SetCells(2, 1, QStringLiteral("1000.25"));
    grid.SetCells(2, 2, QStringLiteral("2000"));
    const QImage img = Render();
    const int top = 200 - 30;
    EXPECT_EQ(At(img, 160, 190), grid.FooterColor());
    EXPECT_EQ(At(img, 160, top - 1), kGrey);       // line above the footer cell
    EXPECT_EQ(At(img, 194, 185), kGrey);            // line right of it
    EXPECT_EQ(At(img, 30, 190), grid.FixedColor());
    EXPECT_EQ(At(img, 30, top), QColor(Qt::white)); // raised fixed cell
    EXPECT_EQ(At(img, 0, 185), QColor(Qt::white));
    EXPECT_EQ(grid.ColumnSumText(2), QStringLiteral("3000.25"));
    // "合  计" under column 1, the sum right-aligned under column 2.
    EXPECT_GT(DarkPixels(img, QRect(66, top + 2, 62, 25)), 0);
    EXPECT_GT(DarkPixels(img, QRect(160, top + 2, 32, 25)), 0);
    EXPECT_EQ(DarkPixels(img, QRect(131, top + 2, 8, 25)), 0);
}

TEST_F(GridPaint, NumbersAreRoundedOnScreenOnly)
{
    TGridCol *money = grid.GridCols()[2];
    money->SetDataTypePro(dpCurrency);
    grid.SetCells(2, 3, QStringLiteral("1234.567"));
    grid.SetCells(2, 4, QStringLiteral("0.00"));
    grid.FocusCell(2, 3, true);
    const QImage img = Render();
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("1234.567"));  // the cell keeps its value
    EXPECT_EQ(grid.Cells(2, 4), QStringLiteral("0.00"));
    EXPECT_EQ(money->CurValue, QStringLiteral("1234.57"));   // what the current cell shows
    const QRect r4 = grid.CellRect(2, 4);
    EXPECT_EQ(DarkPixels(img, r4.adjusted(1, 1, -1, -1)), 0);  // zero shows nothing
    money->ShowZero = true;
    EXPECT_GT(DarkPixels(Render(), r4.adjusted(1, 1, -1, -1)), 0);

    // Right-aligned: text near the right edge, none at the left.
    grid.FocusCell(1, 1, true);
    const QImage moved = Render();
    const QRect r3 = grid.CellRect(2, 3);
    EXPECT_GT(DarkPixels(moved, QRect(r3.right() - 20, r3.top(), 18, r3.height())), 0);
    EXPECT_EQ(DarkPixels(moved, QRect(r3.left(), r3.top(), 8, r3.height())), 0);
}

TEST_F(GridPaint, CheckCellsAndMoneyCells)
{
    TGridCol *check = grid.GridCols()[3];
    check->SetControlType(ctCheck);
    grid.SetCells(3, 2, QStringLiteral("T"));
    grid.SetCells(3, 3, QStringLiteral("true"));
    TGridCol *money = grid.GridCols()[4];
    money->SetControlType(ctCurrency);
    money->Alignment = taLeftJustify;
    grid.SetCells(4, 3, QStringLiteral("12.34"));
    const QImage img = Render();
    const QRect ticked = grid.CellRect(3, 2), unticked = grid.CellRect(3, 3);
    EXPECT_GT(DarkPixels(img, ticked), DarkPixels(img, unticked));  // "true" is not ticked

    // Ledger money: the red rule between units and decimals lies inside the cell.
    const QRect m = grid.CellRect(4, 3);
    int red = 0;
    for (int x = m.left(); x <= m.right(); ++x)
        red += At(img, x, m.center().y()) == QColor(255, 0, 0);
    EXPECT_GT(red, 0);
    grid.CurrencyStyle()->SetDrawCurrency(false);
    const QImage plain = Render();
    int redPlain = 0;
    for (int x = m.left(); x <= m.right(); ++x)
        redPlain += At(plain, x, m.center().y()) == QColor(255, 0, 0);
    EXPECT_EQ(redPlain, 0);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        Count += e->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(GridPaint, FixedDecimalSwitchesRepaintWithTheirDecimals)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.CurrencyStyle()->SetDrawCurrency(false);
    grid.GridCols()[1]->SetDataTypePro(dpQuantity);
    grid.GridCols()[2]->SetDataTypePro(dpPrice);
    grid.GridCols()[3]->SetDataTypePro(dpCurrency);
    grid.GridCols()[4]->SetDataTypePro(dpDecimal);  // four decimals of its own
    grid.GridCols()[4]->SetControlType(ctCurrency);
    for (int col = 1; col <= 3; ++col)
        grid.GridCols()[col]->SetDataDec(2);
    struct Switch {
        int col;
        void (TCustomExGrid::*set)(bool);
        bool (TCustomExGrid::*get)() const;
    };
    const Switch switches[] = {
        {1, &TCustomExGrid::SetFixQuantityDecimal, &TCustomExGrid::FixQuantityDecimal},
        {2, &TCustomExGrid::SetFixPriceDecimal, &TCustomExGrid::FixPriceDecimal},
        {3, &TCustomExGrid::SetFixTotalDecimal, &TCustomExGrid::FixTotalDecimal},
        {4, &TCustomExGrid::SetFixTotal2Decimal, &TCustomExGrid::FixTotal2Decimal},
    };
    PaintCounter painted;
    grid.viewport()->installEventFilter(&painted);
    for (const Switch &s : switches) {
        SCOPED_TRACE(s.col);
        EXPECT_EQ(grid.FormatNumberText(s.col, QStringLiteral("7")), QStringLiteral("7"));
        grid.viewport()->repaint();   // paints what is pending now, so that only the switch's repaint counts
        painted.Count = 0;
        (grid.*s.set)(true);
        EXPECT_TRUE((grid.*s.get)());
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.Count > 0; }, 1000));
        EXPECT_EQ(grid.FormatNumberText(s.col, QStringLiteral("7")), QStringLiteral("7.00"));
        (grid.*s.set)(false);
        EXPECT_FALSE((grid.*s.get)());
    }
}

TEST_F(GridPaint, LockMarkAndLockedColumnStayOnScreen)
{
    grid.SetShowLock(true);
    grid.LockCols(1);
    const QImage img = Render();
    // Mark at the top right of the last locked column: x = 65 + 64 - 3.
    EXPECT_EQ(At(img, 129, 3), grid.palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(At(img, 126, 2), QColor(Qt::black));
}
