/*
 * Drives a TExEdit through real focus changes and key clicks, and checks how each edit type
 * filters what is typed, reads its value and rewrites its text when the focus leaves. It also
 * covers the side button, the focus colour, the line under the box, and the money mode that types
 * an amount into digit cells. The ExEditTest fixture owns a window that holds the box under test
 * and a second box that takes the focus away. It saves the global FormatSettings and restores it
 * afterwards, because some tests change the date and time formats. MoneyEntry builds on it and
 * puts the box into money mode at a known size.
 */
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QStringPrint.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A window holding the box under test and a second box to move the focus to.
class ExEditTest : public ::testing::Test {
protected:
    // The window must be active before anything else runs, because Enter and Leave assert on
    // hasFocus and a widget in an inactive window does not get the focus.
    void SetUp() override
    {
        // FormatSettings is global and the box reads it when it converts text. Restoring this copy
        // in TearDown keeps one test's date or time format from leaking into the next test.
        saved = FormatSettings;
        // The layout and both boxes are children of window, so they are deleted with it and the
        // raw pointers need no delete.
        auto *layout = new QVBoxLayout(&window);
        box = new TExEdit(&window);
        other = new TExEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { FormatSettings = saved; }

    void Enter()
    {
        box->setFocus(Qt::TabFocusReason);
        // Delivers the queued focus events, so the box's focus-in handling has run before the
        // caller goes on.
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
    }
    void Leave()
    {
        // Giving the focus to the second box is what makes the box run its focus-out conversion.
        // Each Type() expectation reads the text after that conversion.
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_FALSE(box->hasFocus());
    }
    // Focus in, type, focus out.
    void Type(const QString &keys)
    {
        Enter();
        // Clears first, so that each case's keys replace the text of the previous case instead of
        // adding to it.
        box->clear();
        QTest::keyClicks(box, keys);
        Leave();
    }

    TFormatSettings saved;
    QWidget window;
    TExEdit *box = nullptr;
    TExEdit *other = nullptr;
};

} // namespace

