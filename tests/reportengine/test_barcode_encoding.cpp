// What the encoder decides around the standards: completing the text, check digits,
// element widths, and its failures. Worked by hand from the rules.

#include "BarcodeOracle.h"

#include <gtest/gtest.h>

namespace {

TZrBarcode make(TZrBarcodeType type, const QString &text, bool checksum = false)
{
    TZrBarcode barcode;
    barcode.Typ = type;
    barcode.Text = text;
    barcode.Checksum = checksum;
    return barcode;
}

QString elements(TZrBarcodeType type, const QString &text, bool checksum = false)
{
    TZrBarcode barcode = make(type, text, checksum);
    return barcode.Elements();
}

QString failure(TZrBarcode barcode)
{
    try {
        barcode.Width();
    } catch (const EZrBarcodeError &e) {
        return e.Message();
    }
    return QStringLiteral("(encoded)");
}

} // namespace

TEST(BarcodeEncoding, TextsAreCompletedAndKeptAcrossEncodings)
{
    const struct {
        TZrBarcodeType type;
        const char *text;
        bool checksum;
        const char *completed;
    } cases[] = {
        {bcCodeEAN13, "123456789012", true, "1234567890128"},
        {bcCodeEAN13, "1234567890123", true, "1234567890123"}, // 13 digits: taken as they are
        {bcCodeEAN13, "", false, "0000000000000"},
        {bcCodeEAN13, "  690123456789 ", true, "6901234567892"},
        {bcCodeEAN13, "12345678901234", true, "3456789012340"},
        {bcCodeEAN8, "1234567", true, "12345670"},
        {bcCodeEAN8, "123", false, "00000123"},
        {bcCodeEAN8, "9876543210", true, "65432105"},
        {bcCodeUPC_A, "036000291450", true, "036000291452"},
        {bcCodeUPC_A, "36000291452", false, "036000291452"},
        {bcCodeUPC_E0, "123456", true, "0123457"}, // zero-filled to 7 in front
        {bcCodeUPC_E0, "1234560", true, "1234565"},
        {bcCodeUPC_E0, "1234569", false, "1234569"}, // without Checksum the typed digit stays
        {bcCodeUPC_E1, "6543210", true, "6543214"},
        {bcCode_2_5_interleaved, "12345", true, "123457"},
        {bcCode_2_5_interleaved, "12345", false, "12345"},
        {bcCode_2_5_interleaved, "1234", true, "1234"},
        {bcCodeUPC_Supp2, "7", false, "07"},
        {bcCodeUPC_Supp5, "51234", true, "512349"},
        {bcCodeUPC_Supp5, "51234", false, "51234"},
        {bcCode128C, "12345", false, "012345"},
        {bcCodeEAN128C, "&FNC1;123", false, "&FNC1;0123"},
        {bcCodeEAN128C, "1234", true, "01234"}, // 1234 and its check digit 6 are five digits
        {bcCodeEAN128B, "ABC123", true, "ABC123"},
        {bcCodeMSI, " 123 ", false, "123"},
    };
    for (const auto &c : cases) {
        TZrBarcode barcode = make(c.type, QString::fromLatin1(c.text), c.checksum);
        const QString first = barcode.Elements();
        EXPECT_EQ(barcode.Text, QString::fromLatin1(c.completed)) << c.text;
        // The cell asks for the width and then paints: both encode.
        EXPECT_EQ(barcode.Elements(), first) << c.text;
        EXPECT_EQ(barcode.Text, QString::fromLatin1(c.completed)) << c.text;
    }
}

TEST(BarcodeEncoding, WhatTheSymbolHolds)
{
    // A wrong last digit of a 13-digit EAN stays, Checksum or not.
    EXPECT_EQ(elements(bcCodeEAN13, "1234567890123", true), elements(bcCodeEAN13, "1234567890123"));
    // Interleaved 2 of 5 leaves an odd last digit out.
    EXPECT_EQ(elements(bcCode_2_5_interleaved, "12345"), elements(bcCode_2_5_interleaved, "1234"));
    // Code 128 C: a pair that is not two digits is 00.
    EXPECT_EQ(elements(bcCode128C, "12A4"), elements(bcCode128C, "1200"));
    // Code 128 A has no lower case: spaces in its place; B has it.
    EXPECT_EQ(elements(bcCode128A, "ab"), elements(bcCode128A, "  "));
    EXPECT_NE(elements(bcCode128B, "ab"), elements(bcCode128B, "  "));
    EXPECT_EQ(elements(bcCode128B, "A\x01" "B"), elements(bcCode128B, "A B"));
    // Code 128 always has its check symbol; Checksum adds a digit only to GS1-128.
    EXPECT_EQ(elements(bcCode128B, "123", true), elements(bcCode128B, "123"));
    EXPECT_EQ(elements(bcCodeEAN128B, "123", true), elements(bcCodeEAN128B, "1236"));
    // Code 39 skips what it cannot encode; the check character of nothing is "0".
    EXPECT_EQ(elements(bcCode39, "ab"), elements(bcCode39, ""));
    EXPECT_EQ(elements(bcCode39, "ab", true), elements(bcCode39, "0"));
    EXPECT_EQ(elements(bcCode39, "A?B"), elements(bcCode39, "AB"));
    // Full ASCII pairs of Code 39, and characters above 127 dropped.
    EXPECT_EQ(elements(bcCode39Extended, "a~\x7f"), elements(bcCode39, "+A%S%T"));
    EXPECT_EQ(elements(bcCode39Extended, QStringLiteral("A账B")), elements(bcCode39, "AB"));
    EXPECT_EQ(elements(bcCode93Extended, "a$"), elements(bcCode93, "}A{D"));
    // Codabar skips characters outside its set.
    EXPECT_EQ(elements(bcCodeCodabar, "12x3"), elements(bcCodeCodabar, "123"));
    // The numeric types and the text they keep.
    TZrBarcode spaced = make(bcCode_2_5_industrial, " 123 ");
    spaced.Width();
    EXPECT_EQ(spaced.Text, "123");
}

