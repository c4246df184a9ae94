/*
 * Draws amounts in ledger cells counted from the right edge of an area. MeasureMoneyCells turns
 * the digit and head fonts into a cell width, MoneyHeadText and MoneyDigitText build the strings,
 * and DrawMoneyDigits, DrawMoneyHeads and DrawMoneyRules lay them out from that same edge.
 * TMoneyStyle holds a grid's fonts, colours and decimal count. It calls Remeasure whenever a font
 * changes, so its metrics stay in step, and it emits OnChange through Changed after each effective
 * change. DrawCell and DrawHeader are what a grid calls while painting.
 */
#include "MoneyStyle.h"

#include "NumberRoutines.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace {

// The right edge of an area, exclusive, as the cells count from it.
double AreaEdge(const QRect &area)
{
    return double(area.x()) + area.width();
}

QFont MakeFont(const char *family, int pixelHeight)
{
    QFont f(QString::fromUtf8(family));
    // Setting a pixel size means NarrowFont can read the em from pixelSize() directly instead of
    // asking QFontInfo.
    f.setPixelSize(pixelHeight);
    return f;
}

} // namespace

QFont NarrowFont(const QFont &base, int cellHeight, int charWidth)
{
    QFont f(base);
    // Cleared first so that the advance measured below is the glyph's natural width, not one
    // already stretched in base.
    f.setStretch(QFont::Unstretched);
    // Size the font by its cell height (ascent + descent), not by its em.
    const int em = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    const int height = QFontMetrics(f).height();
    // Scales the em by cellHeight over the metrics height: an em of 16 with a height of 19 stays
    // 16 for a cellHeight of 19 and becomes 32 for 38. The size is never below 1 pixel, and a zero
    // height or cellHeight leaves it as it is.
    if (height > 0 && cellHeight > 0)
        f.setPixelSize(qMax(1, int(std::lround(double(em) * cellHeight / height))));
    // A CJK glyph is two half-width characters wide.
    const int natural = QFontMetrics(f).horizontalAdvance(QString::fromUtf8("分"));
    // Stretch is a percentage, two charWidths over the natural CJK advance: a charWidth of 9
    // against a natural 16 gives lround(112.5) = 113. It is clamped to 1..4000 and left
    // unstretched when either width is zero.
    if (natural > 0 && charWidth > 0)
        f.setStretch(qBound(1, int(std::lround(100.0 * 2 * charWidth / natural)), 4000));
    return f;
}

TMoneyMetrics MeasureMoneyCells(const QFont &digitFont, const QFont &headFont)
{
    TMoneyMetrics m;
    const QFontMetrics dm(digitFont);
    // W sets the whole layout: with W = 8 the head font's half-width becomes (8 + 4) / 2 = 6, so a
    // CJK glyph is about 12 pixels and the digit cell about as wide.
    m.ENGWidth = dm.horizontalAdvance(QLatin1Char('0'));
    m.ENGHeight = dm.height();
    const int w = m.ENGWidth;
    const int headHeight = QFontMetrics(headFont).height();
    m.narrowHeadFont = NarrowFont(headFont, headHeight, (w + w / 2) / 2);
    const QFontMetrics nm(m.narrowHeadFont);
    // Measured after narrowing, so the cell width carries the rounding of the stretch rather than
    // being exactly twice the half-width.
    m.CHNWidth = nm.horizontalAdvance(QString::fromUtf8("分"));
    m.CHNHeight = nm.height();
    return m;
}

QString MoneyHeadText(int digits, int integerPlaces)
{
    static const QString integerWords = QString::fromUtf8(
        "千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元");
    static const QString decimalWords = QString::fromUtf8("角分毫厘");
    // The integer table ends in the units word, so right() keeps the places nearest it; larger
    // counts are clamped to the table length and negative ones to none.
    integerPlaces = qBound(0, integerPlaces, int(integerWords.size()));
    // Out-of-range decimal counts are clamped, not refused: 0 yields one decimal word and 7 yields
    // four.
    digits = qBound(1, digits, 4);
    return integerWords.right(integerPlaces) + decimalWords.left(digits);
}

QString MoneyDigitText(double amount, int digits, bool showZero, bool *negative)
{
    const double value = RoundTo(RoundTo(amount, 4), digits);
    // The sign is read after rounding, so an amount that rounds to zero is never reported as
    // negative.
    if (negative)
        *negative = value < 0;
    if (value == 0 && !showZero)
        return QString();
    // Built from the absolute value, so the text never carries a sign and DrawCell adds '-'
    // itself; 1234.5 with 2 digits formats as 1234.50 and becomes 123450.
    QString text = FormatFixed(std::fabs(value), digits);
    text.remove(QLatin1Char('.'));
    return text;
}

