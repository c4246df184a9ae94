// The string grid's in-place editor and its list and calendar popups, driven by QTest.
// With LEDRA_GRID_SHOT set to a folder, the grid with an open list is saved there.
#include "EditMask.h"
#include "InplaceEdit.h"
#include "StringExGrid.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QTime>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A grid whose editor takes only the characters a test allows.
class KeyFilterGrid : public TStringExGrid {
public:
    using TStringExGrid::TStringExGrid;
    // An empty AcceptKey accepts every key; otherwise the test's predicate decides each character.
    std::function<bool(QChar)> AcceptKey;
    bool CanEditAcceptKey(QChar key) const override { return !AcceptKey || AcceptKey(key); }
};

// Column 0 is the 行 column captioned in SetUp, so the edited columns start at 1. cCount, 7, is the
// column count.
enum { cText = 1, cCheck, cCombo, cDate, cButton, cMoney, cCount };

class InplaceEdit : public ::testing::Test {
protected:
    // SetUp places a plain line edit below the grid so focus has a target when it leaves the grid.
    // It also gives each column its control type and counts the OnEditing and OnEdited signals.
    void SetUp() override
    {
        window.setWindowTitle("凭证录入");
        auto *layout = new QVBoxLayout(&window);
        grid = new KeyFilterGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetScrollBars(ssNone);
        grid->SetColCount(cCount);
        grid->SetRowCount(8);
        // Without goEditing, typing and F2 would not open the in-place editor.
        grid->SetOptions(grid->Options() | goEditing);
        const QStringList captions{"行", "摘要", "记账", "币种", "日期", "科目", "金额"};
        for (int c = 0; c < cCount; ++c) {
            grid->GridCols()[c]->SetCaption(captions[c]);
            grid->SetColWidths(c, c == cMoney ? 160 : 90);
        }
        grid->GridCols()[cCheck]->SetControlType(ctCheck);
        grid->GridCols()[cCombo]->SetControlType(ctCombo);
        // The combo items are in a fixed order that the Up and Down tests walk through: 人民币, 美元,
        // 欧元.
        grid->GridCols()[cCombo]->ComboItems = QStringList{"人民币", "美元", "欧元"};
        grid->GridCols()[cDate]->SetControlType(ctDate);
        grid->GridCols()[cDate]->SetDataTypePro(dpDateTime);
        grid->GridCols()[cButton]->SetControlType(ctButton);
        grid->GridCols()[cMoney]->SetControlType(ctCurrency);
        grid->GridCols()[cMoney]->SetDataTypePro(dpCurrency);
        QObject::connect(grid, &TCustomExGrid::OnEditing, [this] { ++editing; });
        QObject::connect(grid, &TCustomExGrid::OnEdited, [this] { ++edited; });
        window.resize(760, 260);
        window.show();
        window.activateWindow();
        // Key clicks and focus checks need an active window; the assert stops the test if
        // activation never happens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    // GoTo defaults to row 1, the first row under the header.
    void GoTo(int col, int row = 1) { grid->FocusCell(col, row, true); }
    // Characters as typed, CJK included (one key event each).
    static void Type(QWidget *w, const QString &text)
    {
        for (QChar c : text) {
            // ASCII letters carry their upper-case Qt key code; every other character goes out
            // with key 0 and only its text, so CJK characters still arrive as text. Only a press
            // is sent, never a release.
            QKeyEvent press(QEvent::KeyPress, c.isLetter() && c.unicode() < 0x80 ? c.toUpper().unicode() : 0,
                            Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    }
    TInplaceEdit *Editor() const { return grid->InplaceEditor(); }
    // EditorShown is false both before the editor has been created and while it is hidden.
    bool EditorShown() const { return Editor() && Editor()->isVisible(); }

    QWidget window;
    KeyFilterGrid *grid;
    QLineEdit *other;
    int editing = 0, edited = 0;
};
} // namespace

TEST_F(InplaceEdit, TypingOpensTheEditorWithTheCharacterAndTheCellFollows)
{
    GoTo(cText);
    Type(grid, "a");
    // After the first character, the following characters go straight to the editor, which now has
    // focus.
    Type(Editor(), "b");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(editing, 1);
    EXPECT_EQ(Editor()->text(), "ab");
    // The editor covers exactly the cell's rectangle.
    EXPECT_EQ(Editor()->geometry(), grid->CellRect(cText, 1));
    EXPECT_EQ(grid->GetCellAt(cText, 1), "ab");  // stored on every change
    QTest::keyClicks(Editor(), "c");
    EXPECT_EQ(grid->GetCellAt(cText, 1), "abc");
    // Esc goes back to what the cell held when the editor loaded it; the editor stays.
    Key(Editor(), Qt::Key_Escape);
    // The cell was empty when the editor loaded it, so Esc empties both the editor and the cell.
    EXPECT_EQ(Editor()->text(), "");
    EXPECT_EQ(grid->GetCellAt(cText, 1), "");
    EXPECT_TRUE(EditorShown());
}

TEST_F(InplaceEdit, MovingToAnotherCellStoresAndReloads)
{
    grid->SetCellAt(cText, 2, "第二行");
    GoTo(cText);
    Type(grid, "x");
    // Down inside the editor moves to row 2. It first stores "x" in row 1 and closes the editor,
    // firing OnEdited once.
    Key(Editor(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->GetCellAt(cText, 1), "x");
    EXPECT_FALSE(EditorShown());  // moving without goAlwaysShowEditor ends editing
    EXPECT_EQ(edited, 1);
    // F2 reopens the editor on the new row, loaded with that row's text.
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->text(), "第二行");
    EXPECT_EQ(Editor()->EditCell(), (TGridCoord{cText, 2}));
}

TEST_F(InplaceEdit, TabMovesBetweenCellsOnlyWithGoTabs)
{
    grid->SetOptions(grid->Options() | goTabs);
    GoTo(cText);
    Type(grid, "t");
    // With goTabs, Tab moves to the next column, cCheck. The text is stored, and focus stays in
    // the grid or one of its children.
    Key(Editor(), Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), cCheck);
    EXPECT_EQ(grid->GetCellAt(cText, 1), "t");
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));

    grid->SetOptions(grid->Options() & ~goTabs);
    GoTo(cText);
    Type(grid, "u");
    ASSERT_TRUE(Editor()->hasFocus());
    // Without goTabs, Tab still stores the text and leaves editor mode, but focus goes to the line
    // edit.
    Key(Editor(), Qt::Key_Tab);  // the focus goes on to the next control
    EXPECT_EQ(grid->Col(), cText);
    EXPECT_EQ(QApplication::focusWidget(), other) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->GetCellAt(cText, 1), "u");
}

