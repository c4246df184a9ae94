// Keyboard and mouse on an offscreen grid, driven by QTest events.
#include "InplaceEdit.h"
#include "stringgrid_fixture.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Brings the protected SetHeaderPopupMenu into public view so the right-click test can install a
// menu.
class InputGrid : public TStringExGrid {
public:
    using TStringExGrid::SetHeaderPopupMenu;
};

class GridInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grid has 6 columns and 30 rows. Going by the expectations below, row 0 and column 0
        // are fixed, the first current cell is (1, 1) and the last is (5, 29).
        ShowBareGrid(grid, 6, 30);
        grid.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The int is cast to Qt::Key so tests can pass plain key codes, as OnKeyDown hands back
        // ints.
        QTest::keyClick(&grid, static_cast<Qt::Key>(key), mods);
    }
    QWidget *vp() { return grid.viewport(); }
    QPoint CenterOf(int col, int row) { return grid.CellRect(col, row).center(); }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Mouse events are built by hand so that the button that changed and the buttons held can
        // differ: a press reports left in both, a move reports no button with left held, and a
        // release reports left with nothing held.
        QMouseEvent e(type, QPointF(at), vp()->mapToGlobal(QPointF(at)), button, buttons, mods);
        QApplication::sendEvent(vp(), &e);
    }
    // Press, move and release with the left button.
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Only the double-click event is sent, with no press before it, so any OnMouseDown would have
    // to come from the double click itself.
    void DoubleClick(QPoint at) { Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton); }
    TGridCoord Cur() const { return TGridCoord{grid.Col(), grid.Row()}; }

    InputGrid grid;
};
} // namespace

TEST_F(GridInput, ArrowsMoveAndStopAtTheEdges)
{
    // Right then Down from (1, 1) reaches (2, 2). The two Left and two Up presses that follow
    // would reach (0, 0) if fixed cells could be current.
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(Cur(), (TGridCoord{2, 2}));
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));  // fixed cells are never current
    Key(Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End jumps to the last row and column, 29 and 5.
    EXPECT_EQ(Cur(), (TGridCoord{5, 29}));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 29);  // the last row, not one past it
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(GridInput, PagesAndCtrlScrolling)
{
    const int page = grid.VisibleRowCount();
    // PageDown moves both the current row and the top row by one page: from 1 to 1 + page.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid.Row(), 1 + page);
    EXPECT_EQ(grid.TopRow(), 1 + page);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.TopRow(), 1);

    Key(Qt::Key_Down, Qt::ControlModifier);  // scrolls one row, the current cell stays
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.Row(), 1);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(grid.TopRow(), 3);
    // Ctrl+PageDown moves the current row to the last visible row, 3 + page − 1, while the top row
    // stays at 3.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 3 + page - 1);
    EXPECT_EQ(grid.TopRow(), 3);
}

TEST_F(GridInput, TabWrapsOverHiddenColumns)
{
    // goTabs lets Tab move between cells. After the two HideCol calls the last visible column is
    // 3, so Tab from (3, 29) wraps to (1, 1) and Backtab wraps back. Two more Tabs go (1, 1) and
    // then (2, 1).
    grid.SetOptions(grid.Options() | goTabs);
    grid.HideCol(4);
    grid.HideCol(4);  // the old column 5 is now at 4: two hidden at the end
    grid.FocusCell(3, 29, true);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), (TGridCoord{1, 1}));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Cur(), (TGridCoord{3, 29}));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), (TGridCoord{2, 1}));
}

TEST_F(GridInput, ShiftExtendsTheSelectionOfAReadOnlyGrid)
{
    // The grid is read-only, so Shift+arrow widens the selection from the anchor (1, 1) to (2, 2)
    // instead of opening an editor; a plain Down collapses it to one row.
    grid.SetReadOnly(true);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    const TGridRect sel = grid.Selection();
    EXPECT_EQ(sel.Left, 1);
    EXPECT_EQ(sel.Top, 1);
    EXPECT_EQ(sel.Right, 2);
    EXPECT_EQ(sel.Bottom, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.Selection().Top, grid.Selection().Bottom);
}

