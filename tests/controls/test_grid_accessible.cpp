// The grid as Qt's accessibility sees it: a table whose cells carry the shown texts, whose
// header cells carry the captions, and whose current and selected rows are told.
#include "stringgrid_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <gtest/gtest.h>

namespace {

class GridAccessible : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetOptions(grid.Options() | goRowSelect);
        ShowBareGrid(grid, 4, 4, {500, 200});
        SetUpColumns(grid, {{"Code", "科目编码", dpString}, {"Name", "科目名称", dpString}, {"Sum", "借方|金额", dpCurrency},
                            {"Memo", "备注", dpString}});
        grid.GridCols()[3]->DataType = ftFloat;
        Fill(grid, {{"1001", "库存现金", "1250.5", "甲"}, {"1002", "银行存款", "98000", "乙"}, {"1012", "其他货币资金", "", "丙"}});
        grid.HideCol(4);   // 备注 goes out of sight
        table = QAccessible::queryAccessibleInterface(&grid);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
    }
    QString Text(int row, int column) const
    {
        QAccessibleInterface *cell = table->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    }

    TStringExGrid grid;
    QAccessibleInterface *table = nullptr;
};

} // namespace

TEST_F(GridAccessible, CellsHeadersAndSizesAreTheShownOnes)
{
    QAccessibleTableInterface *t = table->tableInterface();
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 4);   // the row-number column and three shown ones
    EXPECT_EQ(Text(0, 1), QStringLiteral("1001"));
    EXPECT_EQ(Text(2, 2), QStringLiteral("其他货币资金"));
    EXPECT_EQ(Text(0, 3), grid.FormatNumberText(3, QStringLiteral("1250.5")).trimmed());
    EXPECT_NE(Text(0, 3), QString());
    EXPECT_EQ(t->cellAt(3, 0), nullptr);
    EXPECT_EQ(t->cellAt(0, 4), nullptr);   // the hidden column is no cell

    QAccessibleTableCellInterface *cell = t->cellAt(1, 2)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 1);
    EXPECT_EQ(cell->columnIndex(), 2);
    const QList<QAccessibleInterface *> headers = cell->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("科目名称"));
    EXPECT_EQ(t->columnDescription(3), QStringLiteral("借方 金额"));

    // Children are the header row, then the rows; each cell is one interface.
    EXPECT_EQ(table->childCount(), 4 * 4);
    EXPECT_EQ(table->child(4 + 4 + 2), t->cellAt(1, 2));
    EXPECT_EQ(table->indexOfChild(t->cellAt(1, 2)), 10);
    // A point inside a cell finds that cell.
    const QRect r = t->cellAt(2, 1)->rect();
    EXPECT_EQ(table->childAt(r.center().x(), r.center().y()), t->cellAt(2, 1));
}

TEST_F(GridAccessible, CurrentRowIsFocusedAndSelected)
{
    QAccessibleTableInterface *t = table->tableInterface();
    grid.FocusCell(2, 2, true);
    EXPECT_EQ(t->selectedRows(), QList<int>{1});
    EXPECT_TRUE(t->isRowSelected(1));
    EXPECT_FALSE(t->isRowSelected(0));
    // The current cell (a row grid keeps its current column) is the focus child.
    ASSERT_NE(table->focusChild(), nullptr);
    EXPECT_EQ(table->focusChild(), t->cellAt(1, grid.Col()));
    EXPECT_TRUE(t->cellAt(1, 0)->state().selected);
    EXPECT_FALSE(t->cellAt(0, 0)->state().selected);
    EXPECT_EQ(t->selectedCellCount(), 4);

    // A screen reader's row choice moves the grid.
    ASSERT_TRUE(t->selectRow(2));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_FALSE(t->selectRow(7));
}
