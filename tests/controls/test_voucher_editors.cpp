// The voucher cell editors: the twelve-cell money editor key by key, the text box with
// its button, the foreign amount cell and the money header.

#include "VoucherGrid.h"
#include "NumberRoutines.h"
#include "DecimalLiteral.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Plays keys into an editor: plain characters are typed, {Name} presses a key, {^A} is ctrl+a.
void Play(QWidget *w, const QString &keys)
{
    // Names that may appear between braces. A name missing from this table makes value() return a
    // zero Qt::Key, so a misspelt name sends key code 0 rather than failing.
    static const QHash<QString, Qt::Key> named = {
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End},       {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
        {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Space", Qt::Key_Space},
    };
    // Every { in a script needs a matching }, because the brace branch jumps straight to it and
    // reads the name in between.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] == u'{') {
            const qsizetype end = keys.indexOf(u'}', i);
            const QString name = keys.mid(i + 1, end - i - 1);
            if (name == QLatin1String("^A"))
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(w, named.value(name));
            // Leaving i on the closing brace lets the loop's ++i resume at the next character, so
            // "{BS}{BS}" presses Backspace twice.
            i = end;
        } else {
            // Other characters go one at a time through their Latin-1 code, so scripts hold only
            // ASCII such as digits, '.', '-', '=' and 'x'.
            QTest::keyClick(w, keys[i].toLatin1());
        }
    }
}

// One scripted edit. The editor starts at start and receives keys through Play, then must show
// caption with the caret on cursor.
struct KeyCase {
    Decimal start;
    const char *keys;
    const char *caption;
    // Cells count from the right: 1 is the 分 cell, 2 the 角 cell, 3 the 元 cell and 12 the leftmost.
    // Arrow and Home keys stop one cell left of the highest digit or at 12, so {Home} on 123.45
    // gives 6.
    int cursor;
};

} // namespace