TEST_F(GridInput, AutoNextSkipsReadOnlyColumns)
{
    // With AutoNext, Return from column 1 skips read-only columns 2 and 3 and lands on 4. Two more
    // Returns pass 5 and wrap to column 1 of row 2. Once column 1 is read-only too, the wrap from
    // (5, 2) lands on the first writable column of row 3, which is 4.
    grid.AutoNext = true;
    grid.GridCols()[2]->SetReadOnly(true);
    grid.GridCols()[3]->SetReadOnly(true);
    grid.FocusCell(1, 1, true);
    Key(Qt::Key_Return);
    EXPECT_EQ(Cur(), (TGridCoord{4, 1}));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    EXPECT_EQ(Cur(), (TGridCoord{1, 2}));  // past the last column: next row
    grid.GridCols()[1]->SetReadOnly(true);
    grid.FocusCell(5, 2, true);
    Key(Qt::Key_Return);
    EXPECT_EQ(Cur(), (TGridCoord{4, 3}));
}

TEST_F(GridInput, KeyboardEntryWithAutoNextOpensTheHiddenEditorFirst)
{
    // Typing opens the editor; Enter stores and moves on; the next Enter opens the
    // editor on the new cell instead of moving again.
    grid.AutoNext = true;
    grid.GridCols()[2]->SetReadOnly(true);
    grid.FocusCell(1, 1, true);
    auto typed = [](const char *keys) {
        // Keys go to whichever widget holds focus, the grid at first and the inplace editor once
        // it is shown.
        QWidget *to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClicks(to, QString::fromLatin1(keys));
    };
    auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    auto editorShown = [this] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); };

    // Typed keys open the editor at (1, 1). Enter stores "12" and skips read-only column 2 to
    // reach (3, 1).
    typed("12");
    ASSERT_TRUE(editorShown());
    enter();
    EXPECT_EQ(grid.GetCellAt(1, 1), "12");
    EXPECT_EQ(Cur(), (TGridCoord{3, 1}));  // over the read-only column
    EXPECT_FALSE(editorShown());

    enter();
    EXPECT_EQ(Cur(), (TGridCoord{3, 1}));
    EXPECT_TRUE(editorShown());
    EXPECT_TRUE(grid.EditorMode());
    typed("ab");
    enter();
    EXPECT_EQ(grid.GetCellAt(3, 1), "ab");
    EXPECT_EQ(Cur(), (TGridCoord{4, 1}));

    // The first Enter opens the editor on (4, 1) and the second moves to (5, 1) without typing.
    enter();
    enter();
    EXPECT_EQ(Cur(), (TGridCoord{5, 1}));
    enter();
    typed("x");
    enter();  // past the last column: the first writable column of the next row
    EXPECT_EQ(grid.GetCellAt(5, 1), "x");
    EXPECT_EQ(Cur(), (TGridCoord{1, 2}));
}