TEST_F(InplaceEdit, LeavingTheGridStoresHidesAndFiresOnEdited)
{
    GoTo(cText);
    Type(grid, "留");
    ASSERT_TRUE(EditorShown());
    other->setFocus();
    // Processing events lets the focus-out handling run before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(EditorShown());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(grid->GetCellAt(cText, 1), "留");
    // After the editor is hidden it reports no cell, (-1, -1).
    EXPECT_EQ(Editor()->EditCell(), (TGridCoord{-1, -1}));
}

TEST_F(InplaceEdit, CheckCellsToggleWithSpaceAndEnterHidesTheEditor)
{
    GoTo(cCheck);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_TRUE(Editor()->CheckMode());
    // A check editor is read-only, so typed text cannot change it; only toggling keys and clicks
    // can.
    EXPECT_TRUE(Editor()->isReadOnly());
    Key(Editor(), Qt::Key_Space);
    EXPECT_EQ(grid->GetCellAt(cCheck, 1), "1");  // stored at once
    Key(Editor(), Qt::Key_Space);
    EXPECT_EQ(grid->GetCellAt(cCheck, 1), "0");
    Key(Editor(), Qt::Key_Return);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid->GetCellAt(cCheck, 1), "0");
}

TEST_F(InplaceEdit, CheckValuesDecideTheToggledTexts)
{
    // Each row gives the column's CheckValue, the cell text before a click, and the text expected
    // after it. For example, with "T", "T" becomes "F" and an unrelated "x" becomes "T". With
    // "Yes", "abc" is left as it is.
    const struct { const char *checkValue, *before, *after; } cases[] = {
        {"True", "", "True"}, {"True", "True", "False"}, {"T", "T", "F"}, {"T", "x", "T"},
        {"1", "1", "0"}, {"Yes", "abc", "abc"},
    };
    GoTo(cCheck);
    for (const auto &c : cases) {
        grid->GridCols()[cCheck]->CheckValue = c.checkValue;
        grid->SetCellAt(cCheck, 1, c.before);
        // InvalidateEditor, then SetEditorMode, reloads the editor with the new cell text before
        // each click.
        grid->InvalidateEditor();
        grid->SetEditorMode(true);
        ASSERT_TRUE(EditorShown());
        QTest::mouseClick(Editor(), Qt::LeftButton);  // a press toggles too
        EXPECT_EQ(grid->GetCellAt(cCheck, 1), c.after) << c.checkValue << " " << c.before;
    }
    // A read-only check column keeps its value.
    grid->GridCols()[cCheck]->CheckValue = "1";
    grid->GridCols()[cCheck]->SetReadOnly(true);
    // The read-only check is the last case: Space must leave the stored "1" unchanged.
    grid->SetCellAt(cCheck, 1, "1");
    grid->InvalidateEditor();
    Key(Editor(), Qt::Key_Space);
    EXPECT_EQ(grid->GetCellAt(cCheck, 1), "1");
}

