#pragma once
// Ledger-style money: an amount drawn one digit per cell under place-value heads
// (十 百 千 万 亿 ... 元 角 分 毫 厘), with coloured rules between the cells.
//
// Cells are counted from the right edge of an area: cell i (i = 1, 2, ...) spans
// [edge - i*w, edge - (i-1)*w) where edge = area.x() + area.width() and w is the cell
// width (a real number, so the voucher grid can split its width in twelve). Rule i
// lies at x = round(edge - i*w), the left side of cell i; rule 0 is the right edge.
// With d decimal places, rule d separates 元 and 角, rules d+3, d+6, ... (and d-3 ...)
// are the thousands rules, the others ordinary cell separators.
//
// The free functions below are shared by the grid's money columns, the edit box in
// money mode, the voucher grid's money cells and headers, and the report engine.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QPainter;
class QRect;

// Windows colours the money look is defined with.
namespace MoneyColors {
inline const QColor Silver{0xC0, 0xC0, 0xC0};
inline const QColor Green{0x00, 0x80, 0x00};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor Purple{0x80, 0x00, 0x80};
inline const QColor Grey{0x80, 0x80, 0x80};
inline const QColor Window{0xFF, 0xFF, 0xFF};
} // namespace MoneyColors

// Cell measures that follow from a digit font and a head font.
struct TMoneyMetrics {
    int CHNWidth = 0;   // digit cell width: width of "分" in the narrowed head font
    int CHNHeight = 0;  // digit cell height: height of "分" in the narrowed head font
    int ENGWidth = 0;   // width of "0" in the digit font
    int ENGHeight = 0;  // height of "09" in the digit font
    QFont narrowHeadFont;  // the head font squeezed so that one head word fills one cell
};

// Measures the cells: "0" in the digit font gives W; the head font is narrowed to the
// height of "分" and a character width of (W + W div 2) div 2.
TMoneyMetrics MeasureMoneyCells(const QFont &digitFont, const QFont &headFont);

// A copy of base sized to a cell height (ascent + descent) of cellHeight pixels, its glyphs squeezed so
// that a half-width character is charWidth pixels wide (a CJK character twice that).
QFont NarrowFont(const QFont &base, int cellHeight, int charWidth);

// Place words for `integerPlaces` integer cells (at most 40, rightmost first counted
// from 元) followed by the `digits` decimal words (1..4): MoneyHeadText(2, 10) is
// "十亿千百十万千百十元角分"; MoneyHeadText(2) is the grid's 42-word head text.
QString MoneyHeadText(int digits, int integerPlaces = 40);

// The digits of |amount| written with exactly `digits` decimals, without the point
// ("123450" for 1234.5 with 2 decimals). A zero amount gives "" unless showZero.
// The amount is first rounded to 4 places, then to `digits` places, half away from zero.
// *negative (when given) tells whether the amount is below zero.
QString MoneyDigitText(double amount, int digits, bool showZero, bool *negative = nullptr);

struct TMoneyRuleColors {
    QColor edge;     // rule 0 (the right edge); an invalid colour leaves it out
    QColor radix;    // rule between 元 and 角
    QColor compart;  // ordinary rule between cells
    QColor kilobit;  // rule every third place from the radix rule
};

// Colour of rule i (i >= 1) for `digits` decimals.
QColor MoneyRuleColor(const TMoneyRuleColors &colors, int i, int digits);

// Vertical rules from y top to y bottom (inclusive) for i = 0, 1, ... while the rule
// lies right of area's left edge; rules closer than half a cell to the left edge are
// left out, as is rule 0 when colors.edge is invalid.
void DrawMoneyRules(QPainter &p, const QRect &area, double cellWidth, int digits,
                    const TMoneyRuleColors &colors, int top, int bottom);

// Draws digitText right-aligned into the cells, the i-th character from the right
// centred in cell i (x = round(edge - i*w + (w - width of "0")/2) + nudge), vertically
// centred in the area for the height of "0", in the painter's current font and the
// given colour. A character whose x lies left of the area is skipped. The symbol
// (when not empty) is drawn left of the highest digit, clipped to the area.
void DrawMoneyDigits(QPainter &p, const QRect &area, double cellWidth, const QString &digitText,
                     const QColor &color, const QString &symbol = QString(), int nudge = 1);