TEST_F(GridInput, TypedCharactersAreFilteredByKind)
{
    // Columns 1 to 4 get a kind and column 5 keeps none. KeyPress takes the character by
    // reference; a null QChar afterwards means the key was refused, and any other value is the
    // character to insert.
    grid.GridCols()[1]->SetDataTypePro(dpInteger);
    grid.GridCols()[2]->SetDataTypePro(dpCurrency);
    grid.GridCols()[3]->SetDataTypePro(dpCode);
    grid.GridCols()[4]->SetDataTypePro(dpDate);
    // Money drawing is off so that the currency column goes through the plain character filter.
    grid.CurrencyStyle()->SetDrawCurrency(false);
    struct Case { int col; QString cellText; QChar in, out; };
    // Integer takes digits and '-' but not letters. Currency takes '.' only while the cell has
    // none ("1.5" refuses a second), takes '+' and refuses ','. Code turns 'q' into 'Q', keeps '_'
    // and refuses '#'. Date takes '/' but not letters. Column 5 passes 'x' unchanged.
    const Case cases[] = {
        {1, {}, u'a', {}},          {1, {}, u'-', u'-'},      {1, {}, u'7', u'7'},
        {2, {}, u'.', u'.'},        {2, QStringLiteral("1.5"), u'.', {}},
        {2, {}, u',', {}},          {2, {}, u'+', u'+'},
        {3, {}, u'q', u'Q'},        {3, {}, u'_', u'_'},      {3, {}, u'#', {}},
        {4, {}, u'/', u'/'},        {4, {}, u'x', {}},
        {5, {}, u'x', u'x'},
    };
    for (const Case &c : cases) {
        grid.FocusCell(c.col, 1, true);
        // The cell text is set after focusing so that the filter sees it as the current cell's
        // text.
        grid.SetCellAt(c.col, 1, c.cellText);
        QChar key = c.in;
        grid.KeyPress(key);
        EXPECT_EQ(key, c.out) << "column " << c.col << " key " << QString(c.in).toStdString();
    }
    // With money drawing on, the money editor checks its own input.
    grid.CurrencyStyle()->SetDrawCurrency(true);
    // With drawing on and a ctCurrency control, ',' is no longer refused here.
    grid.GridCols()[2]->SetControlType(ctCurrency);
    grid.FocusCell(2, 1, true);
    QChar comma = u',';
    grid.KeyPress(comma);
    EXPECT_EQ(comma, QChar(u','));
}

TEST_F(GridInput, OnKeyDownCanSwallowAKey)
{
    int seen = 0;
    // The handler gets the key by reference; setting it to 0 drops it. Down is dropped and Right
    // still moves, so (1, 1) becomes (2, 1) while the handler ran twice.
    grid.OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        ++seen;
        if (key == Qt::Key_Down)
            key = 0;
    };
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(Cur(), (TGridCoord{2, 1}));
}

TEST_F(GridInput, ClicksMoveTheCurrentCellButNotOnTheFooter)
{
    int clicks = 0;
    QObject::connect(&grid, &TCustomExGrid::OnClick, [&] { ++clicks; });
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, CenterOf(3, 4));
    EXPECT_EQ(Cur(), (TGridCoord{3, 4}));
    EXPECT_GE(clicks, 1);

    grid.SetDrawFooter(true);
    // The footer takes the bottom strip of the viewport, so a click 10 pixels above the bottom
    // hits it and leaves the current cell at (3, 4).
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(100, vp()->height() - 10));
    EXPECT_EQ(Cur(), (TGridCoord{3, 4}));
}

TEST_F(GridInput, DoubleClickFiresOnDblClickWithoutMouseDown)
{
    int dbl = 0, downs = 0;
    QObject::connect(&grid, &TCustomExGrid::OnDblClick, [&] { ++dbl; });
    // OnDblClick and OnMouseDown are signals, counted by lambdas.
    QObject::connect(&grid, &TCustomExGrid::OnMouseDown, [&](QMouseEvent *) { ++downs; });
    DoubleClick(CenterOf(2, 2));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(downs, 0);
}

TEST_F(GridInput, DraggingAColumnLineResizes)
{
    // One pixel past the right edge of column 2's header cell is the line the drag grabs. Dragging
    // it 30 pixels gives 94, so the column starts 64 wide. The sentinel −2 shows whether
    // OnColumnSize fired at all.
    const int line = grid.CellRect(2, 0).right() + 1;  // the line after column 2
    int sized = -2;
    QObject::connect(&grid, &TDrawExGrid::OnColumnSize, [&](int col) { sized = col; });
    Drag(QPoint(line, 5), QPoint(line + 30, 5));
    EXPECT_EQ(grid.ColWidths(2), 94);
    EXPECT_EQ(sized, 2);
    EXPECT_TRUE(grid.LayoutChanged);
    const int start = grid.CellRect(2, 0).left();
    // The line is dragged back to one pixel right of the column's left edge. The test expects no
    // change, per the rule noted below.
    Drag(QPoint(grid.CellRect(2, 0).right() + 1, 5), QPoint(start + 1, 5));
    EXPECT_EQ(grid.ColWidths(2), 94);  // below 2 pixels: unchanged
    grid.SetCells(1, 1, QStringLiteral("x"));
    grid.SetColWidths(1, 50);  // a width set by code is not reported
    EXPECT_EQ(sized, 2);
}