TEST_F(InplaceEdit, ComboUpAndDownWalkTheItemsWithoutTheList)
{
    grid->SetCellAt(cCombo, 1, "日元");  // not an item
    GoTo(cCombo);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_TRUE(Editor()->Button().Visible());
    EXPECT_EQ(Editor()->Button().GlyphMode(), bmDOWN);
    // 日元 is not an item, so the first Down lands on the first item.
    Key(Editor(), Qt::Key_Down);
    EXPECT_EQ(Editor()->text(), "人民币");
    EXPECT_EQ(grid->Row(), 1);  // the key stays in the editor
    Key(Editor(), Qt::Key_Down);
    Key(Editor(), Qt::Key_Down);
    EXPECT_EQ(Editor()->text(), "欧元");
    Key(Editor(), Qt::Key_Down);
    // Down on the last item wraps to the first.
    EXPECT_EQ(Editor()->text(), "人民币");  // wraps
    Key(Editor(), Qt::Key_Up);
    // Up on the first item does not wrap.
    EXPECT_EQ(Editor()->text(), "人民币");  // stays on the first
    // The cell is read only after pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCellAt(cCombo, 1), "人民币");
}

TEST_F(InplaceEdit, DroppedListShowsSixRowsAndTakesAClickedItem)
{
    QStringList items;
    for (int i = 1; i <= 10; ++i)
        items << QStringLiteral("项目%1").arg(i);
    grid->GridCols()[cCombo]->ComboItems = items;
    GoTo(cCombo);
    Key(grid, Qt::Key_F2);
    Key(Editor(), Qt::Key_F2);  // F2 clicks the button, which drops the list
    TPopupListbox *list = Editor()->ListBox();
    ASSERT_TRUE(list->isVisible());
    // The list is six rows tall plus 4 pixels; with a row hint of 20, that is 124. The list holds
    // ten items, so it must scroll.
    EXPECT_EQ(list->height(), 6 * list->sizeHintForRow(0) + 4);
    EXPECT_TRUE(list->verticalScrollBar()->maximum() > 0);
    // The list's top-left corner sits at the editor's bottom-left corner.
    EXPECT_EQ(list->mapToGlobal(QPoint(0, 0)), Editor()->mapToGlobal(QPoint(0, Editor()->height())));
    EXPECT_TRUE(Editor()->hasFocus());
    const QRect third = list->visualItemRect(list->item(2));
    // Clicking the third item closes the list and puts 项目3 into the editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Editor()->text(), "项目3");
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCellAt(cCombo, 1), "项目3");

    // The grab adds the list's height to the window's height, because the list drops below the
    // editor.
    if (const QString dir = qEnvironmentVariable("LEDRA_GRID_SHOT"); !dir.isEmpty()) {
        Key(Editor(), Qt::Key_F2);
        QApplication::processEvents();
        const QPixmap shot = window.screen()->grabWindow(0, window.x(), window.y(), window.width(),
                                                         window.height() + list->height());
        EXPECT_TRUE(shot.save(dir + "/grid_inplace_list.png"));
        // Esc closes the list that was reopened for the screenshot.
        Key(Editor(), Qt::Key_Escape);
    }
}

