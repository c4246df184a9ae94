/*
 * Drives barcode encoding and painting. encode is the one path that Elements, Width and
 * DrawBarcode share: it clamps Ratio for the symbology, derives the four element widths from Modul
 * and Ratio, rejects non-digit text for numeric types and dispatches to the per-symbology encoder,
 * which may rewrite Text and returns a string of element letters. elementWidth and lengthOf turn
 * those letters into drawing units. DrawBarcode maps that unit space onto the rectangle with a
 * rotated and scaled world transform, fills the bars and passes m_shown to drawText. Because every
 * call encodes again, asking for the width or painting can change Text, Ratio and Height.
 */
#include "ZrBarcode.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

const QString kClass = QStringLiteral("TZrBarcode");

bool isEanOrUpc(TZrBarcodeType type)
{
    // EAN and UPC symbols get bars that reach into the text band, as set up in DrawBarcode.
    return type == bcCodeEAN8 || type == bcCodeEAN13 || type == bcCodeUPC_A || type == bcCodeUPC_E0
           || type == bcCodeUPC_E1;
}

bool isCode128(TZrBarcodeType type)
{
    return type == bcCode128A || type == bcCode128B || type == bcCode128C || type == bcCodeEAN128A
           || type == bcCodeEAN128B || type == bcCodeEAN128C;
}

// Drawing units are screen pixels, so the font is sized in them whatever the device.
QFont pixelFont(const QFont &font)
{
    // A font given in pixels is used as it is. A point size is converted: the default 9 pt at 96
    // dpi gives 9 × 96 / 72 = 12 px, and the result is never less than 1.
    if (font.pixelSize() > 0)
        return font;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    QFont f = font;
    f.setPixelSize(qMax(1, int(std::lround(font.pointSizeF() * dpi / 72.0))));
    return f;
}

} // namespace

TZrBarcode::TZrBarcode() : Font(QStringLiteral("Arial"), 9) {}

QString TZrBarcode::DisplayName(TZrBarcodeType type)
{
    static const char *const names[] = {
        "2_5_interleaved", "2_5_industrial", "2_5_matrix", "Code39", "Code39 Extended", "Code128A",
        "Code128B", "Code128C", "Code93", "Code93 Extended", "MSI", "PostNet", "Codebar", "EAN8",
        "EAN13", "UPC_A", "UPC_E0", "UPC_E1", "UPC Supp2", "UPC Supp5", "EAN128A", "EAN128B", "EAN128C"};
    // The names follow the enum order. Values outside 0..bcCodeEAN128C give an empty string.
    return type >= 0 && type <= bcCodeEAN128C ? QString::fromLatin1(names[type]) : QString();
}

bool TZrBarcode::IsNumeric(TZrBarcodeType type)
{
    switch (type) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
    case bcCodeMSI:
    case bcCodePostNet:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
    case bcCodeEAN128C:
        return true;
    default:
        return false;
    }
}

void TZrBarcode::Assign(const TZrBarcode &source)
{
    // m_modul is copied directly because SetModul already held it within 1..127. m_widths and
    // m_shown are rebuilt by the next encode.
    Text = source.Text;
    m_modul = source.m_modul;
    Ratio = source.Ratio;
    Typ = source.Typ;
    Checksum = source.Checksum;
    CheckSumMethod = source.CheckSumMethod;
    Angle = source.Angle;
    Height = source.Height;
    Color = source.Color;
    ColorBar = source.ColorBar;
}