TEST_F(GridInput, DraggingAHeaderMovesTheColumnWithItsBand)
{
    // Text before '|' is read here as a shared band: columns 1 and 3 are both 借方金额 and column 5 is
    // 贷方金额. Only the first OnColumnMoved is kept, because regrouping the band can raise more.
    const char *captions[] = {"", "借方金额|出纳账", "摘要", "借方金额|会计账", "科目", "贷方金额|出纳账"};
    for (int i = 0; i < 6; ++i) {
        grid.GridCols()[i]->SetCaption(QString::fromUtf8(captions[i]));
        grid.GridCols()[i]->ColName = QStringLiteral("c%1").arg(i);
    }
    int movedFrom = -1, movedTo = -1;
    QObject::connect(&grid, &TDrawExGrid::OnColumnMoved, [&](int from, int to) {
        if (movedFrom < 0) {
            movedFrom = from;
            movedTo = to;
        }
    });
    // Dragging 科目 from column 4 onto column 2 reports 4 to 2. Afterwards c3 sits next to c1, so
    // the two 借方金额 columns are adjacent again.
    Drag(CenterOf(4, 0), CenterOf(2, 0));
    EXPECT_EQ(movedFrom, 4);
    EXPECT_EQ(movedTo, 2);
    QStringList order;
    for (int i = 0; i < 6; ++i)
        order << grid.GridCols()[i]->ColName;
    // 科目 moved left of 摘要; the 借方金额 band is joined up again.
    EXPECT_EQ(order, QStringList({"c0", "c1", "c3", "c4", "c2", "c5"}));
}

TEST_F(GridInput, RightClickOnTheHeaderOpensTheHeaderMenu)
{
    QMenu menu;
    menu.addAction(QStringLiteral("查  找"));
    grid.SetHeaderPopupMenu(&menu);
    int downs = 0;
    QObject::connect(&grid, &TCustomExGrid::OnMouseDown, [&](QMouseEvent *) { ++downs; });
    // A right click on header row 0 shows the header menu and raises no OnMouseDown. A right click
    // on data row 3 does the opposite.
    QTest::mouseClick(vp(), Qt::RightButton, Qt::NoModifier, CenterOf(2, 0));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(downs, 0);
    menu.hide();
    QTest::mouseClick(vp(), Qt::RightButton, Qt::NoModifier, CenterOf(2, 3));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(downs, 1);
}

TEST_F(GridInput, CtrlClickOnTheHeaderFixesAndUnfixes)
{
    // With CtrlFixCol, a Ctrl+click on header column 3 moves it to position 1 and raises FixedCols
    // from 1 to 2. A Ctrl+click on position 1 lowers it back.
    grid.CtrlFixCol = true;
    grid.GridCols()[3]->ColName = QStringLiteral("three");
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, CenterOf(3, 0));
    EXPECT_EQ(grid.FixedCols(), 2);
    EXPECT_EQ(grid.GridCols()[1]->ColName, QStringLiteral("three"));
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, CenterOf(1, 0));
    EXPECT_EQ(grid.FixedCols(), 1);
}