TEST_F(InplaceEdit, EscClosesTheListAndRestoresTheText)
{
    grid->SetCellAt(cCombo, 1, "美元");
    GoTo(cCombo);
    Key(grid, Qt::Key_F2);
    Editor()->setText("美");
    Editor()->DropDown();
    ASSERT_TRUE(Editor()->ListBox()->isVisible());
    Key(Editor(), Qt::Key_Down);
    Key(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(Editor()->ListBox()->isVisible());
    // The expected text is 美元, what the editor loaded from the cell, not the 美 set just before the
    // list dropped.
    EXPECT_EQ(Editor()->text(), "美元");
    EXPECT_TRUE(EditorShown());
}

TEST_F(InplaceEdit, ListSearchesByTypedStart)
{
    grid->GridCols()[cCombo]->ComboItems = QStringList{"apple", "Banana", "berry", "cherry"};
    GoTo(cCombo);
    Key(grid, Qt::Key_F2);
    Editor()->DropDown();
    TPopupListbox *list = Editor()->ListBox();
    // "be" selects berry and skips Banana, which starts with "Ba".
    QTest::keyClicks(list, "be");
    EXPECT_EQ(list->currentItem()->text(), "berry");
    Key(list, Qt::Key_Backspace);
    QTest::keyClicks(list, "B");
    EXPECT_EQ(list->currentItem()->text(), "Banana");
    // Return in the editor takes the list's current item.
    Key(Editor(), Qt::Key_Return);
    EXPECT_EQ(Editor()->text(), "Banana");
}

TEST_F(InplaceEdit, PickedDateTakesTheColumnsFormatAndTheTimeOfDay)
{
    GoTo(cDate);
    Key(grid, Qt::Key_F2);
    Key(Editor(), Qt::Key_F2);
    TPopupMonthCalendar *cal = Editor()->Calendar();
    ASSERT_TRUE(cal->isVisible());
    // For an empty cell, the calendar opens on today.
    EXPECT_EQ(cal->selectedDate(), QDate::currentDate());
    cal->setSelectedDate(QDate(2008, 2, 29));
    const QTime before = QTime::currentTime();
    Key(Editor(), Qt::Key_Return);
    EXPECT_FALSE(cal->isVisible());
    const QString text = Editor()->text();
    // The text is the date as yyyy/MM/dd, a space, then the time from index 11 as hh:mm:ss. The
    // time must be within 2 seconds of the clock reading taken before Return.
    ASSERT_TRUE(text.startsWith("2008/02/29 ")) << text.toStdString();
    const QTime t = QTime::fromString(text.mid(11), "hh:mm:ss");
    ASSERT_TRUE(t.isValid());
    EXPECT_LE(std::abs(t.secsTo(before)), 2);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCellAt(cDate, 1), text);

    // A month column takes year and month; Esc takes nothing.
    grid->GridCols()[cDate]->SetDataTypePro(dpDateMonth);
    Editor()->DropDown();
    cal->setSelectedDate(QDate(2009, 7, 1));
    // Esc on the calendar leaves the editor's earlier text unchanged.
    QTest::keyClick(cal, Qt::Key_Escape);
    EXPECT_EQ(Editor()->text(), text);
    Editor()->DropDown();
    QTest::keyClick(cal, Qt::Key_Return);
    // Return takes 2009-07-01 as "2009/07".
    EXPECT_EQ(Editor()->text(), "2009/07");
}