QString TZrBarcode::encode()
{
    switch (Typ) {
    case bcCode_2_5_matrix:
        // An industrial code with Ratio 1.5 becomes 2.0, and a matrix code with 4.0 becomes 3.0.
        // The clamped value stays in Ratio.
        Ratio = qBound(2.25, Ratio, 3.0);
        break;
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        Ratio = qBound(2.0, Ratio, 3.0);
        break;
    default:
        break; // modules of Code 128 and Code 93; MSI and POSTNET take any ratio
    }
    m_widths[0] = m_modul;
    // Modul 2 with Ratio 2.5 gives widths 2, 5, 7 (5 × 3 / 2 in integers) and 10. Modul 1 with
    // Ratio 2.5 rounds 2.5 down to 2.
    m_widths[1] = int(std::nearbyint(m_modul * Ratio)); // halves to even
    m_widths[2] = m_widths[1] * 3 / 2;
    m_widths[3] = m_widths[1] * 2;

    if (IsNumeric(Typ)) {
        // Surrounding spaces are dropped before the check and stay dropped in Text. &FNC1; markers
        // are let through, for EAN128C.
        Text = Text.trimmed();
        const QString digits = QString(Text).remove(QStringLiteral("&FNC1;"));
        for (const QChar c : digits)
            if (c < '0' || c > '9')
                throw EZrBarcodeError(QStringLiteral("Barcode must be numeric"));
    }

    // Cleared first so that an encoder that throws leaves no stale text behind.
    m_shown.clear();
    QString elements;
    switch (Typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
        elements = encode2of5();
        break;
    case bcCode39:
    case bcCode39Extended:
        elements = encodeCode39();
        break;
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
        elements = encodeCode128();
        break;
    case bcCode93:
    case bcCode93Extended:
        elements = encodeCode93();
        break;
    case bcCodeMSI:
        elements = encodeMSI();
        break;
    case bcCodePostNet:
        elements = encodePostNet();
        break;
    case bcCodeCodabar:
        elements = encodeCodabar();
        break;
    case bcCodeEAN8:
        elements = encodeEAN8();
        break;
    case bcCodeEAN13:
        elements = encodeEAN13();
        break;
    case bcCodeUPC_A:
        elements = encodeUPC_A();
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        elements = encodeUPC_E();
        break;
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        elements = encodeSupplement();
        break;
    default:
        throw EZrBarcodeError(QStringLiteral("%1: wrong BarcodeType").arg(kClass));
    }
    // Taken after encoding because the encoders complete Text with zeros or check digits. Code 128
    // sets m_shown itself, since its check digit stays out of Text.
    if (!isCode128(Typ))
        m_shown = Text;
    return elements;
}

int TZrBarcode::elementWidth(QChar letter) const
{
    const ushort u = letter.unicode();
    // The space digits and both bar ranges map onto the same four widths, so '2', '7' and 'C' all
    // take m_widths[2]. '4', '9' and any other letter throw.
    if (u >= '0' && u <= '3')
        return m_widths[u - '0'];
    if (u >= '5' && u <= '8')
        return m_widths[u - '5'];
    if (u >= 'A' && u <= 'D')
        return m_widths[u - 'A'];
    throw EZrBarcodeError(QStringLiteral("%1: internal Error").arg(kClass));
}

int TZrBarcode::lengthOf(const QString &elements) const
{
    int length = 0;
    for (const QChar e : elements)
        length += elementWidth(e);
    return length;
}

QString TZrBarcode::Elements() { return encode(); }

// Encodes again, so Text may be completed as a side effect.
int TZrBarcode::Width() { return lengthOf(encode()); }

