// Symbols rendered by the encoder and read back by zbarimg: the decoder checks the
// patterns, the start and stop characters and every check digit it knows, so a symbol
// that decodes to the expected text is right.

#include "BarcodeOracle.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    TZrBarcodeType type;
    const char *text;
    bool checksum;
    const char *decoded; // zbarimg's "TYPE:data"
};

const DecodeCase kCases[] = {
    {bcCodeEAN13, "123456789012", true, "EAN-13:1234567890128"},
    {bcCodeEAN13, "4006381333931", false, "EAN-13:4006381333931"},
    {bcCodeEAN13, "690123456789", true, "EAN-13:6901234567892"},
    {bcCodeEAN8, "1234567", true, "EAN-8:12345670"},
    {bcCodeEAN8, "96385074", false, "EAN-8:96385074"},
    {bcCodeUPC_A, "036000291450", true, "UPC-A:036000291452"},
    {bcCodeUPC_A, "12345678901", true, "UPC-A:012345678905"},
    {bcCodeUPC_E0, "1234560", true, "UPC-E:01234565"},
    {bcCodeUPC_E0, "6543210", true, "UPC-E:06543217"},
    {bcCodeUPC_E0, "0123430", true, "UPC-E:00123430"},
    {bcCodeUPC_E0, "1234400", true, "UPC-E:01234408"},
    {bcCode39, "CODE-39 $/+%.", false, "CODE-39:CODE-39 $/+%."},
    {bcCode39, "ABC", true, "CODE-39:ABCX"},
    // zbar hands the full-ASCII pairs over undecoded.
    {bcCode39Extended, "Ledra, 1.0!", false, "CODE-39:L+E+D+R+A/L 1.0/A"},
    {bcCode93, "CODE 93-$/+%.", false, "CODE-93:CODE 93-$/+%."},
    {bcCode93, "THE QUICK BROWN FOX 12345", false, "CODE-93:THE QUICK BROWN FOX 12345"},
    {bcCode93Extended, "Ledra, 9.3!", false, "CODE-93:Ledra, 9.3!"},
    {bcCode128A, "HELLO 128_", false, "CODE-128:HELLO 128_"},
    {bcCode128B, "Ledra, 2026 {~}", false, "CODE-128:Ledra, 2026 {~}"},
    {bcCode128C, "12345678", false, "CODE-128:12345678"},
    {bcCode128C, "12345", false, "CODE-128:012345"},
    {bcCodeEAN128C, "0101234567890128", false, "CODE-128:0101234567890128"},
    {bcCodeEAN128B, "10ABC&FNC1;21XYZ", false, "CODE-128:10ABC\x1d" "21XYZ"},
    {bcCodeEAN128C, "1234567", true, "CODE-128:12345670"},
    {bcCode_2_5_interleaved, "123456", false, "I2/5:123456"},
    {bcCode_2_5_interleaved, "12345", true, "I2/5:123457"},
    {bcCode_2_5_interleaved, "0987654321", false, "I2/5:0987654321"},
    {bcCodeCodabar, "1234-5678$:/.+", false, "Codabar:A1234-5678$:/.+B"},
};

} // namespace

TEST(BarcodeDecoding, ZbarReadsWhatWasEncoded)
{
    if (!HaveProgram("zbarimg"))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    for (const DecodeCase &c : kCases) {
        TZrBarcode barcode;
        barcode.Typ = c.type;
        barcode.Text = QString::fromLatin1(c.text);
        barcode.Checksum = c.checksum;
        QString error;
        const QStringList decoded = ZbarDecode(RenderBarcode(barcode, 3), {"-Supca.enable", "-Supce.enable"}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(decoded, QStringList{QString::fromLatin1(c.decoded)})
            << TZrBarcode::DisplayName(c.type).toStdString() << " " << c.text;
    }
}