TEST_F(InplaceEdit, PressOutsideTheCalendarOrReleaseOnTheEditorClosesItWithoutADate)
{
    grid->SetCellAt(cDate, 1, "2001/01/01");
    GoTo(cDate);
    Key(grid, Qt::Key_F2);
    Editor()->DropDown();
    TPopupMonthCalendar *cal = Editor()->Calendar();
    ASSERT_TRUE(cal->isVisible());
    cal->setSelectedDate(QDate(2010, 5, 5));
    // A press on another cell closes the calendar without taking 2010-05-05, so the cell keeps
    // 2001/01/01.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(cText, 3).center());
    QApplication::processEvents();
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(grid->GetCellAt(cDate, 1), "2001/01/01");

    // The press moved to row 3, so the date cell is focused again and its editor reopened before
    // the second case.
    grid->FocusCell(cDate, 1, true);
    grid->SetEditorMode(true);
    Editor()->DropDown();
    ASSERT_TRUE(cal->isVisible());
    // A release on the editor also closes the calendar without taking a date.
    QTest::mouseRelease(Editor(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(Editor()->text(), "2001/01/01");
}

TEST_F(InplaceEdit, QuickPressOnTheEditorAfterAGridPressIsADoubleClick)
{
    int doubles = 0;
    QObject::connect(grid, &TCustomExGrid::OnDblClick, [&] { ++doubles; });
    GoTo(cText);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    // A press and release on the cell under the shown editor, then a quick click on the editor,
    // count as one double click.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(cText, 1).center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(cText, 1).center());
    ASSERT_TRUE(EditorShown());
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
    QTest::mouseClick(Editor(), Qt::LeftButton, {}, QPoint(5, 5));  // the press time was used up
    EXPECT_EQ(doubles, 1);
}

// ButtonGlyphMode is set on the grid, and the cell editor's button takes it up.
TEST_F(InplaceEdit, ButtonCellsFireOnButtonClick)
{
    int clicks = 0;
    QObject::connect(grid, &TStringExGrid::OnButtonClick, [&] { ++clicks; });
    grid->ButtonGlyphMode = bmSEARCH;
    GoTo(cButton);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Button().GlyphMode(), bmSEARCH);
    EXPECT_TRUE(Editor()->Button().Transparent());
    // F2 in the editor clicks the button, and so does a mouse click on its QToolButton; each fires
    // OnButtonClick once.
    Key(Editor(), Qt::Key_F2);
    EXPECT_EQ(clicks, 1);
    auto *button = Editor()->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // A plain text cell has no button.
    GoTo(cText);
    Key(grid, Qt::Key_F2);
    EXPECT_FALSE(Editor()->Button().Visible());
}

TEST_F(InplaceEdit, MoneyCellsEditAsLedgerMoneyAndTheCellFollowsEveryDigit)
{
    // Money editing depends on the grid's CurrencyStyle drawing money, not only on the column's
    // ctCurrency type.
    grid->CurrencyStyle()->SetDrawCurrency(true);
    GoTo(cMoney);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_TRUE(Editor()->Currency().DrawCurrency());
    QTest::keyClicks(Editor(), "12");
    QApplication::processEvents();
    // Values are compared as numbers rather than as text.
    EXPECT_DOUBLE_EQ(grid->GetCellAt(cMoney, 1).toDouble(), Editor()->text().toDouble());
    EXPECT_DOUBLE_EQ(Editor()->text().toDouble(), 12);
    QTest::keyClicks(Editor(), "3");
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(grid->GetCellAt(cMoney, 1).toDouble(), 123);
    // Without money drawing the same column edits as text.
    grid->CurrencyStyle()->SetDrawCurrency(false);
    grid->InvalidateEditor();
    EXPECT_FALSE(Editor()->Currency().DrawCurrency());
}

TEST_F(InplaceEdit, DataKindFilterAppliesToTypedCharacters)
{
    // dpCode takes the typed "a" as "A", accepts digits and "-", and refuses "#".
    grid->GridCols()[cText]->SetDataTypePro(dpCode);
    GoTo(cText);
    Type(grid, "a");
    QTest::keyClicks(Editor(), "1-");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->text(), "A1-");  // codes take upper-case letters
    QTest::keyClicks(Editor(), "#");
    EXPECT_EQ(Editor()->text(), "A1-");
    // After the column becomes read-only, the typed "B" does not reach the cell.
    grid->GridCols()[cText]->SetReadOnly(true);
    grid->InvalidateEditor();
    QTest::keyClicks(Editor(), "B");
    EXPECT_EQ(grid->GetCellAt(cText, 1), "A1-");
}