void TZrBarcode::DrawBarcode(QPainter &painter, const QRect &rect, bool showText)
{
    const QString elements = encode();
    const int length = lengthOf(elements);
    // Nothing is painted for an empty symbol or an empty rectangle, and Height then keeps its old
    // value.
    if (length <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return;
    const QFont font = pixelFont(Font);
    const int textHeight = 2 + QFontMetrics(font).height();

    // The picture is `length` units along the bars and h across, before turning.
    const double angle = std::fmod(std::fmod(Angle, 360.0) + 360.0, 360.0);
    // The angle is first brought into [0, 360), so -90 becomes 270. Angles other than 0 and 180
    // take the sideways branch.
    const bool upright = angle == 0 || angle == 180;
    // A 200×60 rectangle at 0° with a 100-unit symbol gives zoom 2 and h = 30 units. At 90° the
    // rectangle's height spans the length instead.
    const double zoom = (upright ? rect.width() : rect.height()) / double(length);
    const int h = int(std::nearbyint((upright ? rect.height() : rect.width()) / zoom));
    Height = h;
    // For EAN and UPC the bars stop halfway into the text band, and drawText blanks them under the
    // digits, so the bars between the spans stay longer. For other symbologies the bars end where
    // the band begins.
    if (showText)
        Height = isEanOrUpc(Typ) ? h - textHeight / 2 : h - textHeight - 2;
    Height = qMax(0, Height);
    if (h <= 0)
        return;

    QTransform turn;
    // Qt's rotate turns clockwise on a y-down device, so -Angle turns the symbol counterclockwise
    // on screen.
    turn.rotate(-Angle);
    const QRectF turned = turn.mapRect(QRectF(0, 0, length, h));
    painter.save();
    // Applied in order: turn, shift the turned box to the origin, stretch it to the rectangle's
    // size, then move it onto the rectangle. Passing true composes all of this with the painter's
    // existing transform.
    painter.setWorldTransform(turn * QTransform::fromTranslate(-turned.left(), -turned.top())
                                  * QTransform::fromScale(rect.width() / turned.width(), rect.height() / turned.height())
                                  * QTransform::fromTranslate(rect.x(), rect.y()),
                              true);
    // The background is filled only under the bars; drawText gives the text band its own
    // background.
    painter.fillRect(QRectF(0, 0, length, Height), Color);
    // Short bars stand on the baseline and take its bottom two fifths: Height 30 gives bars from
    // 18 to 30.
    const double shortHeight = Height * 2.0 / 5.0;
    int x = 0;
    for (const QChar e : elements) {
        const int w = elementWidth(e);
        if (e >= '5' && e <= '8')
            painter.fillRect(QRectF(x, 0, w, Height), ColorBar);
        else if (e >= 'A' && e <= 'D')
            painter.fillRect(QRectF(x, Height - shortHeight, w, shortHeight), ColorBar);
        x += w;
    }
    if (showText) {
        painter.setFont(font);
        drawText(painter, length, h, textHeight);
    }
    painter.restore();
}

void TZrBarcode::drawText(QPainter &painter, int length, int height, int textHeight)
{
    struct Span {
        int from, to;
        QString text;
        bool centred;
    };
    // Each span's from and to are in drawing units from the symbol's start. Negative values, or
    // values past length, place a digit outside the bars to the left or right, and TextDontClip
    // keeps it from being cut off.
    const QString &t = m_shown;
    std::vector<Span> spans;
    switch (Typ) {
    case bcCodeEAN8:
        spans = {{3, 30, t.mid(0, 4), false}, {35, length - 4, t.mid(4, 4), false}};
        break;
    case bcCodeEAN13:
        spans = {{-8, -2, t.mid(0, 1), false}, {3, 44, t.mid(1, 6), false}, {49, length - 4, t.mid(7, 6), false}};
        break;
    case bcCodeUPC_A:
        spans = {{-8, -2, t.mid(0, 1), false},
                 {10, 44, t.mid(1, 5), false},
                 {49, 83, t.mid(6, 5), false},
                 {length + 1, length + 8, t.mid(11, 1), false}};
        break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        spans = {{3, 44, t.mid(0, 6), false}, {length + 1, length + 8, t.mid(6, 1), false}};
        break;
    default:
        spans = {{0, length, t, true}};
        break;
    }
    // The band starts textHeight + 2 above the bottom. Each span's fill covers the bars under its
    // text with the background colour.
    const int bandTop = height - textHeight - 2;
    for (const Span &s : spans) {
        painter.fillRect(QRectF(s.from, bandTop, s.to - s.from, height - bandTop), Color);
        const QRectF place(s.from, height - textHeight, s.to - s.from, textHeight);
        painter.drawText(place, (s.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextDontClip, s.text);
    }
}
