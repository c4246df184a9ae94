/*
 * Paints a ledger money cell: Paint draws either the captions or the value's digits, then the
 * column lines over them. Each drawing step first runs Layout, which stores ColumnWidth and Spare,
 * and ColumnLeft reads those stored values, so a column position holds only within the step that
 * laid it out.
 */
#include "ZrMoneyObject.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace {

const QString IntegerCaptions = QStringLiteral("元十百千万十百千亿十百千万兆十");
const QString DecimalCaptions = QStringLiteral("角分厘毫微");

QString Stars(int n) { return QString(qMax(0, n), QLatin1Char('*')); }

// Baseline of text centred by the font's height in rect, one pixel lower.
int Baseline(const QFontMetrics &fm, const QRect &rect)
{
    return rect.top() + (rect.height() - fm.height()) / 2 + 1 + fm.ascent();
}

} // namespace

void TZrMoneyObject::Layout(int width)
{
    // Example: width 100, 12 columns and LineWidth 1 give free 89, ColumnWidth 7 and Spare 5; the
    // last column then starts at 5 + 11 * 8 = 93 and ends exactly at the right edge.
    const int columns = qMax(1, Columns);
    const int free = width - (columns - 1) * LineWidth;
    ColumnWidth = free / columns;
    Spare = free % columns;
}

int TZrMoneyObject::ColumnLeft(const QRect &rect, int column) const
{
    return rect.left() + Spare + column * (ColumnWidth + LineWidth);
}

void TZrMoneyObject::Paint(QPainter &painter, const QRect &rect)
{
    if (HeaderMode)
        DrawCaptions(painter, rect);
    else if (!Value.trimmed().isEmpty())
        DrawDigits(painter, rect);
    DrawColumnLines(painter, rect);
}

void TZrMoneyObject::DrawColumnLines(QPainter &painter, const QRect &rect)
{
    Layout(rect.width() + 1);
    painter.save();
    for (int i = 1; i < Columns; ++i) {
        const int d = Columns - Decimals - i;
        const QColor color = d == 0 ? PointColor : d % 3 == 0 ? GroupColor : LineColor;
        if (!color.isValid())
            continue;
        // For a 100-pixel rect this one-pixel-wider layout has Spare 6, so line i lies at 5 + 8i,
        // the first pixel of column i in the digits' layout.
        const int x = ColumnLeft(rect, i) - LineWidth;
        if (LineWidth <= 1) {
            painter.setPen(QPen(color, 0));
            painter.drawLine(x, rect.top(), x, rect.bottom());
        } else {
            painter.fillRect(QRect(x, rect.top(), LineWidth, rect.height()), color);
        }
    }
    painter.restore();
}

QString TZrMoneyObject::DigitText() const
{
    QString text;
    if (Decimals == 0) {
        bool ok = false;
        const double v = Value.trimmed().toDouble(&ok);
        // Truncated toward zero, so "12.9" gives "12"; text that is no finite number below 1e18 in
        // size gives "0".
        text = ok && std::isfinite(v) && std::fabs(v) < 1e18 ? QString::number(qint64(std::trunc(v))) : QStringLiteral("0");
    } else {
        // Cut or padded to Decimals places, never rounded: with 2 decimals "5" gives "5.00" and
        // "5.678" gives "5.67".
        text = Value.trimmed();
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0)
            text += QLatin1Char('.') + QString(Decimals, QLatin1Char('0'));
        else {
            text.truncate(dot + 1 + Decimals);
            text += QString(Decimals - (text.size() - dot - 1), QLatin1Char('0'));
        }
    }
    // The point takes no column, but a sign takes one. Example: 12 columns with a sign,
    // "1234567890.12" has 13 characters, so it becomes 11 stars.
    const bool tooLong = Sign.isEmpty() ? text.size() > Columns + 1 : text.size() > Columns;
    if (tooLong) {
        const int integerStars = Sign.isEmpty() ? Columns - Decimals : Columns - Decimals - 1;
        text = Stars(integerStars) + QLatin1Char('.') + Stars(Decimals);
    }
    return text.remove(QLatin1Char('.'));
}

void TZrMoneyObject::DrawDigits(QPainter &painter, const QRect &rect)
{
    Layout(rect.width());
    painter.save();
    painter.setFont(Font);
    const QFontMetrics fm(Font, painter.device());
    const int zeroWidth = fm.horizontalAdvance(QLatin1Char('0'));
    const int top = Baseline(fm, rect);
    const QString text = DigitText();
    const int n = int(text.size());
    for (int k = 0; k < n; ++k) {
        const int column = Columns - n + k;
        if (column < 0)
            continue;
        painter.drawText(ColumnLeft(rect, column) + (ColumnWidth - zeroWidth) / 2, top, QString(text[k]));
    }
    // For 123.45 in 12 columns the digits fill columns 7 to 11 and the sign goes into column 6,
    // clipped because a sign may be wider than a column.
    const int signColumn = Columns - n - 1;
    if (!Sign.isEmpty() && signColumn >= 0) {
        const QRect cell(ColumnLeft(rect, signColumn), rect.top(), ColumnWidth, rect.height());
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.drawText(cell.left() + (ColumnWidth - fm.horizontalAdvance(Sign)) / 2, top, Sign);
    }
    painter.restore();
}

QStringList TZrMoneyObject::Captions() const
{
    QStringList captions;
    if (Columns > 19 || Decimals > 5)
        return captions;
    const int integers = Columns - Decimals;
    for (int j = 0; j < integers; ++j) {
        // With 12 columns and 2 decimals the leftmost column takes index 9 and the one beside the
        // point index 0.
        const int index = integers - j - 1;
        captions << (index < IntegerCaptions.size() ? QString(IntegerCaptions[index]) : QString());
    }
    for (int k = 0; k < Decimals; ++k)
        captions << QString(DecimalCaptions[k]);
    return captions;
}

void TZrMoneyObject::DrawCaptions(QPainter &painter, const QRect &rect)
{
    const QStringList captions = Captions();
    if (captions.isEmpty())
        return;
    Layout(rect.width());
    painter.save();
    painter.setFont(Font);
    const QFontMetrics fm(Font, painter.device());
    const int width = fm.horizontalAdvance(QStringLiteral("元"));
    const int top = Baseline(fm, rect);
    for (int j = 0; j < captions.size(); ++j)
        painter.drawText(ColumnLeft(rect, j) + (ColumnWidth - width) / 2, top, captions[j]);
    painter.restore();
}