TEST(VoucherMoneyEdit, KeySequences)
{
    // Worked caret example: on 11700, three Lefts put the caret on cell 6, the thousands 1. Typing
    // 2 replaces it, giving 12700.00, and the caret steps right to 5. With the caret still on cell
    // 3, a digit is appended to the integer part instead, so 12 becomes 125.
    const KeyCase cases[] = {
        {0_d, "123", "123.00", 3},
        {0_d, "123.45", "123.45", 1},
        {12.34_d, ".5", "12.53", 1},
        {12.34_d, ".57", "12.57", 1},
        {12.34_d, "..", "12.34", 2},
        {0_d, "9999999999", "9999999999.00", 3},
        {0_d, "99999999991", "9999999991.00", 3},  // twelve cells: the 元 digit is replaced
        {12.34_d, "{End}{BS}", "12.40", 2},
        // Backspace takes the digit in the caret's cell, the one typed last, and ends at 0.
        {123.45_d, "{BS}", "12.45", 3},
        {123_d, "{BS}{BS}{BS}", "0.00", 3},
        {100_d, "{Left}{BS}", "10.00", 4},
        {5.25_d, "{BS}", "0.25", 3},
        {5.25_d, "{BS}{BS}", "0.00", 3},
        {12.34_d, "{End}{BS}{BS}{BS}{BS}{BS}", "0.00", 3},
        {12.34_d, ".{BS}{BS}", "1.34", 3},  // back over the point, then the units
        {12.34_d, "{Home}{BS}", "12.34", 5},  // no digit in the caret's cell
        {5.25_d, "{Del}", "0.25", 3},
        {123.45_d, "{Del}", "12.45", 3},
        {12.34_d, "{End}{Left}{Del}", "12.40", 2},
        {12.34_d, "{End}{Del}", "12.30", 1},
        {12.34_d, "-", "-12.34", 3},
        {12.34_d, "--", "12.34", 3},
        {123.45_d, "{Home}", "123.45", 6},
        {123.45_d, "{Home}{End}", "123.45", 1},
        {12.34_d, "{Left}{Left}{Left}", "12.34", 5},
        {9999999999.0_d, "{Home}{Left}", "9999999999.00", 12},
        {12.34_d, "{End}{Right}", "12.34", 1},
        {12.34_d, "x{Space}", "12.34", 3},
        // Once the caret is moved, a digit takes the caret's cell and the caret steps right.
        {0_d, "7{Left}8", "87.00", 3},
        {11700_d, "{Left}5", "11750.00", 3},
        {11700_d, "{Left}{Left}{Left}2", "12700.00", 5},
        {11700_d, "{Left}{Left}{Left}{Left}{Left}2", "211700.00", 7},
        {12.34_d, "{Right}9", "12.94", 1},
        {12.34_d, "{End}9", "12.39", 1},
        {12.34_d, "{Left}{Right}5", "15.34", 2},
        // A red amount stays red while its digits change.
        {-12.34_d, "5", "-125.34", 3},
        {-12.34_d, "{BS}", "-1.34", 3},
        // ctrl+a selects the amount: a digit or "." starts a new one, Backspace or Delete clears it.
        {12.34_d, "{^A}5", "5.00", 3},
        {12.34_d, "{^A}56", "56.00", 3},
        {12.34_d, "{^A}.5", "0.50", 1},
        {12.34_d, "{^A}{BS}", "0.00", 3},
        {-12.34_d, "{^A}{Del}", "0.00", 3},
        {12.34_d, "{^A}-7", "7.00", 3},
        {12.34_d, "{^A}{Left}7", "72.34", 3},
    };
    // Each case gets a fresh editor, so no caret, selection or red flag carries over from the case
    // before.
    for (const KeyCase &c : cases) {
        // The trace names the key script and the starting amount, so a failure points at one row
        // of the table.
        SCOPED_TRACE(std::string(c.keys) + " on " + c.start.toString().toStdString());
        TTovVoucherEdit e;
        e.SetValue(c.start);
        Play(&e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e.Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(e.CursorCell(), c.cursor);
    }
}

// DigitText holds the cell digits without point or sign, so 0.00 gives "000" and -7.50 gives
// "750". The sign lives only in the red-word flag, so clearing it turns -7.5 into 7.5 without
// touching the digits.
TEST(VoucherMoneyEdit, ValueCaptionAndNegativeFlag)
{
    TTovVoucherEdit e;
    EXPECT_EQ(e.Caption(), "0.00");
    EXPECT_EQ(e.DigitText(), "000");
    e.SetCaption("-7.5");
    EXPECT_EQ(e.Value(), -7.5_d);
    EXPECT_TRUE(e.RedWord());
    EXPECT_EQ(e.Caption(), "-7.50");
    EXPECT_EQ(e.DigitText(), "750");
    e.SetRedWord(false);
    EXPECT_EQ(e.Value(), 7.5_d);
    e.SetValue(1.234_d);
    EXPECT_EQ(e.Caption(), "1.23");
}

// OnChange is asked for the amount an edit would produce and may refuse it through can. A refusal
// must leave the caption, the red flag and the caret exactly as they were.
TEST(VoucherMoneyEdit, RefusedAmountChangesNothingNotEvenTheFlag)
{
    TTovVoucherEdit e;
    e.SetValue(12.34_d);
    // An amount too long for the twelve cells is dropped whole, sign included, before any OnChange
    // handler exists to ask.
    e.SetValue(-12345678901.23_d);  // fourteen characters
    EXPECT_EQ(e.Caption(), "12.34");
    EXPECT_FALSE(e.RedWord());

    bool refuse = true;
    QList<Decimal> asked;
    e.OnChange = [&](QObject *sender, const Decimal &v, bool &can) {
        EXPECT_EQ(sender, &e);
        asked << v;
        can = !refuse;
    };
    Play(&e, "-");
    Play(&e, "5");
    // Both refused proposals reach the handler. The sign toggle asks for -12.34, and 5 with the
    // caret on cell 3 asks for 125.34.
    EXPECT_EQ(asked, (QList<Decimal>{-12.34_d, 125.34_d}));
    EXPECT_EQ(e.Caption(), "12.34");
    EXPECT_FALSE(e.RedWord());
    EXPECT_EQ(e.CursorCell(), 3);
    // Once the handler allows changes, the same '-' key that was refused sets the red flag.
    refuse = false;
    Play(&e, "-");
    EXPECT_TRUE(e.RedWord());
}

// Read-only blocks digits, sign, point, deletion, '=' and Space, and '=' and Space then raise no
// OnEqualKey or OnSpaceKey. Caret moves still work, with Left taking cell 3 to 4.
TEST(VoucherMoneyEdit, ReadOnlyIgnoresEditingKeysButMoves)
{
    TTovVoucherEdit e;
    e.SetValue(12.34_d);
    e.SetReadOnly(true);
    int equals = 0, spaces = 0;
    QObject::connect(&e, &TTovVoucherEdit::OnEqualKey, [&](QObject *) { ++equals; });
    QObject::connect(&e, &TTovVoucherEdit::OnSpaceKey, [&](QObject *) { ++spaces; });
    Play(&e, "9-.={Space}{BS}{Del}");
    EXPECT_EQ(e.Caption(), "12.34");
    EXPECT_EQ(equals + spaces, 0);
    Play(&e, "{Left}");
    EXPECT_EQ(e.CursorCell(), 4);
    e.SetReadOnly(false);
    Play(&e, "={Space}");
    EXPECT_EQ(equals, 1);
    EXPECT_EQ(spaces, 1);
}

TEST(VoucherMoneyEdit, ControlKeysGoToTheOwner)
{
    TTovVoucherEdit e;
    QList<int> keys;
    // Tab, Return, Up and Down reach OnControlKeyDown with the editor as Control. Left is absent
    // from the expected list because the editor keeps it to move its caret.
    e.OnControlKeyDown = [&](TChildKeyMessage &m) {
        keys << m.CharCode;
        EXPECT_EQ(m.Control, &e);
        m.Result = 1;
    };
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
        QTest::keyClick(&e, k);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}));
}

