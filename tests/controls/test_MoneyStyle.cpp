/*
 * Checks TMoneyStyle's ledger drawing of money, along with its free functions: the unit heads for
 * a count of decimals, the digit string an amount becomes, the style's defaults and setters, and
 * where DrawCell, DrawHeader and DrawMoneyRules put digits, rules and heads, pixel by pixel. The
 * MoneyPainter fixture renders into images and compares the inside of each cell with a reference
 * glyph drawn with plain QPainter calls at the position the style is expected to use. Any change
 * to that placement must therefore be made in ExpectedGlyph as well. Cells are counted from the
 * right, cell 1 holding the last decimal, and rule i lies on the left edge of cell i.
 */
#include "MoneyStyle.h"
#include "NumberRoutines.h"
#include "QStringPrint.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The brush given to DrawCell. A cell with nothing drawn in it must come out exactly this colour,
// because HasInk counts every other pixel as ink.
const QColor kBackground(0xFF, 0xFF, 0xFF);

class MoneyPainter : public ::testing::Test {
protected:
    // A money cell `cells` cells wide with the style's digits and rules.
    QImage RenderCell(const TMoneyStyle &style, const QString &text, int cells, const QColor &highlight = QColor())
    {
        QImage img(cells * style.CHNWidth(), 24, QImage::Format_RGB32);
        // Black underneath, so any pixel the style leaves unpainted shows up as a difference from
        // a reference filled with kBackground.
        img.fill(Qt::black);
        QPainter p(&img);
        p.setBrush(kBackground);
        style.DrawCell(p, img.rect(), text, highlight);
        return img;
    }

    // What one character looks like alone in cell i (counted from the right), drawn
    // with plain QPainter calls at the place the ledger look puts it.
    QImage ExpectedGlyph(const TMoneyStyle &style, QChar ch, int i, int cells, const QColor &color)
    {
        QImage img(cells * style.CHNWidth(), 24, QImage::Format_RGB32);
        img.fill(kBackground);
        QPainter p(&img);
        p.setFont(style.CurrencyFont());
        p.setPen(color);
        const QFontMetrics fm(style.CurrencyFont());
        const int w = style.CHNWidth();
        // Centres the advance of '0' in cell i and shifts one pixel past the left rule. For a
        // 280-pixel image with w = 20, i = 3 and an advance of 7: 280 - 60 + 6.5 = 226.5, lround
        // gives 227, and x is 228. The baseline centres the font height vertically.
        const int x = int(std::lround(img.width() - i * w + (w - fm.horizontalAdvance('0')) / 2.0)) + 1;
        const int y = (img.height() - fm.height()) / 2 + fm.ascent();
        p.drawText(x, y, QString(ch));
        return img;
    }

    // The inside of cell i, between its rules.
    static QImage CellInside(const QImage &img, int i, int w)
    {
        // The copy starts one pixel past the cell's left rule and is w - 1 wide, so both rules are
        // left out. With width 280 and w 20, cell 2 copies x 241 to 259, leaving out the rules at
        // 240 and 260.
        const int right = img.width() - (i - 1) * w;
        return img.copy(QRect(right - w + 1, 0, w - 1, img.height()));
    }

    static bool HasInk(const QImage &cell)
    {
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (QColor(cell.pixel(x, y)) != kBackground)
                    return true;
        return false;
    }

    void ExpectDigitsInCells(const TMoneyStyle &style, const QString &text, const QString &expected,
                             const QColor &color, int cells = 14)
    {
        const QImage img = RenderCell(style, text, cells);
        const int w = style.CHNWidth();
        // Checks every cell except the leftmost. Cell i must hold expected's character counted
        // from its end, so "-123450" puts the minus in cell 7, and every cell beyond expected's
        // length must stay blank.
        for (int i = 1; i <= cells - 1; ++i) {
            SCOPED_TRACE(QString("%1 cell %2").arg(text).arg(i).toStdString());
            const QImage got = CellInside(img, i, w);
            if (i <= expected.size()) {
                const QChar ch = expected.at(expected.size() - i);
                EXPECT_EQ(got, CellInside(ExpectedGlyph(style, ch, i, cells, color), i, w)) << "char " << ch.toLatin1();
                EXPECT_TRUE(HasInk(got));
            } else {
                EXPECT_FALSE(HasInk(got));
            }
        }
    }
};

