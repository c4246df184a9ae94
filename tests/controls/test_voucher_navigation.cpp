// The voucher grid's current cell: Enter, Tab, Up and Down, appending a line, clicks,
// moves from code and the scroll bar, on a grid shown in an active window.

#include "voucher_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

namespace {

class VoucherNavigationTest : public VoucherGridTest {
protected:
    void SetUp() override
    {
        QObject::connect(&grid, &TVNAccountGrid::OnSelectCells, [this](QObject *sender, int row, int col) {
            EXPECT_EQ(sender, &grid);
            selected.append({row, col});
        });
        grid.show();
        grid.activateWindow();
        // The keyboard-focus checks need the window to be active before the first move.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.GoToCell(1, 1);
    }

    // A line that CheckRow accepts.
    void FillLine(int line, const Decimal &debit)
    {
        grid.SetSubject(line, "现金");
        grid.SetDebit(line, debit);
    }

    // The line edit inside the grid's in-place text editor, which serves the summary and subject
    // columns.
    QLineEdit *editor() const { return grid.InPlaceEditor()->Edit(); }
    std::pair<int, int> cell() const { return {grid.Row(), grid.Col()}; }
    // Where the keyboard is: the in-place editor, a money editor, or elsewhere.
    QWidget *focus() const { return QApplication::focusWidget(); }

    // Every (row, col) reported by OnSelectCells, in order.
    QList<std::pair<int, int>> selected;
};

using Cell = std::pair<int, int>;

} // namespace

// Enter walks columns 1 to 4. On the money columns, the in-place editor hides and the debit or
// credit editor takes the focus.
TEST_F(VoucherNavigationTest, EnterWalksTheLineAndStaysOnTheLastLine)
{
    EXPECT_FALSE(grid.InPlaceEditor()->isHidden());
    EXPECT_EQ(focus(), editor());
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(cell(), Cell(1, 2));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(cell(), Cell(1, 3));
    EXPECT_EQ(focus(), grid.DebitEdit(1));
    EXPECT_TRUE(grid.InPlaceEditor()->isHidden());
    QTest::keyClick(grid.DebitEdit(1), Qt::Key_Return);
    EXPECT_EQ(cell(), Cell(1, 4));
    EXPECT_EQ(focus(), grid.CreditEdit(1));
    QTest::keyClick(grid.CreditEdit(1), Qt::Key_Return);
    EXPECT_EQ(cell(), Cell(1, 1));  // the last line: back to its summary
    EXPECT_EQ(grid.RowCount(), 1);
    // Each move is reported exactly once through OnSelectCells.
    EXPECT_EQ(selected, (QList<Cell>{{1, 2}, {1, 3}, {1, 4}, {1, 1}}));
}

// Tab moves like Enter: from the credit to the next line's summary, then across that line.
TEST_F(VoucherNavigationTest, EnterAndTabOnTheCreditGoToTheNextLine)
{
    grid.SetRowCount(2);
    grid.SetCol(4);
    QTest::keyClick(grid.CreditEdit(1), Qt::Key_Tab);
    EXPECT_EQ(cell(), Cell(2, 1));
    EXPECT_EQ(focus(), editor());
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(cell(), Cell(2, 2));
    QTest::keyClick(editor(), Qt::Key_Tab);
    QTest::keyClick(grid.DebitEdit(2), Qt::Key_Tab);
    EXPECT_EQ(cell(), Cell(2, 4));
}

// Connecting OnEnterKeyDown hands Enter to the owner, so the grid no longer moves. The sender is
// whichever editor got the key, for Return and keypad Enter alike.
TEST_F(VoucherNavigationTest, OwnerTakesOverEnter)
{
    QList<QObject *> senders;
    QObject::connect(&grid, &TVNAccountGrid::OnEnterKeyDown, [&](QObject *s) { senders << s; });
    QTest::keyClick(editor(), Qt::Key_Return);
    grid.SetCol(3);
    QTest::keyClick(grid.DebitEdit(1), Qt::Key_Enter);
    EXPECT_EQ(senders, (QList<QObject *>{editor(), grid.DebitEdit(1)}));
    // Only SetCol moved the cell; neither Enter key did.
    EXPECT_EQ(cell(), Cell(1, 3));
}