TEST(VoucherMoneyEdit, ClickPutsTheCursorOnACellWithinTheDigits)
{
    TTovVoucherEdit e;
    e.resize(120, 42);  // ten pixels a cell
    e.SetValue(12.34_d);
    int clicks = 0;
    QObject::connect(&e, &TTovVoucherEdit::OnClick, [&](QObject *) { ++clicks; });
    // x 5 lies in cell 12 counted from the right, above every digit of 12.34, so the caret falls
    // back to cell 3. x 85 lies between 80 and 90, which is cell 4.
    QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(5, 20));  // cell 12: beyond the digits
    EXPECT_EQ(e.CursorCell(), 3);
    QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(85, 20));  // cell 4 (十)
    EXPECT_EQ(e.CursorCell(), 4);
    // Every click raises OnClick, whether or not the caret lands where it was clicked.
    EXPECT_EQ(clicks, 2);
}

TEST(VoucherBtnEdit, ButtonDoubleClickAndKeys)
{
    TTovBtnEdit b;
    b.resize(200, 20);
    b.show();  // lays out its parts
    // With the box at 200 by 20, the line edit should fill 183 by 18 from the corner and the tool
    // button should start at x 184.
    EXPECT_EQ(b.Edit()->geometry(), QRect(0, 0, 183, 18));
    EXPECT_EQ(b.Button()->x(), 184);
    QList<QObject *> senders;
    QObject::connect(&b, &TTovBtnEdit::OnButtonClick, [&](QObject *s) { senders << s; });
    b.Button()->click();
    QTest::mouseDClick(b.Edit(), Qt::LeftButton);
    // The button click reports the box as sender, while a double-click reports the inner line
    // edit.
    EXPECT_EQ(senders, (QList<QObject *>{&b, b.Edit()}));

    QList<int> ctrl, edit;
    b.OnCtrlKeyDown = [&](TChildKeyMessage &m) {
        ctrl << m.CharCode;
        // Setting Result only for Tab claims that key, so Tab never reaches OnEditKeyDown, while
        // Return is left unclaimed and passes on.
        m.Result = m.CharCode == Qt::Key_Tab;
    };
    b.OnEditKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) {
        edit << key;
        // Zeroing key swallows Return inside the edit. The letters pass through and become the
        // text "ab".
        if (key == Qt::Key_Return)
            key = 0;
    };
    QTest::keyClick(b.Edit(), Qt::Key_Tab);
    QTest::keyClick(b.Edit(), Qt::Key_Return);
    QTest::keyClicks(b.Edit(), "ab");
    EXPECT_EQ(ctrl, (QList<int>{Qt::Key_Tab, Qt::Key_Return}));
    EXPECT_EQ(edit, (QList<int>{Qt::Key_Return, Qt::Key_A, Qt::Key_B}));
    EXPECT_EQ(b.Text(), "ab");
}

