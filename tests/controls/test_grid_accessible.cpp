// The grids as Qt's accessibility sees them: tables whose cells carry the shown texts, whose
// header cells carry the captions, and whose current and selected rows are told.
#include "stringgrid_fixture.h"

#include "DecimalLiteral.h"
#include "VoucherGrid.h"
#include "uMessageForm.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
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

// The voucher grid is a table of its lines: 摘要, 会计科目, 借方金额 and 贷方金额, the current
// cell focused and selected, the lines below the visible eight out of sight.
TEST(VoucherGridAccessible, LinesAreRowsOfTheFourColumns)
{
    TMessageFormScript quiet;
    TVNAccountGrid grid;
    grid.SetRowCount(10);
    grid.SetAbstract(1, QStringLiteral("收到货款"));
    grid.SetSubject(1, QStringLiteral("库存现金"));
    grid.SetDebit(1, 1250.5_d);
    grid.SetSubject(2, QStringLiteral("主营业务收入"));
    grid.SetLend(2, 1250.5_d);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.GoToCell(2, 2);

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface *t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(t->rowCount(), 10);
    EXPECT_EQ(t->columnCount(), 4);
    const auto text = [t](int row, int column) {
        QAccessibleInterface *cell = t->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(text(0, 0), QStringLiteral("收到货款"));
    EXPECT_EQ(text(0, 1), QStringLiteral("库存现金"));
    EXPECT_EQ(text(0, 2), QStringLiteral("1250.50"));
    EXPECT_EQ(text(0, 3), QString());
    EXPECT_EQ(text(1, 3), QStringLiteral("1250.50"));
    EXPECT_EQ(t->cellAt(10, 0), nullptr);
    EXPECT_EQ(t->columnDescription(0), QStringLiteral("摘要"));
    EXPECT_EQ(t->columnDescription(1), QStringLiteral("会计科目"));
    const QList<QAccessibleInterface *> headers = t->cellAt(1, 2)->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("借方金额"));

    // The current cell is the focus child, the only one selected.
    EXPECT_EQ(table->focusChild(), t->cellAt(1, 1));
    EXPECT_TRUE(t->cellAt(1, 1)->state().focused);
    EXPECT_TRUE(t->cellAt(1, 1)->state().selected);
    EXPECT_FALSE(t->cellAt(0, 1)->state().selected);
    EXPECT_EQ(t->selectedRows(), QList<int>{1});

    // A point in a visible cell finds it; the ninth line is out of sight.
    const QRect r = t->cellAt(0, 2)->rect();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(table->childAt(r.center().x(), r.center().y()), t->cellAt(0, 2));
    EXPECT_TRUE(t->cellAt(8, 0)->state().invisible);
    EXPECT_FALSE(t->cellAt(7, 0)->state().invisible);

    // A screen reader's row choice moves the current line.
    ASSERT_TRUE(t->selectRow(0));
    EXPECT_EQ(grid.Row(), 1);
}
