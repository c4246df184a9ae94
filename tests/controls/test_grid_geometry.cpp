// Sizes, geometry, scrolling, hidden, locked and fixed columns, cells and number texts.
#include "stringgrid_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// A grid of `cols` columns (ColIndex = position) on a viewport of a known size.
std::unique_ptr<TStringExGrid> MakeGrid(int cols, int rows, QSize viewport = {400, 200})
{
    // ShowBareGrid gives the grid its column and row counts and the viewport size that the pixel
    // expectations rely on.
    auto g = std::make_unique<TStringExGrid>();
    ShowBareGrid(*g, cols, rows, viewport);
    return g;
}

// The same, with the columns named "c0", "c1", ... by position.
std::unique_ptr<TStringExGrid> MakeNamedGrid(int cols, int rows, QSize viewport = {400, 200})
{
    auto g = MakeGrid(cols, rows, viewport);
    for (int i = 0; i < cols; ++i)
        g->GridCols()[i]->ColName = QStringLiteral("c%1").arg(i);
    return g;
}

// Lists the column names by position, so a test can see where each column moved.
QStringList Order(const TStringExGrid &g)
{
    QStringList names;
    for (int i = 0; i < g.GridCols().Count(); ++i)
        names << g.GridCols()[i]->ColName;
    return names;
}

// Returns the message of an EGridError, or an empty string when fn throws nothing. Other exception
// types are not caught here.
QString ErrorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EGridError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
} // namespace