TEST_F(GridInput, SizeLineDoubleClickFitsAndMayLock)
{
    grid.SetCells(2, 3, QStringLiteral("一段相当长的摘要文字，需要更宽的列"));
    const int line = grid.CellRect(2, 0).right() + 1;
    // Double-clicking column 2's size line fits it to the long text, wider than its 64 pixels.
    // With no OnSizeLineDblClick handler, nothing is locked.
    DoubleClick(QPoint(line, 5));
    EXPECT_GT(grid.ColWidths(2), 64);  // the string grid fits the column
    EXPECT_EQ(grid.LockedColCount(), 0);

    // The handler sets allow, so double-clicking column 3's line also locks columns 1 through 3.
    grid.OnSizeLineDblClick = [](int, bool &allow) { allow = true; };
    const int line3 = grid.CellRect(3, 0).right() + 1;
    DoubleClick(QPoint(line3, 5));
    EXPECT_EQ(grid.LockedColCount(), 3);  // columns 1 to 3 are locked
}

TEST_F(GridInput, WheelMovesTheCurrentRowWithinTheData)
{
    auto wheel = [&](int dy) {
        // A negative angle delta of one notch (−120) moves the current row down. Two notches up
        // from row 2 stop at row 1, and a notch down at row 29 stays on the last row.
        QWheelEvent e(QPointF(100, 50), vp()->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
    };
    wheel(-120);
    EXPECT_EQ(grid.Row(), 2);
    wheel(120);
    wheel(120);
    EXPECT_EQ(grid.Row(), 1);
    grid.FocusCell(1, 29, true);
    wheel(-120);
    EXPECT_EQ(grid.Row(), 29);
}

TEST_F(GridInput, MultiRowMarksFollowTheSelection)
{
    grid.SetReadOnly(true);
    // goMoreRowSelect marks whole rows. Two Shift+Down presses from row 1 mark rows 1 to 3, and
    // each Ctrl+click on row 6 flips its mark.
    grid.SetOptions(grid.Options() | goMoreRowSelect);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(grid.RowSelected(1));
    EXPECT_TRUE(grid.RowSelected(3));
    EXPECT_FALSE(grid.RowSelected(4));
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, CenterOf(2, 6));
    EXPECT_TRUE(grid.RowSelected(6));
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, CenterOf(2, 6));
    EXPECT_FALSE(grid.RowSelected(6));
    EXPECT_EQ(grid.Row(), 3);  // Shift moved the current row away from the anchor
    Key(Qt::Key_Down);         // a plain move leaves one marked row
    EXPECT_FALSE(grid.RowSelected(1));
    EXPECT_FALSE(grid.RowSelected(3));
    EXPECT_TRUE(grid.RowSelected(4));
}

TEST_F(GridInput, DraggingOverCellsSelectsARange)
{
    grid.SetReadOnly(true);
    int clicks = 0;
    QObject::connect(&grid, &TCustomExGrid::OnClick, [&] { ++clicks; });
    // On a read-only grid, dragging from (2, 2) to (4, 5) selects that range. The current cell
    // stays where the drag began, and OnClick fires once.
    Drag(CenterOf(2, 2), CenterOf(4, 5));
    const TGridRect sel = grid.Selection();
    EXPECT_EQ(sel.Left, 2);
    EXPECT_EQ(sel.Top, 2);
    EXPECT_EQ(sel.Right, 4);
    EXPECT_EQ(sel.Bottom, 5);
    EXPECT_EQ(Cur(), (TGridCoord{2, 2}));
    EXPECT_EQ(clicks, 1);  // when the drag ends
}

TEST_F(GridInput, DraggingARowHeadMovesTheRowWithItsCells)
{
    // goRowMoving lets the row head be dragged. Moving row 2 to 5 puts "second" at row 5 and
    // shifts rows 3 to 5 up one, so "fifth" ends at row 4.
    grid.SetOptions(grid.Options() | goRowMoving);
    grid.SetCells(1, 2, QStringLiteral("second"));
    grid.SetCells(1, 5, QStringLiteral("fifth"));
    int from = -1, to = -1;
    QObject::connect(&grid, &TDrawExGrid::OnRowMoved, [&](int f, int t) { from = f; to = t; });
    Drag(CenterOf(0, 2), CenterOf(0, 5));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(grid.Cells(1, 5), QStringLiteral("second"));
    EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("fifth"));
}