QColor MoneyRuleColor(const TMoneyRuleColors &colors, int i, int digits)
{
    // With digits = 2, rule 2 is the radix, rules 5 and 8 give (i - 2) % 3 == 0 and take the
    // kilobit colour, and rules 1, 3 and 4 the compart colour. Negative remainders below the radix
    // are nonzero too, so rule 1 stays compart.
    if (i == digits)
        return colors.radix;
    return ((i - digits) % 3 != 0) ? colors.compart : colors.kilobit;
}

void DrawMoneyRules(QPainter &p, const QRect &area, double cellWidth, int digits,
                    const TMoneyRuleColors &colors, int top, int bottom)
{
    // With a zero or negative width x would never move left, so the loop below could not end.
    if (cellWidth <= 0)
        return;
    const double edge = AreaEdge(area);
    p.save();
    // With an area at x 0, width 104 and cellWidth 10, rules land at 104, 94 … 14; rule 10 at 4 is
    // closer than half a cell and skipped, and rule 11 at -6 ends the loop.
    for (int i = 0;; ++i) {
        const int x = int(std::lround(edge - i * cellWidth));
        if (x <= area.left())
            break;
        if (x - area.left() < cellWidth / 2)
            continue;
        QColor c = (i == 0) ? colors.edge : MoneyRuleColor(colors, i, digits);
        if (!c.isValid())
            continue;
        p.setPen(QPen(c, 0));
        p.drawLine(x, top, x, bottom);
    }
    p.restore();
}

void DrawMoneyDigits(QPainter &p, const QRect &area, double cellWidth, const QString &digitText,
                     const QColor &color, const QString &symbol, int nudge)
{
    if (digitText.isEmpty() || cellWidth <= 0)
        return;
    const QFontMetrics fm(p.font());
    const int c = fm.horizontalAdvance(QLatin1Char('0'));
    const int y = area.top() + (area.height() - fm.height()) / 2;
    const double edge = AreaEdge(area);
    const int len = int(digitText.size());
    p.save();
    p.setPen(color);
    for (int i = 1; i <= len; ++i) {
        // Cell i holds character len - i, so the last character sits in cell 1: with edge 100,
        // cellWidth 12 and '0' 7 wide it starts at lround(90.5) + 1 = 92.
        const int x = int(std::lround(edge - i * cellWidth + (cellWidth - c) / 2)) + nudge;
        if (x < area.left())
            continue;
        p.drawText(x, y + fm.ascent(), QString(digitText.at(len - i)));
    }
    if (!symbol.isEmpty()) {
        // The symbol takes cell len + 1, two pixels further left than a digit would and without
        // the nudge; the clip set next lasts only until restore.
        const int x = int(std::lround(edge - (len + 1) * cellWidth + (cellWidth - c - 4) / 2));
        p.setClipRect(area, Qt::IntersectClip);
        p.drawText(x, y + fm.ascent(), symbol);
    }
    p.restore();
}

void DrawMoneyHeads(QPainter &p, const QRect &area, double cellWidth, const QString &heads,
                    const QFont &font, const QColor &color)
{
    if (cellWidth <= 0)
        return;
    p.save();
    p.setFont(font);
    p.setPen(color);
    // TextDontClip stops drawText from clipping to each cell, so this clip is what cuts a partly
    // visible word at the area.
    p.setClipRect(area, Qt::IntersectClip);
    const double edge = AreaEdge(area);
    const int n = int(heads.size());
    for (int i = 1; i <= n; ++i) {
        const double right = edge - (i - 1) * cellWidth;
        if (right <= area.left())
            break;
        const int left = int(std::lround(right - cellWidth));
        const QRect cell(left, area.top(), int(std::lround(right)) - left, area.height());
        p.drawText(cell, Qt::AlignCenter | Qt::TextDontClip, QString(heads.at(n - i)));
    }
    p.restore();
}

TMoneyStyle::TMoneyStyle(QObject *parent)
    : QObject(parent), m_currencyFont(MakeFont("宋体", 12)), m_headFont(MakeFont("黑体", 16))
{
    Remeasure();
}

void TMoneyStyle::Assign(const TMoneyStyle &o)
{
    m_currencyFont = o.m_currencyFont;
    m_currencyFontColor = o.m_currencyFontColor;
    m_headFont = o.m_headFont;
    m_symbol = o.m_symbol;
    m_compartColor = o.m_compartColor;
    m_kilobitColor = o.m_kilobitColor;
    m_radixColor = o.m_radixColor;
    m_headerColor = o.m_headerColor;
    m_showMinus = o.m_showMinus;
    m_minusColor = o.m_minusColor;
    m_layout = o.m_layout;
    m_showHeader = o.m_showHeader;
    m_drawCurrency = o.m_drawCurrency;
    Remeasure();
    Changed();
}