TEST(GridGeometry, NewGridDefaults)
{
    TStringExGrid g;
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.DefaultRowHeight(), 18);
    EXPECT_EQ(g.GridCols().Count(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
}

TEST(GridGeometry, InvalidSizesFailAndLeaveTheGrid)
{
    auto g = MakeGrid(3, 5);
    // Only 0 or 1 fixed rows are accepted.
    EXPECT_EQ(ErrorOf([&] { g->SetFixedRows(2); }), QStringLiteral("固定行数暂时只支持 0 或 1 ！"));
    // Three columns have indexes 0..2, so index 3 is out of range.
    EXPECT_EQ(ErrorOf([&] { g->SetColWidths(3, 10); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(ErrorOf([&] { g->SetColWidths(-1, 10); }), QStringLiteral("Grid index out of range"));
    // Three fixed columns would leave no scrolling column.
    EXPECT_EQ(ErrorOf([&] { g->SetFixedCols(3); }),
              QStringLiteral("Fixed column count must be less than column count"));
    // The failed calls left the fixed counts unchanged.
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->FixedCols(), 1);

    g->SetFixedRows(0);
    g->SetRowCount(1);
    // A single row cannot be both fixed and the only row.
    EXPECT_EQ(ErrorOf([&] { g->SetFixedRows(1); }), QStringLiteral("Fixed row count must be less than row count"));
}

TEST(GridGeometry, RowCountZeroKeepsOneRowAndDropsTheFixedRow)
{
    auto g = MakeGrid(3, 5);
    // A count of 0 is raised to one row, and the fixed row is dropped so that a non-fixed row
    // remains.
    g->SetRowCount(0);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->FixedRows(), 0);
    EXPECT_EQ(g->Row(), 0);
}

TEST(GridGeometry, ColCountShrinksAndGrowsColumnObjects)
{
    auto g = MakeGrid(5, 5);
    g->SetColWidths(1, 30);
    g->SetColWidths(2, 40);
    // Shrinking keeps the widths of the surviving columns.
    g->SetColCount(3);
    EXPECT_EQ(g->GridCols().Count(), 3);
    EXPECT_EQ(g->ColWidths(1), 30);
    EXPECT_EQ(g->ColWidths(2), 40);
    g->SetColCount(5);
    ASSERT_EQ(g->GridCols().Count(), 5);
    // New column objects are named GridCol plus their position.
    EXPECT_EQ(g->GridCols()[3]->ColName, QStringLiteral("GridCol3"));
    EXPECT_EQ(g->GridCols()[4]->ColName, QStringLiteral("GridCol4"));
    EXPECT_EQ(g->GridCols()[4]->DataWidth(), 6);
    EXPECT_EQ(g->GridCols()[4]->ColIndex, 4);
}

TEST(GridGeometry, CellRectanglesAndHitTests)
{
    auto g = MakeGrid(10, 20);
    g->SetColWidths(2, 100);
    g->SetRowHeights(3, 30);
    // Each cell is followed by its one-pixel line.
    EXPECT_EQ(g->CellRect(0, 0), QRect(0, 0, 64, 18));
    // Each column step is 64 + 1 = 65 and each row step is 18 + 1 = 19. Column 2 starts at 130 and
    // row 3 at 57. With 100 and 30, column 3 starts at 231 and row 4 at 88.
    EXPECT_EQ(g->CellRect(1, 1), QRect(65, 19, 64, 18));
    EXPECT_EQ(g->CellRect(2, 3), QRect(130, 57, 100, 30));
    EXPECT_EQ(g->CellRect(3, 4), QRect(231, 88, 64, 18));
    EXPECT_EQ(g->MouseCoord(130, 57), (TGridCoord{2, 3}));
    // Column 2 covers x 130..229 and row 3 covers y 57..86.
    EXPECT_EQ(g->MouseCoord(229, 86), (TGridCoord{2, 3}));
    EXPECT_EQ(g->MouseCoord(230, 87), (TGridCoord{2, 3}));  // the line belongs to the cell before it
    EXPECT_EQ(g->MouseCoord(231, 88), (TGridCoord{3, 4}));
    // The last column ends at 231 + 6 × 65 + 64 = 685, so x 2000 hits no cell.
    EXPECT_EQ(g->MouseCoord(2000, 30), (TGridCoord{-1, -1}));

    // Scrolled: the fixed column stays, LeftCol follows it.
    g->SetLeftCol(3);
    // Row 5 is now drawn right under the header at y 19, and column 3 right after the fixed column
    // at x 65.
    g->SetTopRow(5);
    EXPECT_EQ(g->CellRect(0, 5), QRect(0, 19, 64, 18));
    EXPECT_EQ(g->CellRect(3, 5), QRect(65, 19, 64, 18));
    // Columns and rows scrolled away before LeftCol/TopRow have empty rectangles.
    EXPECT_TRUE(g->CellRect(2, 5).isEmpty());
    EXPECT_TRUE(g->CellRect(3, 4).isEmpty());
    EXPECT_EQ(g->MouseCoord(70, 20), (TGridCoord{3, 5}));
}

TEST(GridGeometry, VisibleCountsAndLargestTopLeft)
{
    // 400 x 200: header 19, then 9 full rows of 19 (171) and a partial one.
    auto g = MakeGrid(10, 100);
    // (200 - 19) / 19 = 9 full rows, because the tenth would end at 209.
    EXPECT_EQ(g->VisibleRowCount(), 9);
    EXPECT_EQ(g->VisibleColCount(), 5);  // 65 + 5 * 65 = 390 <= 401
    // The top row can go up to RowCount minus the rows that fit: 100 - 9 = 91. Columns work the
    // same way: 10 - 5 = 5.
    EXPECT_EQ(g->MaxTopLeft().Y, 100 - 9);
    EXPECT_EQ(g->MaxTopLeft().X, 10 - 5);
    // A too-large top row is clamped to 91.
    g->SetTopRow(1000);
    EXPECT_EQ(g->TopRow(), 91);
    g->SetTopRow(1);
    // Focusing the last cell scrolls as far as allowed on both axes.
    g->FocusCell(9, 99, true);
    EXPECT_EQ(g->TopRow(), 91);
    EXPECT_EQ(g->LeftCol(), 5);
}

TEST(GridGeometry, FooterShortensTheDataArea)
{
    auto g = MakeGrid(3, 100);
    const int rowsWithout = g->VisibleRowCount();
    g->SetDrawFooter(true);
    // 200 - 30 + 4 = 174 becomes the bottom of the data area.
    EXPECT_EQ(g->FooterTop(), 200 - 30 + 4);
    // (174 - 19) / 19 = 8 full rows.
    EXPECT_EQ(g->VisibleRowCount(), 8);
    EXPECT_LT(g->VisibleRowCount(), rowsWithout);
}

TEST(GridGeometry, CurrentRowStopsAtTheLastRow)
{
    auto g = MakeGrid(3, 10);
    // Ten rows have indexes 0..9, so both 10 and 11 are refused.
    EXPECT_EQ(ErrorOf([&] { g->MoveCurrent(1, 10, true, true); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(ErrorOf([&] { g->MoveCurrent(1, 11, true, true); }), QStringLiteral("Grid index out of range"));
    g->MoveCurrent(1, 9, true, true);
    EXPECT_EQ(g->Row(), 9);
    g->SetRowCount(5);  // the current row follows a shrinking grid
    EXPECT_EQ(g->Row(), 4);
}

TEST(GridGeometry, HiddenColumnsStandAtTheEnd)
{
    auto g = MakeNamedGrid(6, 5);
    // The hidden column goes to the last position with width -1, and its old width is saved in
    // KeptWidth.
    g->HideCol(2);
    EXPECT_EQ(Order(*g), QStringList({"c0", "c1", "c3", "c4", "c5", "c2"}));
    EXPECT_EQ(g->ColWidths(5), -1);
    EXPECT_EQ(g->GridCols()[5]->KeptWidth, 64);
    EXPECT_TRUE(g->CellRect(5, 1).isEmpty());
    // Four visible columns of 65 come before position 4: 4 × 65 = 260.
    EXPECT_EQ(g->CellRect(4, 1).left(), 65 * 4);
    // ColCountV counts only the visible columns.
    EXPECT_EQ(g->ColCountV(), 5);

    g->HideCol(5);  // already hidden
    g->HideCol(0);  // fixed
    EXPECT_EQ(Order(*g), QStringList({"c0", "c1", "c3", "c4", "c5", "c2"}));

    // A visible column cannot pass the hidden ones.
    g->MoveColumn(1, 5, false);
    EXPECT_EQ(Order(*g), QStringList({"c0", "c3", "c4", "c5", "c1", "c2"}));

    g->ShowCol(5);  // ColIndex 2 goes back to position 2
    EXPECT_EQ(g->GridCols()[2]->ColName, QStringLiteral("c2"));
    EXPECT_GT(g->ColWidths(2), 0);  // fitted to its (empty) contents
}

TEST(GridGeometry, DefaultColWidthShowsHiddenColumnsAgain)
{
    auto g = MakeGrid(4, 5);
    g->HideCol(1);
    // Resetting the default width gives every column, hidden ones included, the new width, so c1
    // at position 3 shows again.
    g->SetDefaultColWidth(80);
    EXPECT_EQ(g->ColWidths(3), 80);
    EXPECT_EQ(g->CellRect(3, 1).width(), 80);
}

TEST(GridGeometry, LockedColumnsFollowHorizontalScrolling)
{
    auto g = MakeNamedGrid(10, 5, {300, 200});
    g->LockCols(1);
    EXPECT_EQ(g->LockedColCount(), 1);
    // The columns scrolled past move in front of the locked block, so the locked c1 stays at
    // LeftCol and is drawn at x 65.
    g->SetLeftCol(2);
    EXPECT_EQ(g->LeftCol(), 2);
    EXPECT_EQ(g->GridCols()[1]->ColName, QStringLiteral("c2"));
    EXPECT_EQ(g->GridCols()[2]->ColName, QStringLiteral("c1"));  // still the first scrolling column
    EXPECT_EQ(g->CellRect(2, 1).left(), 65);

    // Moves into or out of the locked block are refused.
    g->MoveColumn(5, 2, false);
    EXPECT_EQ(g->GridCols()[2]->ColName, QStringLiteral("c1"));

    auto two = MakeNamedGrid(10, 5, {300, 200});
    two->LockCols(2);
    two->SetLeftCol(2);
    two->SetLeftCol(3);
    // Scrolling one column further moves c4 in front of the locked pair c1 and c2.
    EXPECT_EQ(Order(*two).mid(0, 6), QStringList({"c0", "c3", "c4", "c1", "c2", "c5"}));
    EXPECT_EQ(two->LeftCol(), 3);
    two->SetLeftCol(2);
    // Scrolling back moves c4 behind the locked pair again.
    EXPECT_EQ(Order(*two).mid(0, 6), QStringList({"c0", "c3", "c1", "c2", "c4", "c5"}));

    g->LockCols(9);  // would lock everything
    EXPECT_EQ(g->LockedColCount(), 1);
}

TEST(GridGeometry, FixAndUnfixColumns)
{
    auto g = MakeNamedGrid(6, 5);
    // Fixing moves c3 to just after the fixed columns and raises the fixed count.
    g->FixColumn(3);
    EXPECT_EQ(g->FixedCols(), 2);
    EXPECT_EQ(Order(*g), QStringList({"c0", "c3", "c1", "c2", "c4", "c5"}));
    // Unfixing leaves c3 in place as the first scrolling column.
    g->UnfixColumn(1);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->GridCols()[1]->ColName, QStringLiteral("c3"));
    g->FixColumn(0);  // already fixed
    EXPECT_EQ(g->FixedCols(), 1);
}

TEST(GridGeometry, MovingWithBandsRegroupsTopLines)
{
    auto g = MakeGrid(6, 5);
    // The text before | names a band. 借方金额 groups c1, c2 and c5.
    const char *captions[] = {"", "借方金额|出纳账", "借方金额|会计账", "贷方金额|出纳账", "摘要", "借方金额|差额"};
    for (int i = 0; i < 6; ++i) {
        g->GridCols()[i]->SetCaption(QString::fromUtf8(captions[i]));
        g->GridCols()[i]->ColName = QStringLiteral("c%1").arg(i);
    }
    // Moving 摘要 to the front pulls nothing; the 借方金额 band pulls its third member left.
    g->MoveColumn(4, 1, true);
    // Moving c4 to position 1 gives c0 c4 c1 c2 c3 c5. The band regrouping then pulls c5 in front
    // of c3.
    EXPECT_EQ(Order(*g), QStringList({"c0", "c4", "c1", "c2", "c5", "c3"}));

    // Plain move splits the band; a move that keeps bands joins it again.
    g->MoveColumn(5, 3, false);
    EXPECT_EQ(Order(*g), QStringList({"c0", "c4", "c1", "c3", "c2", "c5"}));
    // Moving c4 to the end with bands kept reunites c1, c2 and c5, and c3 ends up in front of
    // them.
    g->MoveColumn(1, 5, true);
    EXPECT_EQ(Order(*g), QStringList({"c0", "c3", "c1", "c2", "c5", "c4"}));
}

TEST(GridGeometry, CellsFollowTheirColumnIndex)
{
    auto g = MakeGrid(4, 1000000);
    g->SetCells(2, 999999, QStringLiteral("末行"));
    g->SetCells(1, 5, QStringLiteral("a"));
    g->MoveColumn(1, 3, false);
    // Cells addresses a column by its ColIndex, GetCellAt by its position. After the move,
    // ColIndex 1 sits at position 3.
    EXPECT_EQ(g->Cells(1, 5), QStringLiteral("a"));
    EXPECT_EQ(g->GetCellAt(3, 5), QStringLiteral("a"));
    EXPECT_EQ(g->Cells(2, 999999), QStringLiteral("末行"));
    EXPECT_EQ(g->Cells(3, 7), QString());
    g->SetCells(1, 5, QString());
    EXPECT_EQ(g->Cells(1, 5), QString());

    // Header row: the lower caption line; writing beyond the columns grows them.
    g->SetCellAt(5, 0, QStringLiteral("借方|金额"));
    EXPECT_EQ(g->ColCount(), 6);
    // Only the text after | is returned.
    EXPECT_EQ(g->GetCellAt(5, 0), QStringLiteral("金额"));

    // Rows cut off by a smaller RowCount read empty, also when the count grows again.
    g->SetRowCount(10);
    g->SetRowCount(1000000);
    // Shrinking the row count discarded row 999999, so growing again does not bring the text back.
    EXPECT_EQ(g->Cells(2, 999999), QString());

    // No column has ColIndex 42. A data row then reads empty, while the header row raises an
    // error.
    EXPECT_EQ(ErrorOf([&] { g->SetCells(42, 3, QStringLiteral("x")); }),
              QStringLiteral("List index out of bounds (-1)"));
    EXPECT_EQ(g->Cells(42, 3), QString());
    EXPECT_FALSE(ErrorOf([&] { g->Cells(42, 0); }).isEmpty());
}

TEST(GridGeometry, RowMovesCarryCellsColoursAndMarks)
{
    auto g = MakeGrid(3, 10);
    g->SetCells(1, 2, QStringLiteral("two"));
    g->SetRowColor(2, Qt::red);
    g->SetRowSelected(2, true);
    // Moving the row carries its text, colour and selection mark along to the new row.
    g->MoveRow(2, 6);
    EXPECT_EQ(g->Cells(1, 6), QStringLiteral("two"));
    EXPECT_EQ(g->RowColor(6), QColor(Qt::red));
    EXPECT_TRUE(g->RowSelected(6));
    EXPECT_FALSE(g->RowSelected(2));
    // The vacated row falls back to the grid colour.
    EXPECT_EQ(g->RowColor(2), g->Color());
}

TEST(GridGeometry, LeavingADateCellNormalisesIt)
{
    auto g = MakeGrid(3, 5);
    g->GridCols()[1]->SetDataTypePro(dpDate);
    g->GridCols()[2]->SetDataTypePro(dpDateTime);
    // Each case writes a cell, then moves focus into it and out again so that the leave step runs.
    struct Case { int col; QString in, out; };
    const Case cases[] = {
        {1, QStringLiteral("2026-1-5"), QStringLiteral("2026-01-05")},
        {1, QStringLiteral("2026/12/14"), QStringLiteral("2026-12-14")},
        {1, QStringLiteral("不是日期"), QString()},
        {1, QString(), QString()},
        {2, QStringLiteral("2026-3-4 5:06:07"), QStringLiteral("2026-03-04 05:06:07")},
    };
    for (const Case &c : cases) {
        g->SetCells(c.col, 1, c.in);
        g->FocusCell(c.col, 1, true);
        g->FocusCell(c.col, 2, true);
        // Unparsable text and empty text both end up empty.
        EXPECT_EQ(g->Cells(c.col, 1), c.out) << c.in.toStdString();
    }
}

TEST(GridNumbers, DisplayFormOfNumericTexts)
{
    auto g = MakeGrid(3, 5);
    TGridCol *money = g->GridCols()[1];
    money->SetDataTypePro(dpCurrency);
    TGridCol *dec = g->GridCols()[2];
    dec->SetDataTypePro(dpDecimal);
    dec->SetDataDec(8);
    struct Case { int col; QString in, out; };
    const Case cases[] = {
        {1, QStringLiteral("12.500"), QStringLiteral("12.5")},
        {1, QStringLiteral("1 234.5"), QStringLiteral("1234.5")},
        {1, QStringLiteral("-12.5"), QStringLiteral("-12.5")},
        {1, QStringLiteral("2.675"), QStringLiteral("2.68")},   // half away from zero
        {1, QStringLiteral("-2.675"), QStringLiteral("-2.68")},
        {1, QStringLiteral("100-20"), QStringLiteral("0")},     // read whole: no number
        {1, QStringLiteral("abc"), QStringLiteral("0")},
        {1, QStringLiteral("  "), QStringLiteral("  ")},
        {1, QStringLiteral("1E2"), QStringLiteral("100")},
        {1, QStringLiteral("1E"), QString()},
        {2, QStringLiteral("1E-8"), QStringLiteral("0.00000001")},  // small exponents kept
        {2, QStringLiteral("-3.5E-7"), QStringLiteral("-0.00000035")},
        {0, QStringLiteral("12.500"), QStringLiteral("12.500")},  // not numeric
    };
    for (const Case &c : cases)
        EXPECT_EQ(g->FormatNumberText(c.col, c.in), c.out) << c.in.toStdString();

    g->SetFixedRadixPoint(true);
    // With a fixed radix point the currency keeps two decimals.
    EXPECT_EQ(g->FormatNumberText(1, QStringLiteral("12.500")), QStringLiteral("12.50"));
    g->SetFixedRadixPoint(false);
    g->SetFixTotalDecimal(true);
    // With FixTotalDecimal set, a whole number also shows two decimals.
    EXPECT_EQ(g->FormatNumberText(1, QStringLiteral("7")), QStringLiteral("7.00"));
}

TEST(GridNumbers, FooterSumsAddShownValues)
{
    auto g = MakeGrid(4, 6);
    g->GridCols()[1]->SetDataTypePro(dpCurrency);
    g->GridCols()[2]->SetDataTypePro(dpPrice);
    g->GridCols()[3]->SetDataTypePro(dpCurrency);
    for (int r = 1; r <= 3; ++r) {
        g->SetCells(1, r, QStringLiteral("1.005"));  // shown as 1.01
        g->SetCells(2, r, QStringLiteral("2"));
    }
    g->SetCells(1, 4, QStringLiteral("x"));
    // Each 1.005 is added as its shown 1.01, so 3 × 1.01 = 3.03. The x cell adds nothing.
    EXPECT_EQ(g->ColumnSumText(1), QStringLiteral("3.03"));
    EXPECT_EQ(g->ColumnSumText(2), QString());  // prices are not summed
    EXPECT_EQ(g->ColumnSumText(3), QString());  // nothing written
    g->SetCells(1, 5, QStringLiteral("-0.03"));
    // 3.03 - 0.03 = 3.00, shown without trailing zeros.
    EXPECT_EQ(g->ColumnSumText(1), QStringLiteral("3"));
    g->GridCols()[1]->FixColSumValue = true;
    g->GridCols()[1]->ColSumValue = QStringLiteral("固定");
    // A fixed sum value replaces the computed total.
    EXPECT_EQ(g->ColumnSumText(1), QStringLiteral("固定"));
}

TEST(GridGeometry, ScrollBarsFollowTheTopLeftCell)
{
    auto g = MakeGrid(20, 100);
    g->SetScrollBars(ssBoth);
    QApplication::processEvents();
    QScrollBar *v = g->verticalScrollBar(), *h = g->horizontalScrollBar();
    // The scroll bar counts from the first scrolling row, so its value is TopRow - 1 and its
    // maximum is 91 - 1 = 90.
    EXPECT_EQ(v->maximum(), g->MaxTopLeft().Y - 1);
    EXPECT_EQ(h->maximum(), g->MaxTopLeft().X - 1);
    g->SetTopRow(10);
    EXPECT_EQ(v->value(), 9);
    // A value of 20 gives top row 21. A horizontal value of 3 gives left column 4.
    v->setValue(20);
    EXPECT_EQ(g->TopRow(), 21);
    h->setValue(3);
    EXPECT_EQ(g->LeftCol(), 4);
    EXPECT_EQ(g->CellRect(4, 21).topLeft(), QPoint(65, 19));
}

TEST(GridGeometry, HiddenColumnNeverBecomesCurrent)
{
    auto g = MakeGrid(5, 5);
    bool asked = false;
    g->OnSelectCell = [&](int, int, bool &) { asked = true; };
    g->HideCol(2);
    // Column 2 was hidden and moved to position 4. Focusing it is refused before OnSelectCell is
    // asked, so the current column stays 1.
    g->FocusCell(4, 2, true);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_FALSE(asked);
    g->OnSelectCell = [](int col, int, bool &can) { can = col != 3; };
    // The handler refuses column 3, so the current column still stays 1.
    g->FocusCell(3, 2, true);
    EXPECT_EQ(g->Col(), 1);
    g->FocusCell(2, 2, true);
    EXPECT_EQ(g->Col(), 2);
}
