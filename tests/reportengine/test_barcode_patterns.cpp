// Module patterns of the symbologies zbar cannot read, compared with zint's output for
// the same data: both follow the published standards, written independently.

#include "BarcodeOracle.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    TZrBarcodeType type;
    const char *text;
    double ratio;
    QStringList zint;   // zint's arguments
    int tail;           // compare only the last modules of zint's row (add-ons), 0 for all
    bool tallOnly;      // POSTNET's row of tall bars
};

} // namespace

TEST(BarcodePatterns, ModulesEqualZintsForTheSameData)
{
    if (!HaveProgram("zint"))
        GTEST_SKIP() << "zint is not installed";
    const PatternCase cases[] = {
        // 2 of 5 with wide elements three modules wide, as zint draws them.
        {bcCode_2_5_industrial, "1234567890", 3.0, {"-b", "C25IND", "-d", "1234567890"}, 0, false},
        {bcCode_2_5_matrix, "1234567890", 3.0, {"-b", "C25STANDARD", "-d", "1234567890"}, 0, false},
        {bcCode_2_5_interleaved, "1234567890", 3.0, {"-b", "C25INTER", "-d", "1234567890"}, 0, false},
        {bcCodeMSI, "1234567", 2.0, {"-b", "MSI_PLESSEY", "--vers=1", "-d", "1234567"}, 0, false},
        {bcCodeMSI, "80523", 2.0, {"-b", "MSI_PLESSEY", "--vers=1", "-d", "80523"}, 0, false},
        // POSTNET: the text carries its correction digit; zint adds it itself.
        {bcCodePostNet, "555551239", 1.0, {"-b", "POSTNET", "-d", "55555123"}, 0, true},
        {bcCodePostNet, "123455", 1.0, {"-b", "POSTNET", "-d", "12345"}, 0, false},
        {bcCodeUPC_E0, "1234565", 2.0, {"-b", "UPCE", "-d", "01234565"}, 0, false},
        {bcCodeUPC_E1, "1234562", 2.0, {"-b", "UPCE", "-d", "11234562"}, 0, false},
        {bcCodeUPC_E1, "6543214", 2.0, {"-b", "UPCE", "-d", "16543214"}, 0, false},
        // Add-ons: the last modules of an EAN-13 symbol with the add-on attached.
        {bcCodeUPC_Supp2, "12", 2.0, {"-b", "EANX", "-d", "1234567890128+12"}, 20, false},
        {bcCodeUPC_Supp2, "35", 2.0, {"-b", "EANX", "-d", "1234567890128+35"}, 20, false},
        {bcCodeUPC_Supp5, "51234", 2.0, {"-b", "EANX", "-d", "1234567890128+51234"}, 47, false},
        {bcCodeUPC_Supp5, "90000", 2.0, {"-b", "EANX", "-d", "1234567890128+90000"}, 47, false},
    };
    for (const PatternCase &c : cases) {
        TZrBarcode barcode;
        barcode.Typ = c.type;
        barcode.Text = QString::fromLatin1(c.text);
        barcode.Ratio = c.ratio;
        QString error;
        const QStringList rows = ZintModules(c.zint, &error).split('\n');
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // zint's stacked POSTNET output: the row of tall tops, then the row of all bars.
        QString expected = c.type == bcCodePostNet ? rows.value(c.tallOnly ? 0 : 1) : rows.value(0);
        if (c.tail)
            expected = expected.right(c.tail);
        EXPECT_EQ(ElementModules(barcode, c.tallOnly), expected) << TZrBarcode::DisplayName(c.type).toStdString()
                                                                    << " " << c.text;
    }
}