TEST(BarcodeEncoding, Code93CheckWeightsWrapAfterTwentyAndFifteen)
{
    // 25 data characters "0".."9","A".."O" (values 0..24): C weights the rightmost 1 and
    // runs to 20, then starts at 1 again; K weights C 1 and restarts after 15.
    const QString data = QStringLiteral("0123456789ABCDEFGHIJKLMNO");
    int c = 0;
    for (int i = 0; i < 25; ++i)
        c += i * ((24 - i) % 20 + 1);
    c %= 47;
    int k = c;
    for (int i = 0; i < 25; ++i)
        k += i * ((25 - i) % 15 + 1);
    k %= 47;
    const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}");
    const QString full = elements(bcCode93, data);
    // The two check characters are the two symbols of 6 elements before the stop (6 + 1).
    const QString checks = full.mid(full.size() - 7 - 12, 12);
    const QString cSymbol = elements(bcCode93, QString(chars[c])).mid(6, 6);
    const QString kSymbol = elements(bcCode93, QString(chars[k])).mid(6, 6);
    EXPECT_EQ(checks, cSymbol + kSymbol);
    // By hand: C = 2400 mod 47, K = 2078 mod 47.
    EXPECT_EQ(c, 3);
    EXPECT_EQ(k, 10);
}

TEST(BarcodeEncoding, WidthsFollowModulAndRatio)
{
    TZrBarcode ean = make(bcCodeEAN13, "123456789012", true);
    EXPECT_EQ(ean.Width(), 95);
    ean.SetModul(2);
    EXPECT_EQ(ean.Width(), 190);
    ean.SetModul(300);
    EXPECT_EQ(ean.Modul(), 127);

    TZrBarcode code39 = make(bcCode39, "A");
    code39.Ratio = 5;
    // Start, A, stop: 3 x (6 narrow + 3 wide + a narrow gap) at wide = 3.
    EXPECT_EQ(code39.Width(), 3 * (7 + 3 * 3));
    EXPECT_EQ(code39.Ratio, 3.0);
    TZrBarcode matrix = make(bcCode_2_5_matrix, "1");
    matrix.Ratio = 1;
    matrix.Width();
    EXPECT_EQ(matrix.Ratio, 2.25);
    TZrBarcode code128 = make(bcCode128B, "A");
    code128.Ratio = 2.5; // modules of 1..4 become widths 1, 2 (2.5 to even), 3, 4
    code128.Width();
    EXPECT_EQ(code128.Ratio, 2.5);
    EXPECT_EQ(code128.Width(), 3 * 11 + 13);
    code128.Ratio = 3.5; // 1, 4 (3.5 to even), 6, 8: start B 19, "A" 19, check 19, stop 23
    EXPECT_EQ(code128.Width(), 80);
}

TEST(BarcodeEncoding, FailuresCarryTheirTexts)
{
    EXPECT_EQ(failure(make(bcCodeEAN13, "12345678901234")), "Invalid Text len (EAN13)");
    EXPECT_EQ(failure(make(bcCodeEAN8, "123456789")), "Invalid Text len (EAN8)");
    EXPECT_EQ(failure(make(bcCodeEAN13, "12A")), "Barcode must be numeric");
    EXPECT_EQ(failure(make(bcCodeEAN128C, "&FNC1;12&FNC2;")), "Barcode must be numeric");
    EXPECT_EQ(failure(make(bcCode93, "abc")), "TZrBarcode:Code93 bad Data <abc>");
    EXPECT_EQ(failure(make(TZrBarcodeType(23), "1")), "TZrBarcode: wrong BarcodeType");
    EXPECT_EQ(failure(make(bcCodeEAN128C, "&FNC1;12")), "(encoded)");
}

TEST(BarcodeEncoding, DisplayNamesInTypeOrder)
{
    EXPECT_EQ(TZrBarcode::DisplayName(bcCode_2_5_interleaved), "2_5_interleaved");
    EXPECT_EQ(TZrBarcode::DisplayName(bcCode39), "Code39");
    EXPECT_EQ(TZrBarcode::DisplayName(bcCodeCodabar), "Codebar");
    EXPECT_EQ(TZrBarcode::DisplayName(bcCodeUPC_Supp5), "UPC Supp5");
    EXPECT_EQ(TZrBarcode::DisplayName(bcCodeEAN128C), "EAN128C");
    EXPECT_EQ(TZrBarcode::DisplayName(TZrBarcodeType(23)), "");
}

TEST(BarcodeEncoding, AssignCopiesAllButTheFont)
{
    TZrBarcode source = make(bcCode93, "X1", true);
    source.SetModul(3);
    source.Ratio = 2.5;
    source.Angle = 90;
    source.ColorBar = Qt::blue;
    source.Font = QFont("Courier", 20);
    TZrBarcode copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Text, "X1");
    EXPECT_EQ(copy.Typ, bcCode93);
    EXPECT_TRUE(copy.Checksum);
    EXPECT_EQ(copy.Modul(), 3);
    EXPECT_EQ(copy.Ratio, 2.5);
    EXPECT_EQ(copy.Angle, 90);
    EXPECT_EQ(copy.ColorBar, QColor(Qt::blue));
    EXPECT_EQ(copy.Font.family(), "Arial");
    EXPECT_EQ(copy.Width(), source.Width());
}
