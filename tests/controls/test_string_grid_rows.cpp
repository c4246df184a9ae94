// Rows of the string grid: insert, delete, clear, locate, row views, the companion grid
// and the header popup.
#include "stringgrid_fixture.h"

#include <QMenu>

namespace {
// Each test starts from a two-column grid with Code and Name, filled with codes 1 to 9 and names
// 名1 to 名9 under the header row.
class StringGridRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpColumns(grid, {{"Code", "编码", dpString}, {"Name", "名称", dpString}});
        QList<QStringList> rows;
        for (int i = 1; i <= 9; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("名%1").arg(i)};
        Fill(grid, rows);  // 10 rows: the header and 1..9
    }
    TStringExGrid grid;
};
} // namespace

TEST_F(StringGridRows, InsertRowAppendsOrShiftsAndBecomesCurrent)
{
    // Both 0 and -1 append: from 10 rows, the grid grows to 11, and the new empty row 10 becomes
    // current.
    for (int at : {0, -1}) {
        const int before = grid.RowCount();
        ASSERT_TRUE(grid.InsertRow(at));
        EXPECT_EQ(grid.RowCount(), before + 1);
        EXPECT_EQ(grid.Row(), before);
        EXPECT_EQ(grid.GetCellAt(1, before), "");
    }
    TStringExGrid ten;
    SetUpColumns(ten, {{"Code", "编码", dpString}});
    Fill(ten, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}});
    // Inserting at 3 moves codes 3 to 9 down one row and leaves an empty row 3, which becomes
    // current.
    ASSERT_TRUE(ten.InsertRow(3));
    EXPECT_EQ(Column(ten, 1), (QStringList{"1", "2", "", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(ten.Row(), 3);
}

TEST_F(StringGridRows, RefusedAddOrDeleteChangesNothing)
{
    // Each handler refuses by setting can to false, so neither the count nor row 2's text changes.
    grid.OnRowAdding = [](int, bool &can) { can = false; };
    grid.OnRowDeleting = [](int, bool &can) { can = false; };
    EXPECT_FALSE(grid.InsertRow(2));
    EXPECT_FALSE(grid.DeleteRow(2));
    EXPECT_EQ(grid.RowCount(), 10);
    EXPECT_EQ(grid.GetCellAt(1, 2), "2");
}

TEST_F(StringGridRows, DeleteRowMovesCurrentAndCarriesLooks)
{
    grid.SetRowColor(5, Qt::red);
    grid.SetRow(4);
    // Deleting row 4 moves code 5 and its red colour up to row 4, and row 5 falls back to the grid
    // colour.
    ASSERT_TRUE(grid.DeleteRow(4));
    EXPECT_EQ(grid.RowCount(), 9);
    EXPECT_EQ(Column(grid, 1), (QStringList{"1", "2", "3", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.GetCellAt(1, 4), "5");          // the row that followed
    EXPECT_EQ(grid.RowColor(4), QColor(Qt::red));  // its colour came with it
    EXPECT_EQ(grid.RowColor(5), grid.Color());

    grid.SetRow(8);
    ASSERT_TRUE(grid.DeleteRow(8));
    EXPECT_EQ(grid.Row(), 7);  // the last row went: the one before it
    // The header row and an index equal to RowCount are both refused.
    EXPECT_FALSE(grid.DeleteRow(0));
    EXPECT_FALSE(grid.DeleteRow(grid.RowCount()));
}

TEST_F(StringGridRows, TwoRowGridKeepsItsRowCleared)
{
    TStringExGrid small;
    Fill(small, {{"x"}});
    ASSERT_EQ(small.RowCount(), 2);
    // The only data row cannot be deleted; the row stays, but its text is cleared.
    EXPECT_FALSE(small.DeleteRow(1));
    EXPECT_EQ(small.RowCount(), 2);
    EXPECT_EQ(small.GetCellAt(1, 1), "");
}

TEST_F(StringGridRows, ClearRowOfHeaderResetsColumnsAndClearGridKeepsRowZero)
{
    grid.GridCols()[2]->SetDataTypePro(dpCurrency);
    // ClearRow(0) resets each column's name and caption, and its data type to dpString.
    grid.ClearRow(0);
    EXPECT_EQ(grid.GridCols()[1]->ColName, "");
    EXPECT_EQ(grid.GridCols()[1]->Caption(), "");
    EXPECT_EQ(grid.GridCols()[2]->DataTypePro(), dpString);

    TStringExGrid plain;
    plain.SetFixedRows(0);
    plain.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        plain.SetCellAt(1, r, QStringLiteral("r%1").arg(r));
    plain.SetRowColor(2, Qt::blue);
    // With no fixed rows, ClearGrid still keeps row 0's text. It empties the other rows and resets
    // their colours, without changing the row count.
    plain.ClearGrid();
    EXPECT_EQ(plain.GetCellAt(1, 0), "r0");
    EXPECT_EQ(plain.GetCellAt(1, 2), "");
    EXPECT_EQ(plain.RowColor(2), plain.Color());
    EXPECT_EQ(plain.RowCount(), 4);
}

TEST_F(StringGridRows, WholeRowWriteIsByColIndexAndReplacesTheRow)
{
    // After the move, Cells reads by position and GetCellAt by ColIndex. SetRowCells takes its
    // list in ColIndex order and blanks any cell the list leaves empty.
    grid.MoveColumn(1, 2, false);   // ColIndex 1 now shows at position 2
    grid.SetRowCells(3, {"3", "", "名字"});
    EXPECT_EQ(grid.Cells(0, 3), "3");
    EXPECT_EQ(grid.Cells(1, 3), "");     // the old text went with the rest of the row
    EXPECT_EQ(grid.Cells(2, 3), "名字");
    EXPECT_EQ(grid.GetCellAt(1, 3), "名字");
    EXPECT_EQ(grid.Cells(2, 4), "名4");   // other rows stay
    grid.SetRowCells(3, {});
    EXPECT_EQ(grid.Rows(3).ToList(), QStringList({"", "", ""}));
    // Writing the header row throws, and so does a list longer than the column count.
    EXPECT_THROW(grid.SetRowCells(0, {"x"}), EGridError);
    EXPECT_THROW(grid.SetRowCells(5, {"", "", "", "no such column"}), EGridError);
}

TEST_F(StringGridRows, LocateRowMatchesWholeTextCaseSensitively)
{
    grid.SetCellAt(2, 3, "abc");
    EXPECT_EQ(grid.LocateRow(2, "abc"), 3);
    EXPECT_EQ(grid.LocateRow(2, "ab"), -1);
    EXPECT_EQ(grid.LocateRow(2, "ABC"), -1);
    EXPECT_EQ(grid.LocateRow(1, "7"), 7);
}

TEST_F(StringGridRows, RowViewReadsWritesAndRefusesInsertAndDelete)
{
    TStringExGridStrings &row = grid.Rows(4);
    EXPECT_EQ(&row, &grid.Rows(4));
    EXPECT_EQ(row.Count(), grid.ColCount());
    EXPECT_EQ(row.Get(0), "");
    // Add writes the first empty cell and returns its index. Once all three cells hold text, Add
    // returns -1.
    EXPECT_EQ(row.Add("first"), 0);
    EXPECT_EQ(row.Add("none"), -1);  // every cell now holds a text
    EXPECT_THROW(row.Insert(0, "x"), EGridError);
    EXPECT_THROW(row.Delete(0), EGridError);
    row.Assign({"a", "b", "c", "d", "e"});
    // Assign keeps only as many texts as there are columns, 3 of the 5 given.
    EXPECT_EQ(grid.Rows(4).ToList(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid.Rows(0).Get(1), "编码");  // the header row shows the captions
    row.Clear();
    EXPECT_EQ(grid.GetCellAt(2, 4), "");
    EXPECT_EQ(grid.Cols(1).Get(6), "6");
}

TEST_F(StringGridRows, CompanionGridFollowsRowsMovesAndDeletions)
{
    // The companion grid is hidden, has 10 columns and a Tag of 99, and matches the row count.
    grid.SetCreateLinkGrid(true);
    TStringExGrid *link = grid.LinkGrid();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->objectName(), "LinkGrid");
    EXPECT_FALSE(link->isVisible());
    EXPECT_EQ(link->ColCount(), 10);
    EXPECT_EQ(link->property("Tag").toInt(), 99);
    EXPECT_EQ(link->RowCount(), grid.RowCount());
    for (int r = 1; r < grid.RowCount(); ++r)
        link->SetCellAt(0, r, QStringLiteral("id%1").arg(r));

    // Each companion row starts with "id" plus the row's code. After a move, a delete and an
    // insert, it must still follow its code, and the inserted row is empty in both grids.
    grid.MoveRow(2, 6);
    grid.DeleteRow(1);
    grid.InsertRow(2);
    ASSERT_EQ(link->RowCount(), grid.RowCount());
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString code = grid.GetCellAt(1, r);
        EXPECT_EQ(link->GetCellAt(0, r), code.isEmpty() ? QString() : "id" + code) << r;
    }
    grid.ClearRow(3);
    EXPECT_EQ(link->GetCellAt(0, 3), "");

    grid.SetCreateLinkGrid(false);
    EXPECT_EQ(grid.LinkGrid(), nullptr);
    TStringExGrid other;
    // Linking the grid to itself is refused. Linking another grid works and turns CreateLinkGrid
    // off.
    grid.SetLinkGrid(&grid);
    EXPECT_EQ(grid.LinkGrid(), nullptr);  // never itself
    grid.SetLinkGrid(&other);
    EXPECT_EQ(grid.LinkGrid(), &other);
    EXPECT_FALSE(grid.CreateLinkGrid());
}

TEST_F(StringGridRows, HeaderMenuOffersFindFilterAndExports)
{
    QMenu *menu = grid.HeaderPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "FHeaderMenu");
    QStringList names;
    for (QAction *a : menu->findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            names << a->objectName() + "=" + a->text();
    for (const char *want : {"HMenuItem1=查  找", "HMenuItem2=过  滤", "HSubMenuItem1=导  出",
                             "HMenuItem3=导出到EXCEL", "HMenuItem4=导出到Word", "HMenuItem5=导出到HTML"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(want))) << want;

    // A refused click runs nothing (the filter would otherwise open its dialog).
    QString asked;
    // The handler records which action was clicked and refuses it, so the filter never starts.
    grid.OnClickMenuEvent = [&](QAction *item, bool &can) { asked = item->objectName(); can = false; };
    menu->findChild<QAction *>("HMenuItem2")->trigger();
    EXPECT_EQ(asked, "HMenuItem2");
    EXPECT_FALSE(grid.Filtered());

    // With the header menu switched off, HeaderPopupMenu returns null.
    grid.SetCanHeaderMenu(false);
    EXPECT_EQ(grid.HeaderPopupMenu(), nullptr);
}