// Leaving the in-place editor raises OnButtonEditExit with its text. Storing the abstract is left
// to the handler, which is why it calls SetAbstract.
TEST_F(VoucherNavigationTest, LeavingTheTextEditorHandsTheTextToTheOwner)
{
    QStringList exits;
    QObject::connect(&grid, &TVNAccountGrid::OnButtonEditExit, [&](QObject *s) {
        EXPECT_EQ(s, grid.InPlaceEditor());
        exits << grid.EditText();
        if (grid.Col() == 1)
            grid.SetAbstract(grid.Row(), grid.EditText());
    });
    editor()->insert("购买办公用品");  // typed through the input method
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(exits, QStringList{"购买办公用品"});
    EXPECT_EQ(grid.GetAbstract(1), "购买办公用品");
    EXPECT_EQ(grid.SummaryCellText(1), "购买办公用品");
    // The subject column edits the subject code, not the shown text.
    grid.SetSubjectCode(1, "6602");
    grid.SetSubject(1, "管理费用");
    grid.SetCol(1);
    // Leaving column 2 and coming back reloads the editor, which then holds the subject code
    // rather than the name.
    grid.SetCol(2);
    EXPECT_EQ(grid.EditText(), "6602");
}

// Down on the last line appends a line only when CheckRow accepts the current one, then puts the
// cell on the new line's summary.
TEST_F(VoucherNavigationTest, DownOnTheLastLineAppendsAValidLine)
{
    FillLine(1, 100_d);
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(cell(), Cell(2, 1));
    EXPECT_TRUE(grid.VisibleRowEnabled(2));
    EXPECT_EQ(focus(), editor());
    EXPECT_EQ(grid.CurrentVisibleRow(), 2);
    EXPECT_TRUE(Warnings().isEmpty());

    // The new line is empty: Down refuses it with the warning and stays.
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(cell(), Cell(2, 1));
    EXPECT_EQ(Warnings(), QStringList{RowInvalid});

    // Up goes back; Up on line 1 does nothing.
    QTest::keyClick(editor(), Qt::Key_Up);
    EXPECT_EQ(cell(), Cell(1, 1));
    QTest::keyClick(editor(), Qt::Key_Up);
    EXPECT_EQ(cell(), Cell(1, 1));
}

TEST_F(VoucherNavigationTest, DownFromAMoneyCellAppendsAndMovesToTheSummary)
{
    FillLine(1, 100_d);
    grid.SetCol(3);
    QTest::keyClick(grid.DebitEdit(1), Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(cell(), Cell(2, 1));
}

// A locked line is not checked and appends nothing, so no warning appears, and its text editor is
// read-only.
TEST_F(VoucherNavigationTest, LockedLineAppendsNothing)
{
    FillLine(1, 100_d);
    grid.SetRowEditable(1, false);
    grid.SetCol(2);
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_TRUE(Warnings().isEmpty());
    EXPECT_TRUE(editor()->isReadOnly());
}

TEST_F(VoucherNavigationTest, DownAndUpScrollPastTheEighthRow)
{
    grid.SetRowCount(10);
    for (int line = 1; line <= 10; ++line)
        grid.SetAbstract(line, QString::number(line));
    grid.SetCol(3);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(cell(), Cell(8, 3));
    EXPECT_EQ(grid.CurrentVisibleRow(), 8);
    // The eighth Down goes past the last visible row, so the view scrolls by one instead of the
    // focus moving down.
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(cell(), Cell(9, 3));
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.CurrentVisibleRow(), 8);
    EXPECT_EQ(focus(), grid.DebitEdit(8));
    EXPECT_EQ(grid.SummaryCellText(8), "9");
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(focus(), Qt::Key_Up);
    EXPECT_EQ(cell(), Cell(2, 3));
    EXPECT_EQ(grid.TopRow(), 2);
    // Up from the top visible row scrolls the view back by one.
    QTest::keyClick(focus(), Qt::Key_Up);
    EXPECT_EQ(cell(), Cell(1, 3));
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(grid.SummaryCellText(1), "1");
}