void TMoneyStyle::Changed()
{
    emit OnChange();
}

void TMoneyStyle::Remeasure()
{
    m_metrics = MeasureMoneyCells(m_currencyFont, m_headFont);
}

template <typename T>
void TMoneyStyle::Update(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    Changed();
}

void TMoneyStyle::SetDrawCurrency(bool v) { Update(m_drawCurrency, v); }
void TMoneyStyle::SetCurrencySymbol(const QString &v) { Update(m_symbol, v); }
void TMoneyStyle::SetCurrencyFontColor(const QColor &v) { Update(m_currencyFontColor, v); }
void TMoneyStyle::SetShowHeader(bool v) { Update(m_showHeader, v); }
void TMoneyStyle::SetHeaderColor(const QColor &v) { Update(m_headerColor, v); }
void TMoneyStyle::SetCompartColor(const QColor &v) { Update(m_compartColor, v); }
void TMoneyStyle::SetKilobitColor(const QColor &v) { Update(m_kilobitColor, v); }
void TMoneyStyle::SetRadixColor(const QColor &v) { Update(m_radixColor, v); }
void TMoneyStyle::SetShowMinus(bool v) { Update(m_showMinus, v); }
void TMoneyStyle::SetShowZero(bool v) { Update(m_showZero, v); }
void TMoneyStyle::SetMinusColor(const QColor &v) { Update(m_minusColor, v); }
void TMoneyStyle::SetLayout(Qt::Alignment v) { Update(m_layout, v); }

void TMoneyStyle::SetDigits(int v)
{
    if (v < 1 || v > 4 || v == m_digits)
        return;
    m_digits = v;
    Changed();
}

void TMoneyStyle::SetCurrencyFont(const QFont &f)
{
    // No equality check here, so this always emits; metrics are remeasured before Changed so that
    // a repaint sees the new cell width.
    m_currencyFont = f;
    m_currencyFont.setBold(false);
    m_currencyFont.setItalic(false);
    Remeasure();
    Changed();
}

void TMoneyStyle::SetHeadFont(const QFont &f)
{
    m_headFont = f;
    Remeasure();
    Changed();
}

void TMoneyStyle::DrawCell(QPainter &p, const QRect &rect, const QString &text,
                           const QColor &highlightText) const
{
    p.fillRect(rect, p.brush());
    const int digits = DrawDigits();
    bool negative = false;
    QString digitText = MoneyDigitText(TextToFloatOrZero(text), digits, m_showZero, &negative);
    // A hidden zero gets no sign; otherwise '-' becomes one more character and takes its own cell,
    // with the symbol left of it.
    if (negative && m_showMinus && !digitText.isEmpty())
        digitText.prepend(QLatin1Char('-'));
    QColor color = negative ? m_minusColor : m_currencyFontColor;
    if (highlightText.isValid())
        color = highlightText;
    p.save();
    p.setFont(m_currencyFont);
    DrawMoneyDigits(p, rect, m_metrics.CHNWidth, digitText, color, m_symbol, 1);
    p.restore();
    // Rule 0 is always purple in a cell, marking its right edge.
    const TMoneyRuleColors colors{MoneyColors::Purple, m_radixColor, m_compartColor, m_kilobitColor};
    DrawMoneyRules(p, rect, m_metrics.CHNWidth, digits, colors, rect.top(), rect.bottom());
}

void TMoneyStyle::DrawHeader(QPainter &p, const QRect &rect) const
{
    if (!m_showHeader)
        return;
    const int digits = DrawDigits();
    p.fillRect(rect, m_headerColor);
    DrawMoneyHeads(p, rect, m_metrics.CHNWidth, MoneyHeadText(digits), m_metrics.narrowHeadFont,
                   Qt::black);
    p.save();
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    p.restore();
    // Without the purple edge: rule 0 takes the colour its place gives.
    const TMoneyRuleColors colors{MoneyRuleColor({QColor(), m_radixColor, m_compartColor, m_kilobitColor}, 0, digits),
                                  m_radixColor, m_compartColor, m_kilobitColor};
    // Starts one pixel down so the black top line drawn above stays visible.
    DrawMoneyRules(p, rect, m_metrics.CHNWidth, digits, colors, rect.top() + 1, rect.bottom());
}
