#pragma once
// The painter of a money cell: the amount one digit per ledger column with coloured column
// lines, or the column captions from 亿 down to 分.
//
// Its geometry is the report's own: whole-pixel columns with LineWidth-wide lines between
// them, the spare pixels before the first column, the sign clipped to its own column and
// stars when the amount does not fit; the grid's money cells (controls) lay cells out from
// the right edge with fractional widths, so the two do not share their drawing.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRect;

class TZrMoneyObject
{
public:
    QString Value;
    QString Sign = QStringLiteral("￥");
    bool HeaderMode = false;
    int Columns = 12;
    int Decimals = 2;
    int LineWidth = 1;
    QColor PointColor = QColor(0xFF, 0, 0);
    QColor GroupColor = QColor(0, 0, 0);
    QColor LineColor = QColor(0xC0, 0xC0, 0xC0);   // an invalid colour leaves the lines out
    QFont Font;

    // The column width and spare pixels of the last layout.
    int ColumnWidth = 0;
    int Spare = 0;

    // Digits and captions lay the columns out over rect's width, the lines over one pixel
    // more, so each line falls on the first pixel of the column right of it.
    void Paint(QPainter &painter, const QRect &rect);

    // The characters drawn in the columns, right-aligned (point removed, stars when too long).
    QString DigitText() const;
    // The caption of each column from the left; empty without captions.
    QStringList Captions() const;

private:
    void Layout(int width);
    int ColumnLeft(const QRect &rect, int column) const;
    void DrawColumnLines(QPainter &painter, const QRect &rect);
    void DrawDigits(QPainter &painter, const QRect &rect);
    void DrawCaptions(QPainter &painter, const QRect &rect);
};
