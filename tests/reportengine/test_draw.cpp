#include "ZrDraw.h"
#include "ZrMoneyObject.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Paints one line of a kind in black on white and gives back the image.
QImage DrawLine(int kind, QPoint from, QPoint to, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    TZrDraw &draw = ZrDraw();
    draw.Canvas = &p;
    draw.SetPenStyle(kind);
    draw.MoveTo(from.x(), from.y());
    draw.LineTo(to.x(), to.y());
    draw.Canvas = nullptr;
    return image;
}

bool Ink(const QImage &image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

// "1" for each inked pixel of a row (or column), "0" for the others.
QString Row(const QImage &image, int y, int from, int to)
{
    QString s;
    for (int x = from; x < to; ++x)
        s += Ink(image, x, y) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString Column(const QImage &image, int x, int from, int to)
{
    QString s;
    for (int y = from; y < to; ++y)
        s += Ink(image, x, y) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString Expand(const char *steps)
{
    QString s;
    for (const char *c = steps; *c; ++c)
        s += QString(3, QLatin1Char(*c));
    return s;
}

} // namespace

TEST(ZrDraw, DashPatternsPaintThreePixelSteps)
{
    const std::pair<int, const char *> kinds[] = {
        {0, "1111111111"}, {1, "1111111000"}, {2, "1010101010"}, {3, "1111100100"}, {4, "1111101010"}, {5, "0000000000"},
    };
    for (const auto &[kind, steps] : kinds) {
        const QImage h = DrawLine(kind, QPoint(0, 5), QPoint(30, 5));
        EXPECT_EQ(Row(h, 5, 0, 31), Expand(steps) + QLatin1Char('0')) << kind;
        if (kind == 0)
            continue;
        // Drawn from either end the walk starts at the left (or the top).
        EXPECT_EQ(Row(DrawLine(kind, QPoint(30, 5), QPoint(0, 5)), 5, 0, 30), Expand(steps)) << kind;
        const QImage v = DrawLine(kind, QPoint(7, 30), QPoint(7, 0));
        EXPECT_EQ(Column(v, 7, 0, 30), Expand(steps)) << kind;
    }
    // A solid line stops before its end point, whichever way it is drawn.
    EXPECT_EQ(Row(DrawLine(0, QPoint(30, 5), QPoint(0, 5)), 5, 0, 31), QLatin1Char('0') + QString(30, QLatin1Char('1')));
    // Five pixels: one full step and a second one cut at the end point.
    EXPECT_EQ(Row(DrawLine(1, QPoint(0, 5), QPoint(5, 5)), 5, 0, 8), QStringLiteral("11111000"));
}

TEST(ZrDraw, DoubleLinesAndDiagonals)
{
    const QImage v = DrawLine(6, QPoint(10, 0), QPoint(10, 20));
    EXPECT_TRUE(Ink(v, 9, 5) && Ink(v, 11, 5));
    EXPECT_FALSE(Ink(v, 10, 5));
    const QImage h = DrawLine(6, QPoint(0, 10), QPoint(20, 10));
    EXPECT_TRUE(Ink(h, 5, 9) && Ink(h, 5, 11));
    EXPECT_FALSE(Ink(h, 5, 10));
    const QImage d = DrawLine(6, QPoint(0, 0), QPoint(20, 20));
    EXPECT_TRUE(Ink(d, 10, 10));
    EXPECT_FALSE(Ink(d, 11, 10));

    // A dashed diagonal from the top right to the bottom left follows that diagonal.
    const QImage a = DrawLine(1, QPoint(29, 0), QPoint(0, 29));
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (Ink(a, x, y)) {
                ++inked;
                EXPECT_LE(std::abs(x + y - 29), 3) << x << "," << y;
            }
    EXPECT_GT(inked, 12);
    EXPECT_TRUE(Ink(a, 0, 29) || Ink(a, 1, 28));
}

TEST(ZrDraw, KindFiveKeepsThePenAndNoCanvasDrawsNothing)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    TZrDraw draw;
    draw.Canvas = &p;
    draw.SetPenStyle(2);
    EXPECT_EQ(p.pen().style(), Qt::DotLine);
    draw.SetPenStyle(5);
    EXPECT_EQ(p.pen().style(), Qt::DotLine);
    EXPECT_EQ(draw.LineKind(), 5);
    draw.Canvas = nullptr;
    draw.SetLineStyle(1);
    draw.MoveTo(0, 0);
    draw.LineTo(5, 5);   // no canvas: nothing happens
    EXPECT_EQ(draw.LineKind(), 1);
}

namespace {

// 12 columns of 10 pixels with 1-pixel lines: column j spans x = 11j .. 11j+9, and the line
// left of it lies on x = 11j.
constexpr int Width = 12 * 10 + 11;

QImage PaintMoney(TZrMoneyObject &money)
{
    QImage image(Width, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    money.Font = QFont(QStringLiteral("宋体"));
    money.Font.setPixelSize(12);
    money.Paint(p, QRect(0, 0, Width, 24));
    return image;
}

bool ColumnInked(const QImage &image, int column)
{
    for (int x = column * 11 + 1; x < column * 11 + 10; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST(ZrMoneyObject, DigitsFillTheLastColumnsWithTheSignBefore)
{
    TZrMoneyObject money;
    money.Value = QStringLiteral("1234.5");
    EXPECT_EQ(money.DigitText(), QStringLiteral("123450"));
    const QImage image = PaintMoney(money);
    EXPECT_EQ(money.ColumnWidth, 10);
    EXPECT_EQ(money.Spare, 1);   // the lines, laid out last, have one pixel more
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(ColumnInked(image, column), column >= 5) << column;

    // Lines: red before the last two columns, black three columns further left, silver between.
    EXPECT_EQ(image.pixel(10 * 11, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(7 * 11, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9 * 11, 2), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(11 * 11, 2), qRgb(0xC0, 0xC0, 0xC0));

    money.Value = QStringLiteral("1234.567");
    EXPECT_EQ(money.DigitText(), QStringLiteral("123456"));
    money.Value = QStringLiteral("12");
    EXPECT_EQ(money.DigitText(), QStringLiteral("1200"));
    money.Value = QStringLiteral("-7.1");
    EXPECT_EQ(money.DigitText(), QStringLiteral("-710"));
    money.Decimals = 0;
    money.Value = QStringLiteral("99.9");
    EXPECT_EQ(money.DigitText(), QStringLiteral("99"));
}

TEST(ZrMoneyObject, AmountsThatDoNotFitBecomeStars)
{
    TZrMoneyObject money;
    money.Value = QStringLiteral("123456789012");
    EXPECT_EQ(money.DigitText(), QString(11, QLatin1Char('*')));
    const QImage image = PaintMoney(money);
    for (int column = 0; column < 12; ++column)
        EXPECT_TRUE(ColumnInked(image, column)) << column;
    money.Sign.clear();
    EXPECT_EQ(money.DigitText(), QString(12, QLatin1Char('*')));
    money.Value = QStringLiteral("1234567890.12");   // 13 characters still fit without a sign
    EXPECT_EQ(money.DigitText(), QStringLiteral("123456789012"));
}

TEST(ZrMoneyObject, CaptionsAndMissingLineColours)
{
    TZrMoneyObject money;
    money.HeaderMode = true;
    EXPECT_EQ(money.Captions().join(QString()), QStringLiteral("十亿千百十万千百十元角分"));
    money.GroupColor = QColor();
    const QImage image = PaintMoney(money);
    for (int column = 0; column < 12; ++column)
        EXPECT_TRUE(ColumnInked(image, column)) << column;
    EXPECT_EQ(image.pixel(7 * 11, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10 * 11, 2), qRgb(255, 0, 0));

    money.Columns = 19;
    money.Decimals = 4;
    EXPECT_EQ(money.Captions().join(QString()), QStringLiteral("十兆万千百十亿千百十万千百十元角分厘毫"));
    money.Columns = 20;
    EXPECT_TRUE(money.Captions().isEmpty());
    money.Columns = 18;
    money.Decimals = 1;
    EXPECT_EQ(money.Captions().size(), 18);
    EXPECT_EQ(money.Captions()[0], QString());   // no caption beyond the fifteenth
}