TEST(EditMask, TranslatesMasksAndGivesTheStoredText)
{
    // Each row gives a mask, the Qt input mask expected, whether literals are saved, and the blank
    // character. For example, "!9999/99/99;1;_" becomes "0000\/00\/00;_", saving literals with
    // "_", and "000-0000;0;*" becomes "999\-9999;*" without them. An empty mask and ";0;*" give no
    // input mask.
    const struct { const char *mask, *input; bool save; char blank; } masks[] = {
        {"!9999/99/99;1;_", "0000\\/00\\/00;_", true, '_'},
        {"000-0000;0;*", "999\\-9999;*", false, '*'},
        {">LL<ll", ">AA<aa;_", true, '_'},
        {"<>Aa\\9_Cc#", "!Nn\\9\\ Xx#;_", true, '_'},
        {"", "", true, '_'},
        {";0;*", "", true, '_'},
    };
    for (const auto &m : masks) {
        const TEditMask mask(QString::fromLatin1(m.mask));
        EXPECT_EQ(mask.InputMask(), QString::fromLatin1(m.input)) << m.mask;
        // IsMasked must hold exactly when the expected input mask is non-empty.
        EXPECT_EQ(mask.IsMasked(), *m.input != 0) << m.mask;
        if (mask.IsMasked()) {
            EXPECT_EQ(mask.SaveLiterals(), m.save) << m.mask;
            EXPECT_EQ(mask.Blank(), QChar(m.blank)) << m.mask;
        }
    }
    // Text turns the shown text into the stored text. Trailing blanks are dropped ("2008/0_/__"
    // gives "2008/0"), an inner blank becomes a space ("20_8" gives "20 8"), and an all-blank text
    // gives an empty string.
    const struct { const char *mask, *shown, *text; } texts[] = {
        {"!9999/99/99;1;_", "2008/02/29", "2008/02/29"},
        {"!9999/99/99;1;_", "____/__/__", ""},     // nothing typed stores nothing
        {"!9999/99/99;1;_", "2008/0_/__", "2008/0"},
        {"!9999/99/99;1;_", "20_8/__/__", "20 8"},
        {"000-0000;0;_", "123-4567", "1234567"},  // literals left out
        {"", "abc", "abc"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(TEditMask(QString::fromLatin1(t.mask)).Text(QString::fromLatin1(t.shown)),
                  QString::fromLatin1(t.text)) << t.mask << " " << t.shown;
}

TEST_F(InplaceEdit, ColumnMaskShapesTypingAndAnUntouchedCellStaysEmpty)
{
    grid->GridCols()[cText]->SetEditMask("!9999/99/99;1;_");
    grid->SetCellAt(cCombo, 1, "日元");
    GoTo(cText);
    Key(grid, Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->EditMask(), "!9999/99/99;1;_");
    EXPECT_EQ(Editor()->displayText(), "____/__/__");
    // Return on the untouched masked cell stores "", not "//".
    Key(Editor(), Qt::Key_Return);  // leaving an untouched masked cell stores no literals
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid->GetCellAt(cText, 1), "");

    Type(grid, "2");
    // The 2 opens the editor, and the "x" is dropped, giving 2008/02/29.
    QTest::keyClicks(Editor(), "0080x229");  // the letter has no place in the mask
    EXPECT_EQ(Editor()->text(), "2008/02/29");
    EXPECT_EQ(grid->GetCellAt(cText, 1), "2008/02/29");
    // The next column has no mask: its text arrives unbent.
    Key(Editor(), Qt::Key_Return);
    GoTo(cCombo);
    Key(grid, Qt::Key_F2);
    EXPECT_EQ(Editor()->text(), "日元");
    EXPECT_TRUE(Editor()->inputMask().isEmpty());
    // Coming back loads the stored date into the mask.
    Key(Editor(), Qt::Key_Return);
    GoTo(cText);
    Key(grid, Qt::Key_F2);
    EXPECT_EQ(Editor()->displayText(), "2008/02/29");
}

TEST_F(InplaceEdit, OnGetEditMaskDecidesTheMaskPerCell)
{
    grid->GridCols()[cText]->SetEditMask("!9999/99/99;1;_");
    QStringList seen;
    // OnGetEditMask receives the column's mask and may replace it for a cell. Here row 2 gets
    // "000-00;0;_", which saves no literals.
    grid->OnGetEditMask = [&](int col, int row, QString &value) {
        seen << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(value);
        if (row == 2)
            value = "000-00;0;_";
    };
    GoTo(cText, 2);
    Type(grid, "1");
    QTest::keyClicks(Editor(), "23456");
    EXPECT_EQ(Editor()->displayText(), "123-45");
    EXPECT_EQ(grid->GetCellAt(cText, 2), "12345");  // without the literal
    ASSERT_FALSE(seen.isEmpty());
    // The first call for row 2 passes the column's own mask.
    EXPECT_EQ(seen.first(), QStringLiteral("%1,2:!9999/99/99;1;_").arg(cText));
    // A money cell edits as money whatever the mask.
    grid->CurrencyStyle()->SetDrawCurrency(true);
    // The money column is given a mask, but its editor still shows no input mask.
    grid->GridCols()[cMoney]->SetEditMask("000");
    Key(Editor(), Qt::Key_Return);
    GoTo(cMoney, 2);
    Key(grid, Qt::Key_F2);
    EXPECT_TRUE(Editor()->inputMask().isEmpty());
}

TEST_F(InplaceEdit, KeyReleasesReachOnKeyUpAndCanEditAcceptKeyFiltersCharacters)
{
    QList<int> released;
    // OnKeyUp receives the key code of each release, from the grid and from the editor alike.
    grid->OnKeyUp = [&](int &key, Qt::KeyboardModifiers) { released << key; };
    GoTo(cText);
    QTest::keyClick(grid, Qt::Key_Right);
    // Right arrives first, so the editor's releases start at index 1.
    EXPECT_EQ(released, QList<int>{Qt::Key_Right});
    GoTo(cText);
    // Only digits are accepted from here on.
    grid->AcceptKey = [](QChar c) { return c.isDigit(); };
    Type(grid, "7");
    ASSERT_TRUE(EditorShown());
    QTest::keyClicks(Editor(), "a1");
    // Type sends a press with no release, so 中 (like the 7 typed to the grid) adds nothing to
    // released. The refused "a" still adds Key_A, giving A, 1, 2.
    Type(Editor(), "中");
    QTest::keyClicks(Editor(), "2");
    EXPECT_EQ(Editor()->text(), "712");
    EXPECT_EQ(released.mid(1), (QList<int>{Qt::Key_A, Qt::Key_1, Qt::Key_2}))
        << "the editor's releases go to the grid's OnKeyUp";
    // Backspace is not passed to AcceptKey and removes the "2", leaving "71".
    Key(Editor(), Qt::Key_Backspace);  // control characters are not asked about
    EXPECT_EQ(grid->GetCellAt(cText, 1), "71");
}

TEST_F(InplaceEdit, ForcedUpdateShowsTheAlwaysShownEditorWhileEditingIsOff)
{
    grid->SetCellAt(cText, 1, "常显");
    GoTo(cText);
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    ASSERT_TRUE(EditorShown());
    grid->HideEditor();
    ASSERT_FALSE(EditorShown());
    ASSERT_TRUE(grid->hasFocus());
    // A plain UpdateEdit leaves the hidden editor hidden. UpdateEdit(true) shows it over the cell
    // with the cell's text, while EditorMode stays false.
    grid->UpdateEdit();
    EXPECT_FALSE(EditorShown());
    grid->UpdateEdit(true);
    ASSERT_TRUE(EditorShown());
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(Editor()->geometry(), grid->CellRect(cText, 1));
    EXPECT_EQ(Editor()->text(), "常显");
    // Without goAlwaysShowEditor forcing changes nothing.
    grid->SetOptions(grid->Options() & ~goAlwaysShowEditor);
    // With the option off, HideEdit followed by a forced update leaves the editor hidden.
    grid->HideEdit();
    grid->UpdateEdit(true);
    EXPECT_FALSE(EditorShown());
}