// In the foreign cell, Tab leaves the grid's cell unchanged for the form to handle, while Enter
// moves to the debit column.
TEST_F(VoucherNavigationTest, ForeignCellEnterGoesToTheDebitAndLeavesTabToTheForm)
{
    grid.SetOutMoney(true);
    grid.RebuildLayout();
    grid.SetOutKind(1, "USD");
    grid.GoToCell(1, 5);
    EXPECT_EQ(cell(), Cell(1, 5));
    TTovVoucherEdit *amount = grid.ForeignCell(1)->AmountEdit();
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(cell(), Cell(1, 5));
    // GoToCell puts the current cell back on the foreign cell before Enter.
    grid.GoToCell(1, 5);
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(cell(), Cell(1, 3));
}

// A click on a subject cell goes to column 2 of that line, loads the subject code into the
// in-place editor and moves the editor over the cell. A click on a row with no line is ignored.
TEST_F(VoucherNavigationTest, ClickOnASubjectCellEditsItsCode)
{
    grid.SetRowCount(3);
    grid.SetSubjectCode(3, "2202");
    grid.SetSubject(3, "应付账款");
    selected.clear();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.SubjectCellRect(3).center());
    EXPECT_EQ(cell(), Cell(3, 2));
    EXPECT_EQ(selected, (QList<Cell>{{3, 2}}));
    EXPECT_EQ(grid.EditText(), "2202");
    EXPECT_EQ(grid.InPlaceEditor()->geometry().topLeft(), grid.SubjectCellRect(3).topLeft());
    // A click on a row without a line does nothing.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.SummaryCellRect(5).center());
    EXPECT_EQ(cell(), Cell(3, 2));
}

TEST_F(VoucherNavigationTest, MovesFromCodeAndTheScrollBar)
{
    grid.SetRowCount(12);
    grid.SetRow(11);  // below the screen: current, but nothing scrolls or takes the focus
    EXPECT_EQ(grid.Row(), 11);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.SetCol(6);
    EXPECT_EQ(grid.Col(), 6);
    grid.SetCol(1);
    grid.SetRow(2);
    EXPECT_EQ(cell(), Cell(2, 1));
    EXPECT_EQ(grid.ScrollBar()->maximum(), 14);
    selected.clear();
    grid.ScrollBar()->setValue(14);  // dragged below the last line
    EXPECT_EQ(cell(), Cell(12, 1));
    EXPECT_EQ(grid.TopRow(), 5);
    EXPECT_EQ(selected.last(), Cell(12, 1));
    grid.ScrollBar()->setValue(3);
    EXPECT_EQ(cell(), Cell(3, 1));
    EXPECT_EQ(grid.TopRow(), 3);
}

// Each owner event fires once. The button and a double-click on the text both reach OnButtonClick,
// told apart by sender. The department label reaches OnDepClick, and a right click on the grid
// reaches OnMouseDown with its grid coordinates.
TEST_F(VoucherNavigationTest, ClicksReachTheOwnersEvents)
{
    QStringList events;
    QObject::connect(&grid, &TVNAccountGrid::OnButtonClick, [&](QObject *s) { events << (s == grid.InPlaceEditor() ? "button" : "text"); });
    QObject::connect(&grid, &TVNAccountGrid::OnDepClick, [&](QObject *s) { events << (s == grid.DetailLabel(17) ? "dep" : "?"); });
    QObject::connect(&grid, &TVNAccountGrid::OnMouseDown, [&](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        EXPECT_EQ(s, &grid);
        events << QStringLiteral("mouse %1 %2,%3").arg(b == Qt::RightButton ? "right" : "left").arg(x).arg(y);
    });
    grid.SetNewFormat(true);
    grid.InPlaceEditor()->Button()->click();
    QTest::mouseDClick(editor(), Qt::LeftButton);
    QTest::mouseClick(grid.DetailLabel(17), Qt::LeftButton);
    QTest::mouseClick(&grid, Qt::RightButton, {}, QPoint(100, 20));  // the summary caption
    EXPECT_EQ(events, (QStringList{"button", "text", "dep", "mouse right 100,20"}));
}