// The rate label shows the rate shortened, 6.8 rather than 6.80. OutRate reads back the label's
// text, so text that does not parse reads as zero.
TEST(VoucherOutMoneyEdit, RelaysItsAmountEditorAndShowsRate)
{
    TOutMoneyEdit o;
    EXPECT_EQ(o.RateLabel()->text(), "0.00");
    o.SetOutRate(6.8_d);
    o.SetOutKind("USD");
    EXPECT_EQ(o.RateLabel()->text(), "6.8");
    EXPECT_EQ(o.OutRate(), 6.8_d);
    o.RateLabel()->setText("abc");
    EXPECT_TRUE(o.OutRate().isZero());

    QObject *sender = nullptr;
    o.OnChange = [&](QObject *s, const Decimal &v, bool &can) {
        sender = s;
        can = v < 100_d;
    };
    // The relayed OnChange names the foreign cell, not its inner editor, as sender. The values 1
    // and 12 pass the under-100 check, but 125 is refused, leaving 12.00.
    QTest::keyClicks(o.AmountEdit(), "125");
    EXPECT_EQ(sender, &o);
    EXPECT_EQ(o.Caption(), "12.00");

    // Disabling the cell turns off only the amount editor; the rate label stays enabled.
    o.SetEnabled(false);
    EXPECT_FALSE(o.AmountEdit()->isEnabled());
    EXPECT_TRUE(o.RateLabel()->isEnabled());
    o.Clear();
    EXPECT_EQ(o.Caption(), "0.00");
    EXPECT_EQ(o.OutKind(), QString());
}

// HeadWords lists the twelve cell heads from left to right.
TEST(VoucherHeader, TwelveHeadsSqueezedIntoTheirCells)
{
    EXPECT_EQ(TTovVCHHeader::HeadWords(), "十亿千百十万千百十元角分");
    TTovVCHHeader h;
    // At 22 pixels high, the head font should be about 16 pixels tall. With 111 pixels for twelve
    // cells, each head must be at most ten pixels wide.
    h.resize(111, 22);
    const QFont f = h.HeadFont();
    const QFontMetrics fm(f);
    EXPECT_NEAR(fm.height(), 16, 1);   // three quarters of the height, whatever the face
    for (const QChar head : TTovVCHHeader::HeadWords())
        EXPECT_LE(fm.horizontalAdvance(head), 10) << QString(head).toStdString();

    EXPECT_EQ(h.FontName(), "宋体");
    // A face the system lacks, or an empty name, leaves the font name at its default 宋体, while an
    // installed face is taken.
    h.SetFontName("No Such Font At All");
    EXPECT_EQ(h.FontName(), "宋体");
    h.SetFontName("DejaVu Sans");
    EXPECT_EQ(h.FontName(), "DejaVu Sans");
    h.SetFontName("");
    EXPECT_EQ(h.FontName(), "宋体");
}