// Writes head words one per cell, the last word over cell 1, each centred in its cell
// and vertically centred in the area, in the given font and colour; words whose cell
// lies wholly left of the area are left out, a partly visible one is clipped.
void DrawMoneyHeads(QPainter &p, const QRect &area, double cellWidth, const QString &heads,
                    const QFont &font, const QColor &color);

// The money look of a grid: one per grid, published by the grid as CurrencyStyle.
class TMoneyStyle : public QObject {
    Q_OBJECT
public:
    explicit TMoneyStyle(QObject *parent = nullptr);

    // Copies fonts, symbol, rule colours, header colour, minus settings, layout,
    // ShowHeader and DrawCurrency (not Digits nor ShowZero).
    void Assign(const TMoneyStyle &other);

    bool DrawCurrency() const { return m_drawCurrency; }
    void SetDrawCurrency(bool v);
    int Digits() const { return m_digits; }
    // 1 to 4; other values are refused.
    void SetDigits(int v);
    // Digits as drawn: a stored value outside 1..4 counts as 2.
    int DrawDigits() const { return (m_digits >= 1 && m_digits <= 4) ? m_digits : 2; }
    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString &v);
    QFont CurrencyFont() const { return m_currencyFont; }
    // Bold and italic are dropped.
    void SetCurrencyFont(const QFont &f);
    QColor CurrencyFontColor() const { return m_currencyFontColor; }
    void SetCurrencyFontColor(const QColor &c);
    QFont HeadFont() const { return m_headFont; }
    void SetHeadFont(const QFont &f);
    bool ShowHeader() const { return m_showHeader; }
    void SetShowHeader(bool v);
    QColor HeaderColor() const { return m_headerColor; }
    void SetHeaderColor(const QColor &c);
    QColor CompartColor() const { return m_compartColor; }
    void SetCompartColor(const QColor &c);
    QColor KilobitColor() const { return m_kilobitColor; }
    void SetKilobitColor(const QColor &c);
    QColor RadixColor() const { return m_radixColor; }
    void SetRadixColor(const QColor &c);
    bool ShowMinus() const { return m_showMinus; }
    void SetShowMinus(bool v);
    bool ShowZero() const { return m_showZero; }
    void SetShowZero(bool v);
    QColor MinusColor() const { return m_minusColor; }
    void SetMinusColor(const QColor &c);
    Qt::Alignment Layout() const { return m_layout; }
    void SetLayout(Qt::Alignment v);

    int CHNWidth() const { return m_metrics.CHNWidth; }
    int CHNHeight() const { return m_metrics.CHNHeight; }
    int ENGWidth() const { return m_metrics.ENGWidth; }
    int ENGHeight() const { return m_metrics.ENGHeight; }
    const TMoneyMetrics &Metrics() const { return m_metrics; }

    // A grid money cell: fills rect with the painter's brush, then digits and rules.
    // text is the cell's text (0 when it is not a number). highlightText, when valid,
    // is the text colour of a highlighted cell or of a row with a text colour of its own.
    void DrawCell(QPainter &p, const QRect &rect, const QString &text,
                  const QColor &highlightText = QColor()) const;
    // The head words over a money column; rect is the column's extent and the lowest
    // |HeadFont height| pixels of the header. Draws nothing unless ShowHeader.
    void DrawHeader(QPainter &p, const QRect &rect) const;

signals:
    // Any property changed; the owning grid repaints.
    void OnChange();

private:
    void Changed();
    void Remeasure();
    // Stores a new property value and tells the owner, when it differs.
    template <typename T>
    void Update(T &member, const T &value);

    bool m_drawCurrency = true;
    int m_digits = 2;
    QString m_symbol;
    QFont m_currencyFont;
    QColor m_currencyFontColor = Qt::black;
    QFont m_headFont;
    bool m_showHeader = false;
    QColor m_headerColor = MoneyColors::Window;
    QColor m_compartColor = MoneyColors::Silver;
    QColor m_kilobitColor = MoneyColors::Green;
    QColor m_radixColor = MoneyColors::Red;
    bool m_showMinus = true;
    bool m_showZero = false;
    QColor m_minusColor = MoneyColors::Red;
    Qt::Alignment m_layout = Qt::AlignVCenter;
    TMoneyMetrics m_metrics;
};
