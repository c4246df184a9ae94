// Painting: scaling into the rectangle, the four angles and the human-readable text.

#include "BarcodeOracle.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The symbol painted into a rectangle of the image's own size; the rectangle is turned
// for 90 and 270 degrees.
QImage paint(TZrBarcode &barcode, double angle, int length, int across, bool showText)
{
    barcode.Angle = angle;
    const bool upright = angle == 0 || angle == 180;
    QImage image(upright ? length : across, upright ? across : length, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    barcode.DrawBarcode(painter, image.rect(), showText);
    return image;
}

double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += dark(a, x, y) != dark(b, x, y);
    return double(differing) / (a.width() * a.height());
}

} // namespace

TEST(BarcodePainting, DecodesAtUnevenScalesAndTurned)
{
    if (!HaveProgram("zbarimg"))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    TZrBarcode barcode;
    barcode.Typ = bcCode128B;
    barcode.Text = "Ledra-2026";
    const int length = barcode.Width();
    for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
        // 2.5 pixels a unit, with a quiet zone around.
        QImage image = paint(barcode, angle, int(length * 2.5), 120, true);
        QImage framed(image.size() + QSize(80, 80), QImage::Format_RGB32);
        framed.fill(Qt::white);
        QPainter(&framed).drawImage(40, 40, image);
        QString error;
        EXPECT_EQ(ZbarDecode(framed, {}, &error), QStringList{"CODE-128:Ledra-2026"}) << angle;
    }
}

TEST(BarcodePainting, TurnedSymbolsAreTheUprightOneTurnedCounterclockwise)
{
    TZrBarcode barcode;
    barcode.Typ = bcCode128B;
    barcode.Text = "TURN 90";
    const int length = barcode.Width() * 3;
    const QImage upright = paint(barcode, 0, length, 150, true);
    for (const int angle : {90, 180, 270}) {
        const QImage turned = paint(barcode, angle, length, 150, true);
        const QImage expected = upright.transformed(QTransform().rotate(-angle));
        EXPECT_LT(differingShare(turned, expected), 0.02) << angle;
    }

    // At 90 degrees the start bar is at the bottom and the text band at the right.
    const QImage up = paint(barcode, 90, length, 150, true);
    EXPECT_TRUE(dark(up, 5, up.height() - 1));
    EXPECT_FALSE(dark(up, up.width() - 2, up.height() - 1));
    // At 270 it reads downwards with the text at the left.
    const QImage down = paint(barcode, 270, length, 150, true);
    EXPECT_TRUE(dark(down, down.width() - 5, 0));
    EXPECT_FALSE(dark(down, 1, 0));
    // At 180 the text stands above the upside-down bars.
    const QImage over = paint(barcode, 180, length, 150, true);
    EXPECT_TRUE(dark(over, over.width() - 1, over.height() - 5));
    EXPECT_FALSE(dark(over, over.width() - 1, 1));
}

TEST(BarcodePainting, TextBandAndGuardBars)
{
    TZrBarcode plain;
    plain.Typ = bcCode128B;
    plain.Text = "ABC";
    paint(plain, 0, plain.Width(), 100, false);
    EXPECT_EQ(plain.Height, 100); // one drawing unit a pixel here
    paint(plain, 0, plain.Width(), 100, true);
    const int band = 100 - plain.Height; // the font height + 4
    EXPECT_GT(band, 8);
    EXPECT_LT(band, 40);

    TZrBarcode ean;
    ean.Typ = bcCodeEAN13;
    ean.Text = "123456789012";
    ean.Checksum = true;
    const int scale = 3;
    const QImage withText = RenderBarcode(ean, scale, true);
    EXPECT_EQ(ean.Text, "1234567890128");
    const int top = 10 * scale;
    const int bars = ean.Height; // the bars of EAN reach halfway into the text band
    EXPECT_EQ(60 - bars, (band - 2) / 2);
    // Below the band's top the start guard still stands, the first digit's place is cleared.
    const int y = top + (bars - 2) * scale;
    const int left = 10 * scale;
    EXPECT_TRUE(dark(withText, left + 1, y));
    EXPECT_FALSE(dark(withText, left + 4 * scale + 1, y)); // digit 2 has a space there at worst
    // The first digit stands left of the bars.
    const auto darkIn = [](const QImage &image, const QRect &r) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            for (int xx = r.left(); xx <= r.right(); ++xx)
                if (dark(image, xx, yy))
                    return true;
        return false;
    };
    const QRect firstDigit(left - 8 * scale, top + (60 - band + 2) * scale, 6 * scale, (band - 2) * scale);
    EXPECT_TRUE(darkIn(withText, firstDigit));
    EXPECT_FALSE(darkIn(RenderBarcode(ean, scale, false), firstDigit));
}