QColor RuleColorAt(const QImage &img, int x)
{
    // Reads at mid height, away from the top and bottom lines.
    return QColor(img.pixel(x, img.height() / 2));
}

} // namespace

TEST_F(MoneyPainter, HeadTextsByDigits)
{
    const char *expected[] = {
        "千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元角",
        "千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元角分",
        "千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元角分毫",
        "千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元角分毫厘",
    };
    for (int d = 1; d <= 4; ++d)
        EXPECT_EQ(MoneyHeadText(d), QString::fromUtf8(expected[d - 1])) << d;
    // The second argument is the number of integer places: 10 gives 十亿 down to 元, followed by the
    // two decimal heads.
    EXPECT_EQ(MoneyHeadText(2, 10), QString::fromUtf8("十亿千百十万千百十元角分"));
    EXPECT_EQ(MoneyHeadText(2, 9), QString::fromUtf8("亿千百十万千百十元角分"));
    EXPECT_EQ(MoneyHeadText(2, 8), QString::fromUtf8("千百十万千百十元角分"));
}

TEST_F(MoneyPainter, DigitTextsRoundAndHideZero)
{
    struct Case { double amount; int digits; bool showZero; const char *text; bool negative; };
    // Amounts are rounded to the number of decimals and written without a point: 12.3456 at 2
    // gives 1235, and 1.00005 at 4 gives 10001. An amount that rounds to zero gives "" unless
    // showZero is on, which gives units plus decimals as "000". That amount also reports not
    // negative, even for -0.004.
    const Case cases[] = {
        {0, 2, false, "", false},          {0, 2, true, "000", false},
        {-1234.5, 2, false, "123450", true}, {12.3456, 2, false, "1235", false},
        {1234.5678, 1, false, "12346", false}, {1234.5678, 3, false, "1234568", false},
        {1234.5678, 4, false, "12345678", false}, {0.004, 2, false, "", false},
        {-0.004, 2, true, "000", false},   {9999999999.99, 2, false, "999999999999", false},
        {1.00005, 4, false, "10001", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // Starts with the opposite of the expected flag, so the check proves the function writes
        // it.
        bool negative = !c.negative;
        EXPECT_EQ(MoneyDigitText(c.amount, c.digits, c.showZero, &negative), QString::fromLatin1(c.text));
        EXPECT_EQ(negative, c.negative);
    }
}

TEST_F(MoneyPainter, StyleDefaultsAndSetters)
{
    TMoneyStyle s;
    EXPECT_TRUE(s.DrawCurrency());
    EXPECT_EQ(s.Digits(), 2);
    EXPECT_FALSE(s.ShowHeader());
    EXPECT_TRUE(s.ShowMinus());
    EXPECT_FALSE(s.ShowZero());
    EXPECT_EQ(s.CurrencyFont().pixelSize(), 12);
    EXPECT_EQ(s.HeadFont().pixelSize(), 16);
    EXPECT_GT(s.CHNWidth(), s.ENGWidth() - 1);
    EXPECT_GT(s.CHNHeight(), 0);

    QSignalSpy changed(&s, &TMoneyStyle::OnChange);
    // Only 1 to 4 decimals are taken. 5 and 0 are ignored and emit no OnChange.
    s.SetDigits(5);
    s.SetDigits(0);
    EXPECT_EQ(s.Digits(), 2);
    EXPECT_EQ(changed.count(), 0);
    s.SetDigits(4);
    EXPECT_EQ(s.Digits(), 4);
    EXPECT_EQ(changed.count(), 1);

    QFont bold = s.CurrencyFont();
    bold.setBold(true);
    bold.setItalic(true);
    bold.setPixelSize(20);
    // The currency font loses bold and italic but keeps its pixel size of 20, which Assign then
    // carries over.
    s.SetCurrencyFont(bold);
    EXPECT_FALSE(s.CurrencyFont().bold());
    EXPECT_FALSE(s.CurrencyFont().italic());
    EXPECT_GT(s.ENGWidth(), 6);
    EXPECT_EQ(changed.count(), 2);

    TMoneyStyle copy;
    s.SetCurrencySymbol(QString::fromUtf8("￥"));
    s.SetRadixColor(Qt::blue);
    s.SetShowHeader(true);
    s.SetDrawCurrency(false);
    copy.Assign(s);
    EXPECT_EQ(copy.CurrencySymbol(), QString::fromUtf8("￥"));
    EXPECT_EQ(copy.RadixColor(), QColor(Qt::blue));
    EXPECT_TRUE(copy.ShowHeader());
    EXPECT_FALSE(copy.DrawCurrency());
    EXPECT_EQ(copy.CurrencyFont().pixelSize(), 20);
    EXPECT_EQ(copy.Digits(), 2);  // not copied
}

TEST_F(MoneyPainter, NegativeAmountDigitsInTheirCells)
{
    TMoneyStyle s;
    ExpectDigitsInCells(s, "-1234.5", "-123450", s.MinusColor());
    s.SetShowMinus(false);
    // With ShowMinus off, the minus cell stays blank while the digits still use MinusColor.
    ExpectDigitsInCells(s, "-1234.5", "123450", s.MinusColor());
}

TEST_F(MoneyPainter, PositiveZeroAndRoundedAmounts)
{
    TMoneyStyle s;
    ExpectDigitsInCells(s, "12.3456", "1235", Qt::black);
    ExpectDigitsInCells(s, "0", "", Qt::black);
    // A text that is not a number draws like zero: nothing, or "000" with ShowZero.
    ExpectDigitsInCells(s, "abc", "", Qt::black);
    s.SetShowZero(true);
    ExpectDigitsInCells(s, "0", "000", Qt::black);
    ExpectDigitsInCells(s, "abc", "000", Qt::black);
}

TEST_F(MoneyPainter, DigitsOneToFour)
{
    TMoneyStyle s;
    const char *expected[] = {"12346", "123457", "1234568", "12345678"};
    for (int d = 1; d <= 4; ++d) {
        s.SetDigits(d);
        ExpectDigitsInCells(s, "1234.5678", expected[d - 1], Qt::black);
        // The radix rule follows the decimals, thousands rules every third place from it.
        const QImage img = RenderCell(s, "1", 14);
        const int w = s.CHNWidth();
        for (int i = 1; i < 14; ++i) {
            SCOPED_TRACE(d * 100 + i);
            // C++'s % keeps the sign, so (i - d) % 3 is also 0 for i = d - 3. With 4 decimals,
            // rule 1 between the last two decimals takes KilobitColor. With 2 decimals, the
            // thousands rules are 5, 8 and 11.
            const QColor expectedColor = i == d ? s.RadixColor()
                                          : ((i - d) % 3 == 0 ? s.KilobitColor() : s.CompartColor());
            EXPECT_EQ(RuleColorAt(img, img.width() - i * w), expectedColor);
        }
    }
}

TEST_F(MoneyPainter, RulesAndEdge)
{
    TMoneyStyle s;
    const QImage img = RenderCell(s, "1", 14);
    const int w = s.CHNWidth();
    // Rule 0 lies on the right edge, outside a cell that ends at the image edge.
    QImage wide(15 * w, 24, QImage::Format_RGB32);
    wide.fill(Qt::black);
    {
        QPainter p(&wide);
        p.setBrush(kBackground);
        // Drawn into the left 14 cells of a 15-cell image, so rule 0 at the cell's right edge, x =
        // 14w, is visible.
        s.DrawCell(p, QRect(0, 0, 14 * w, 24), "1");
    }
    EXPECT_EQ(RuleColorAt(wide, 14 * w), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(RuleColorAt(img, img.width() - 2 * w), QColor(Qt::red));
    EXPECT_EQ(RuleColorAt(img, img.width() - 5 * w), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(RuleColorAt(img, img.width() - 8 * w), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(RuleColorAt(img, img.width() - 3 * w), QColor(0xC0, 0xC0, 0xC0));
    // Closer than half a cell to the left edge: no rule there.
    QImage narrow(3 * w + w / 3, 24, QImage::Format_RGB32);
    narrow.fill(Qt::black);
    {
        QPainter p(&narrow);
        p.setBrush(kBackground);
        s.DrawCell(p, narrow.rect(), "");
    }
    EXPECT_EQ(RuleColorAt(narrow, narrow.width() - 3 * w), kBackground);
}

TEST_F(MoneyPainter, HighlightAndSymbol)
{
    TMoneyStyle s;
    ExpectDigitsInCells(s, "-5", "-500", s.MinusColor());
    // With a highlight colour given, the digits are drawn in it instead of MinusColor.
    const QImage img = RenderCell(s, "-5", 14, Qt::yellow);
    const QImage cell = CellInside(img, 3, s.CHNWidth());
    EXPECT_EQ(cell, CellInside(ExpectedGlyph(s, '5', 3, 14, Qt::yellow), 3, s.CHNWidth()));

    s.SetCurrencySymbol(QString::fromUtf8("￥"));
    const QImage withSymbol = RenderCell(s, "5", 14);
    // "5" fills cells 1 to 3 (500), and the symbol is drawn in the next cell, 4. Cell 6 stays
    // blank.
    EXPECT_TRUE(HasInk(CellInside(withSymbol, 4, s.CHNWidth())));
    EXPECT_FALSE(HasInk(CellInside(withSymbol, 6, s.CHNWidth())));
}

TEST_F(MoneyPainter, HeadsOverTheirCells)
{
    TMoneyStyle s;
    s.SetShowHeader(true);
    s.SetHeaderColor(QColor(0xEE, 0xEE, 0xEE));
    const int w = s.CHNWidth();
    for (int cells : {12, 11}) {
        // One head per cell: with two decimals, cells - 2 integer places make the heads exactly as
        // long as the cells, and cell i from the right gets heads.at(cells - i).
        const QString heads = MoneyHeadText(2, cells - 2);
        QImage img(cells * w, 18, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            s.DrawHeader(p, img.rect());
        }
        // Each word alone, centred in its cell, in the narrowed head font.
        for (int i = 1; i <= cells; ++i) {
            SCOPED_TRACE(cells * 100 + i);
            QImage expected(img.size(), QImage::Format_RGB32);
            expected.fill(QColor(0xEE, 0xEE, 0xEE));
            {
                QPainter p(&expected);
                p.setFont(s.Metrics().narrowHeadFont);
                p.setPen(Qt::black);
                p.drawText(QRect(img.width() - i * w, 0, w, img.height()), Qt::AlignCenter | Qt::TextDontClip,
                           QString(heads.at(cells - i)));
            }
            // Leaves out the top line in row 0 and each cell's left rule, which the reference does
            // not draw.
            const QRect inside(img.width() - i * w + 1, 1, w - 1, img.height() - 1);
            EXPECT_EQ(img.copy(inside), expected.copy(inside));
        }
        EXPECT_EQ(QColor(img.pixel(3, 0)), QColor(Qt::black));  // the top line
        EXPECT_EQ(QColor(img.pixel(img.width() - 2 * w, 10)), QColor(Qt::red));
    }
    // Without ShowHeader nothing is drawn.
    s.SetShowHeader(false);
    QImage blank(12 * w, 18, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage before = blank;
    {
        QPainter p(&blank);
        s.DrawHeader(p, blank.rect());
    }
    // The image is untouched, not even filled with the header colour.
    EXPECT_EQ(blank, before);
}

// The voucher grid splits its width in twelve equal cells: the shared rules land where
// its layout puts them (thousands after 十亿, 百万 and 千, the radix between 元 and 角).
TEST_F(MoneyPainter, TwelveCellLayoutWithRealCellWidth)
{
    QImage img(110, 21, QImage::Format_RGB32);
    img.fill(Qt::white);
    const TMoneyRuleColors colors{QColor(), Qt::red, QColor(0x00, 0xCE, 0xCE), QColor(0x80, 0x80, 0x80)};
    {
        QPainter p(&img);
        // Cells are 110/12 ≈ 9.17 pixels wide, and each rule falls at lround(i·w) counted from the
        // left: rule 10 lands at 92, which is two cells from the right, so it is the radix. Rules
        // 1, 4 and 7 are 11, 8 and 5 cells from the right, which are the thousands places for two
        // decimals.
        DrawMoneyRules(p, img.rect(), 110.0 / 12, 2, colors, 1, 19);
    }
    const double w = 110.0 / 12;
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        const int x = int(std::lround(i * w));
        const QColor expected = i == 10 ? QColor(Qt::red)
                                : (i == 1 || i == 4 || i == 7) ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0xCE, 0xCE);
        EXPECT_EQ(QColor(img.pixel(x, 10)), expected);
    }
    // Neither edge of the image gets a rule.
    EXPECT_EQ(QColor(img.pixel(0, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(109, 10)), QColor(Qt::white));
}