TEST_F(ExEditTest, IntegerBoxFiltersAndReads)
{
    box->SetAsInteger(5);
    EXPECT_EQ(box->text(), "5");
    struct Case { const char *keys; const char *shown; int value; };
    // Keys that are not digits are dropped as they are typed, so "4.5e1" keeps only 4, 5 and 1 and
    // reads 451. A text that does not read as an integer when the focus leaves ("1-2", an empty
    // box, or 99999999999, which is beyond int) ends as 0.
    const Case cases[] = {
        {"1a2b3", "123", 123}, {"-42", "-42", -42}, {"4.5e1", "451", 451},
        {"1-2", "0", 0},       {"", "0", 0},        {"99999999999", "0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Type(c.keys);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->AsInteger(), c.value);
    }
    // A text that is not an integer reads as a rounded float.
    box->setText("12.6");
    // Switching the type rewrites the text that is already there. 12.6 rounds to 13 in both the
    // value and the text.
    box->SetEditType(etInteger);
    EXPECT_EQ(box->AsInteger(), 13);
    EXPECT_EQ(box->text(), "13");
}

TEST_F(ExEditTest, FloatBoxFiltersAndFormats)
{
    box->SetAsFloat(0);
    struct Case { const char *keys; const char *shown; double value; };
    // The text is shown to two decimals while the value keeps the full number: "-3.456" shows
    // "-3.46" but AsFloat gives -3.456. A second point ("1.2.3") or no digits at all gives 0, and
    // a leading plus is dropped.
    const Case cases[] = {
        {"12.5x", "12.5", 12.5}, {"-3.456", "-3.46", -3.456}, {"1e3", "1000", 1000},
        {"abc", "0", 0},         {"1.2.3", "0", 0},           {"+7", "7", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Type(c.keys);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_DOUBLE_EQ(box->AsFloat(), c.value);
    }
    // The display format applies while the box is not focused.
    box->SetAsFloat(1234.5);
    box->SetFormat("#,##0.00");
    EXPECT_EQ(box->text(), "1,234.50");
    Enter();
    Leave();
    EXPECT_EQ(box->text(), "1,234.50");
    EXPECT_DOUBLE_EQ(box->AsFloat(), 1234.5);
    Enter();
    // While the box has the focus, a value set by code shows plain ("1234.5"). The format comes
    // back only when the focus leaves.
    box->SetAsFloat(1234.5);
    EXPECT_EQ(box->text(), "1234.5");
    Leave();
    EXPECT_EQ(box->text(), "1,234.50");
}

TEST_F(ExEditTest, TimeBoxReadsWhatTheUserTyped)
{
    FormatSettings.LongTimeFormat = "hh:mm:ss";
    box->SetAsTime(QTime(0, 0));
    // The display format uses nn for minutes, unlike the hh:mm:ss of LongTimeFormat set just
    // above. Either way, the texts below come out as hh:mm:ss.
    box->SetFormat("hh:nn:ss");
    struct Case { const char *keys; const char *shown; };
    const Case cases[] = {
        {"3p", "15:00:00"},   {"12pm", "12:00:00"}, {"2:30 am", "02:30:00"},
        {"25:70", "01:00:00"}, {"3xyzp", "15:00:00"}, {"10.20.30", "10:20:30"},
        {"9:05:07.1234", "09:05:07"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Type(c.keys);
        EXPECT_EQ(box->text(), c.shown);
    }
    // AsTime is a fraction of a day, and it keeps the milliseconds that the text does not show.
    // For 9:05:07.1234 it is (32400 + 300 + 7.123) / 86400 ≈ 0.3785546; the fourth decimal of the
    // seconds is dropped.
    EXPECT_NEAR(box->AsTime(), (9 * 3600 + 5 * 60 + 7.123) / 86400.0, 1e-9);
    // A time alone carries no date, so the date part reads 0.
    EXPECT_EQ(box->AsDate(), 0);
}

TEST_F(ExEditTest, DateBoxReadsAnySeparatorAndStaysBlankWhenEmpty)
{
    FormatSettings.ShortDateFormat = "yyyy-M-d";
    box->SetEditType(etDate);
    EXPECT_EQ(box->text(), "");
    struct Case { const char *keys; QDate date; };
    // Any of '-', '.', '/' or a space separates the parts, and month names are read in any case.
    // Two-digit years go to 2008 for 08 and 1995 for 95. An impossible day (2008/2/30) leaves the
    // box blank.
    const Case cases[] = {
        {"2008-12-3", QDate(2008, 12, 3)}, {"2008.12.3", QDate(2008, 12, 3)},
        {"2008/2/30", QDate()},            {"2024-3-25", QDate(2024, 3, 25)},
        {"2008 Dec 3", QDate(2008, 12, 3)}, {"2008 december 3", QDate(2008, 12, 3)},
        {"08-12-3", QDate(2008, 12, 3)},   {"95-1-2", QDate(1995, 1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Type(c.keys);
        EXPECT_EQ(box->AsQDate(), c.date);
        EXPECT_EQ(box->text(), c.date.isValid() ? FormatDateText("yyyy-m-d", c.date) : QString());
    }
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    // With "yyyy-mm-dd" as the short format, the same typed date comes back padded: 2008-12-03.
    Type("2008.12.3");
    EXPECT_EQ(box->text(), "2008-12-03");
    EXPECT_EQ(box->AsDate(), DateToDays(QDate(2008, 12, 3)));

    // A blank date stays blank on every focus loss, not today's date.
    Type("");
    EXPECT_EQ(box->text(), "");
    Enter();
    Leave();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->AsDate(), 0);
    box->SetAsDate(QDate(2026, 12, 14));
    EXPECT_EQ(box->text(), "2026-12-14");
    // Setting the date to 0 blanks the text, so a day count of 0 and an empty box are the same
    // state.
    box->SetAsDate(0);
    EXPECT_EQ(box->text(), "");
}

TEST_F(ExEditTest, StringBoxTakesEverything)
{
    box->SetAsString("x");
    Enter();
    box->clear();
    QTest::keyClicks(box, "a1-. Z");
    // A KeyPress with key code 0 that carries only text checks that a character with no key code
    // is still taken.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("中"));
    QCoreApplication::sendEvent(box, &chinese);
    Leave();
    EXPECT_EQ(box->AsString(), QString::fromUtf8("a1-. Z中"));
    EXPECT_EQ(box->EditType(), etString);
}

TEST_F(ExEditTest, EnterAndEscActOnTheDialog)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TExEdit(&dialog);
    auto *ok = new QPushButton("OK", &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    QSignalSpy pressed(ok, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    // Return reaches the dialog's default button once and leaves the typed text as it was.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(edit->text(), "ab");
    dialog.show();
    edit->setFocus();
    // Escape in the box rejects the dialog, just as it would from any other child of the dialog.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(ExEditTest, ButtonClickAndShortcut)
{
    QSignalSpy clicked(box, &TCustomExEdit::OnButtonClick);
    EXPECT_FALSE(box->Button().Visible());
    box->Button().SetVisible(true);
    EXPECT_TRUE(box->Button().Visible());
    auto *button = box->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    // The button sits inside the frame at the right edge: 16 from the right, 2 from the top, 14
    // wide and 4 shorter than the box. For a 100×24 box this is (84, 2, 14, 20).
    EXPECT_EQ(button->geometry(), QRect(box->width() - 16, 2, 14, box->height() - 4));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    box->Button().SetShortCutKey(QKeySequence(Qt::Key_F4));
    Enter();
    // The shortcut fires the same OnButtonClick as a mouse click, and F5, which is not the
    // shortcut, fires nothing.
    QTest::keyClick(box, Qt::Key_F4);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_EQ(clicked.count(), 2);

    box->Button().SetCaption("...");
    // Setting a caption leaves the button with no glyph.
    EXPECT_TRUE(box->Button().Glyph().isNull());
    box->Button().SetVisible(false);
    // A hidden button is moved past the box's right edge.
    EXPECT_GT(button->x(), box->width());
}

TEST_F(ExEditTest, FocusColourAndDownLine)
{
    Leave();
    // The colour is set while the box is unfocused, so entering must swap in FocusColor and
    // leaving must bring this colour back.
    box->SetColor(QColor(0x11, 0x22, 0x33));
    Enter();
    EXPECT_EQ(box->Color(), box->FocusColor());
    EXPECT_EQ(box->FocusColor(), QColor(0xE6, 0xF2, 0xFF));
    Leave();
    EXPECT_EQ(box->Color(), QColor(0x11, 0x22, 0x33));

    // In down-line mode the box has no frame, takes its parent's colour, and shows its button only
    // while it has the focus, even after SetVisible(false).
    box->SetShowDownLine(true);
    EXPECT_FALSE(box->hasFrame());
    EXPECT_TRUE(box->ParentColor());
    box->Button().SetVisible(false);
    Enter();
    EXPECT_TRUE(box->Button().Visible());
    Leave();
    EXPECT_FALSE(box->Button().Visible());
    // The line under the box.
    const QImage img = box->grab().toImage();
    // The bottom pixel row in the middle of the box is drawn in the palette's text colour.
    EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() - 1)), box->palette().color(QPalette::Text));

    // SetFixNoDownLine(true) brings back the frame and drops the parent colour.
    box->SetFixNoDownLine(true);
    EXPECT_TRUE(box->hasFrame());
    EXPECT_FALSE(box->ParentColor());
}

// ---- Money mode ----------------------------------------------------------------------------

namespace {

class MoneyEntry : public ExEditTest {
protected:
    void SetUp() override
    {
        ExEditTest::SetUp();
        // A fixed size of 200×24 makes MoneyCellWidth and the mouse positions in
        // CursorKeysAndMouse predictable.
        box->resize(200, 24);
        box->Currency().SetDrawCurrency(true);
        box->SetAsFloat(0);
    }
    // Focus in with the amount set, cursor on the units place.
    void Start(const QString &amount, int digits = 2)
    {
        // Leaves first so the amount is set while the box is unfocused, as a stored value would
        // be, and Enter then has to put the cursor on the units place.
        Leave();
        box->Currency().SetDigits(digits);
        box->setText(amount);
        Enter();
        // MoneyCursor counts cells from the right, with 1 for the last decimal. The units place is
        // therefore digits + 1: 3 for two decimals.
        EXPECT_EQ(box->MoneyCursor(), digits + 1);
    }
    void Keys(const QString &keys) { QTest::keyClicks(box, keys); }
    void Key(Qt::Key key) { QTest::keyClick(box, key); }
};

} // namespace

TEST_F(MoneyEntry, TypingCalculatorStyle)
{
    struct Case { const char *start; int digits; const char *keys; const char *amount; int cursor; };
    // Digits typed at the units place push the integer part left, so "123" gives 123.00 with the
    // cursor still on 3. A point moves the cursor to the first decimal, and each later digit fills
    // it and moves right: ".5" on 12.34 gives 12.53 with the cursor on 1. A second point is
    // ignored. A digit that would make the integer part longer than 14 digits is refused, and the
    // text stays as it was set ("99999999999998").
    const Case cases[] = {
        {"0", 2, "12.56", "12.56", 1},    {"0", 2, "123", "123.00", 3},
        {"0", 2, "1..5", "1.50", 1},      {"12.34", 2, ".5", "12.53", 1},
        {"12.34", 2, ".57", "12.57", 1},  {"0", 3, "1.234", "1.234", 1},
        {"0", 1, "45.6", "45.6", 1},      {"0", 4, "7.0809", "7.0809", 1},
        {"5", 2, "x?a", "5", 3},          {"99999999999998", 2, "1", "99999999999998", 3},
        {"9999999999999", 2, "1", "99999999999991.00", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Start(c.start, c.digits);
        Keys(c.keys);
        EXPECT_EQ(box->text(), c.amount);
        EXPECT_EQ(box->MoneyCursor(), c.cursor);
    }
}

TEST_F(MoneyEntry, BackspaceAndDelete)
{
    Start("0");
    Keys("12.56");
    Key(Qt::Key_Backspace);
    // With the cursor on the second decimal (1), Backspace removes the first decimal 5 and pulls
    // the 6 left, leaving the cursor on 2.
    EXPECT_EQ(box->text(), "12.60");
    EXPECT_EQ(box->MoneyCursor(), 2);
    Key(Qt::Key_Backspace);  // on the first decimal: nothing
    EXPECT_EQ(box->text(), "12.60");

    struct Case { const char *start; Qt::Key key; const char *amount; int cursor; };
    const Case cases[] = {
        {"123.45", Qt::Key_Backspace, "13.45", 3}, {"5.25", Qt::Key_Backspace, "0.25", 3},
        {"5.25", Qt::Key_Delete, "0.25", 3},       {"123.45", Qt::Key_Delete, "12.45", 3},
        {"0.05", Qt::Key_Backspace, "0.05", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        Start(c.start);
        Key(c.key);
        EXPECT_EQ(box->text(), c.amount);
        EXPECT_EQ(box->MoneyCursor(), c.cursor);
    }
    // Delete on a decimal pulls the later decimals left.
    Start("1.23");
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    EXPECT_EQ(box->text(), "1.30");
    // Backspace leaving zero puts the cursor on the units place.
    Start("0.50");
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "0.00");
    EXPECT_EQ(box->MoneyCursor(), 3);
}

TEST_F(MoneyEntry, CursorKeysAndMouse)
{
    Start("123.45");
    Key(Qt::Key_Home);
    // Home goes to the cell left of the highest digit: 123.45 has five digit cells, so Home puts
    // the cursor on 6. End goes to the last decimal (1), and Right does not move past it.
    EXPECT_EQ(box->MoneyCursor(), 6);
    Key(Qt::Key_End);
    EXPECT_EQ(box->MoneyCursor(), 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(box->MoneyCursor(), 1);
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Left);
    // Left stops on the highest digit (5), while Home goes one cell further.
    EXPECT_EQ(box->MoneyCursor(), 5);
    // Typing at the cell left of the highest digit grows the amount.
    Key(Qt::Key_Home);
    Keys("9");
    EXPECT_EQ(box->text(), "9123.45");

    const int cell = box->MoneyCellWidth();
    // A click at the centre of a cell from the right selects that cell's number. A click left of
    // all digits leaves the cursor on the highest digit, 5.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - cell / 2, 5));
    EXPECT_EQ(box->MoneyCursor(), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4 * cell - cell / 2, 5));
    EXPECT_EQ(box->MoneyCursor(), 5);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 5));  // beyond the digits
    EXPECT_EQ(box->MoneyCursor(), 5);
    // A shorter amount set by code: the cursor comes back to the cell left of it.
    box->setText("1");
    Keys("7");
    EXPECT_EQ(box->text(), "71.00");
}

TEST_F(MoneyEntry, MinusTogglesTheSign)
{
    Start("12.34");
    // Each minus flips the sign wherever the cursor is, and it does not move the cursor. The third
    // one leaves the amount negative for the digit that follows.
    Keys("-");
    EXPECT_EQ(box->text(), "-12.34");
    Keys("-");
    EXPECT_EQ(box->text(), "12.34");
    Keys("-");
    // Typing into a negative amount keeps it negative.
    Keys("5");
    EXPECT_EQ(box->text(), "-125.34");
    Leave();
    EXPECT_DOUBLE_EQ(box->AsFloat(), -125.34);
}

TEST_F(MoneyEntry, ReadOnlyIgnoresMoneyKeys)
{
    Start("12.34");
    box->SetReadOnly(true);
    // Digits, the minus, the point and Backspace are all refused while the box is read-only.
    Keys("5-.");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12.34");
}

TEST_F(MoneyEntry, DrawsDigitsInCellsWithoutMinus)
{
    Start("-1234.5");
    Leave();
    const QImage img = box->grab().toImage();
    const int w = box->MoneyCellWidth();
    // Pixels of red ink (antialiased edges included) inside cell i.
    auto redInk = [&](int i) {
        int hits = 0;
        // Cell i spans from right - w to right. The scan starts one pixel past the left rule and
        // stops before the right rule, and it skips the top and bottom rows, so rules and the
        // outline do not count as ink. Red shades have red well above green with green equal to
        // blue, which excludes the grey rules.
        const int right = img.width() - (i - 1) * w;
        for (int x = right - w + 1; x < right; ++x)
            for (int y = 1; y < img.height() - 1; ++y) {
                const QColor c(img.pixel(x, y));
                if (c.red() - c.green() > 60 && c.green() == c.blue())
                    ++hits;
            }
        return hits;
    };
    for (int i = 1; i <= 6; ++i)
        EXPECT_GT(redInk(i), 0) << i;
    // -1234.5 fills six cells (123450). Cell 7 stays empty: a negative amount shows as red digits,
    // with no minus sign in the box.
    EXPECT_EQ(redInk(7), 0);  // no minus sign in the box
    // Rule i lies on the left edge of cell i. The radix rule at 2w separates the units from the
    // decimals, 5w is the first thousands rule, and 3w is a plain rule.
    EXPECT_EQ(QColor(img.pixel(img.width() - 2 * w, img.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(img.width() - 5 * w, img.height() / 2)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(img.pixel(img.width() - 3 * w, img.height() / 2)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::black));  // the outline
}
