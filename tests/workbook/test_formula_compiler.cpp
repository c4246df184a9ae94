// The formula compiler: token bytes of formulas worked out by hand from the .xls token
// layouts, its error messages, the sheet references it gathers, and random texts.

#include "wawExcelFormula.h"

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

namespace {

// Uses a new compiler each time, so no sheet list carries over between cases.
QByteArray compile(const QString &formula)
{
    TwawExcelFormulaCompiler compiler;
    return compiler.Compile(formula);
}

// Returns the thrown message. On success it returns a marker that matches none of the expected
// messages, so a formula that wrongly compiles fails the comparison.
QString errorOf(const QString &formula)
{
    try {
        TwawExcelFormulaCompiler().Compile(formula);
    } catch (const TwawError &e) {
        return e.Message();
    }
    return QStringLiteral("(compiled)");
}

// Walks the tokens by their lengths: every token known and the last one ending the bytes.
bool wellFormed(const QByteArray &t)
{
    qsizetype i = 0;
    while (i < t.size()) {
        const quint8 token = quint8(t[i]);
        // One-byte tokens are the operators, unary signs, percent, parenthesis and missing
        // argument. A string is 3 header bytes plus two bytes per character. An integer adds 2
        // bytes and a double adds 8. An area adds 8 and a reference adds 4. A call adds a count
        // byte and a 2-byte index. A 3D reference or area adds a 2-byte sheet index.
        if ((token >= 0x03 && token <= 0x0E) || (token >= 0x12 && token <= 0x16))
            i += 1;
        else if (token == 0x17 && i + 1 < t.size())
            i += 3 + 2 * quint8(t[i + 1]);
        else if (token == 0x1E)
            i += 3;
        else if (token == 0x1F || token == 0x25)
            i += 9;
        else if (token == 0x44 || token == 0x42)
            i += token == 0x44 ? 5 : 4;
        else if (token == 0x5A)
            i += 7;
        else if (token == 0x3B)
            i += 11;
        else
            return false;
    }
    // A token cut short runs past the end, so i ends up larger than the size.
    return i == t.size();
}

} // namespace

TEST(FormulaCompiler, TokensInReversePolishOrder)
{
    // Hex is spaced by token and the spaces are stripped. In references, row and column are
    // zero-based and the high bits 0xC0 mark a relative column and row: "$B$10" gives row 9,
    // column 1 with no flags, "B$3" keeps only 0x40 and "$C4" only 0x80. 65534 still fits the
    // two-byte integer, while 65535 and 70000 become doubles.
    const struct {
        const char *formula;
        const char *hex;
    } cases[] = {
        // Priorities and parentheses.
        {"1+2*3", "1e0100 1e0200 1e0300 05 03"},
        {"(1+2)*3", "1e0100 1e0200 03 15 1e0300 05"},
        {"1-2-3", "1e0100 1e0200 04 1e0300 04"},
        {"2^3^2", "1e0200 1e0300 07 1e0200 07"},
        {"1&2=3", "1e0100 1e0200 08 1e0300 0b"},
        {"1<2", "1e0100 1e0200 09"}, {"1<=2", "1e0100 1e0200 0a"}, {"1>2", "1e0100 1e0200 0d"},
        {"1>=2", "1e0100 1e0200 0c"}, {"1<>2", "1e0100 1e0200 0e"}, {"6/2", "1e0600 1e0200 06"},
        // Signs and percent.
        {"-A1", "44 0000 00c0 13"},
        {"+A1", "44 0000 00c0 12"},
        {"2^-1", "1e0200 1e0100 13 07"},
        {"3*-2", "1e0300 1e0200 13 05"},
        {"1<=-2", "1e0100 1e0200 13 0a"},
        {"( -1)", "1e0100 13 15"},
        {"5%", "1e0500 14"},
        {"50%*2", "1e3200 14 1e0200 05"},
        {"1 - 2", "1e0100 1e0200 04"},
        // Numbers.
        {"70000", "1f 000000000017f140"},
        {"65534", "1efeff"},
        {"65535", "1f 00000000e0ffef40"},
        {"1.5", "1f 000000000000f83f"},
        {"2.0", "1e0200"},
        // Strings.
        {"\"ab\"&C3", "17 02 01 6100 6200 44 0200 02c0 08"},
        {"\"\"", "17 00 01"},
        {"\"账\"", "17 01 01 268d"},
        // References.
        {"$B$10", "44 0900 0100"},
        {"AA1", "44 0000 1ac0"},
        {"iv65536", "44 ffff ffc0"},
        {"B$3", "44 0200 0140"},
        {"$C4", "44 0300 0280"},
        {"A1:B2", "25 0000 0100 00c0 01c0"},
        {"$A$1:$B2", "25 0000 0100 0000 0180"},
        // Calls: every call is a variable-argument call.
        {"SUM(A1:B2;5)", "25 0000 0100 00c0 01c0 1e0500 42 02 0400"},
        {"NOW()", "42 00 4a00"},
        {"SUM(;1)", "16 1e0100 42 02 0400"},
        {"SUM(1;)", "1e0100 16 42 02 0400"},
        {"IF(1;;3)", "1e0100 16 1e0300 42 03 0100"},
        {"sum(1)*2", "1e0100 42 01 0400 1e0200 05"},
        {"-SUM(1)", "1e0100 42 01 0400 13"},
        {"IF(NOW();1;2)", "42 00 4a00 1e0100 1e0200 42 03 0100"},
        {"MAX(1;MIN(2;3)+1)", "1e0100 1e0200 1e0300 42 02 0600 1e0100 03 42 02 0700"},
        {"ROUND((1+2)*3;0)", "1e0100 1e0200 03 15 1e0300 05 1e0000 42 02 1b00"},
        {"IF(A1>1;\"y\";\"n\")", "44 0000 00c0 1e0100 0d 17 01 01 7900 17 01 01 6e00 42 03 0100"},
        {"SaveDialog()", "42 00 6401"},
        {"Count ( 1 )", "1e0100 42 01 0000"},
    };
    // Both sides are compared as hex, so a failure prints readable bytes.
    for (const auto &c : cases)
        EXPECT_EQ(compile(QString::fromUtf8(c.formula)).toHex(),
                  QByteArray::fromHex(QByteArray(c.hex).replace(' ', "")).toHex())
            << c.formula;
}

// One compiler keeps its sheet list across Compile calls, and a repeated name reuses its index. In
// "3b0100 0100 0200 01c0 02c0", 'My Sheet' has index 1, the rows are 1 to 2 and the columns are 1
// to 2. The Book.xls sheets get indexes 2 and 3, and the later Sheet2 reuses 0.
TEST(FormulaCompiler, SheetReferencesGatherAcrossFormulas)
{
    TwawExcelFormulaCompiler compiler;
    EXPECT_EQ(compiler.Compile("Sheet2!A1").toHex(), "5a0000000000c0");
    EXPECT_EQ(compiler.Compile("Sheet2!A1+'My Sheet'!B2:C3").toHex(),
              "5a0000000000c0" "3b01000100020001c002c0" "03");
    EXPECT_EQ(compiler.Compile("[Book.xls]Data!$A$1+[Book.xls]Other!A1+Sheet2!a1").toHex(),
              "5a020000000000" "5a03000000" "00c0" "03" "5a00000000" "00c0" "03");
    const TwawExtRefs &refs = compiler.ExtRefs();
    ASSERT_EQ(refs.SheetCount(), 4);
    ASSERT_EQ(refs.WorkbookCount(), 2);
    // Sheets named without a workbook are grouped under the empty workbook name at index 0.
    EXPECT_EQ(refs.WorkbookAt(0).Name, "");
    EXPECT_EQ(refs.WorkbookAt(0).Sheets, QStringList({"Sheet2", "My Sheet"}));
    EXPECT_EQ(refs.WorkbookAt(1).Name, "Book.xls");
    EXPECT_EQ(refs.WorkbookAt(1).Sheets, QStringList({"Data", "Other"}));
    EXPECT_EQ(refs.SheetAt(3).Name, "Other");
    EXPECT_EQ(refs.SheetAt(3).WorkbookIndex, 1);
    EXPECT_EQ(refs.SheetAt(3).IndexInWorkbook, 1);
    // Quoted names run to their closing quote, whatever they hold.
    EXPECT_EQ(compiler.Compile("'科目 (2)'!A1").toHex(), "5a04000000" "00c0");
    EXPECT_EQ(refs.SheetAt(4).Name, "科目 (2)");
    // Sheet names compare exactly.
    EXPECT_EQ(compiler.Compile("sheet2!A1").toHex(), "5a05000000" "00c0");

    // After Clear, sheet indexes start again from 0.
    compiler.Clear();
    EXPECT_EQ(compiler.ExtRefs().SheetCount(), 0);
    EXPECT_EQ(compiler.Compile("Data!A1").toHex(), "5a00000000" "00c0");
}

TEST(FormulaCompiler, ErrorMessages)
{
    const struct {
        const char *formula;
        const char *message;
    } cases[] = {
        {"NOSUCH(1)", "Unknown function [NOSUCH]"},
        {"SET.NAME(1)", "Unknown function [SET.NAME]"},
        {"1=<2", "Unknown operator [=<]"},
        {"1**2", "Unknown operator [**]"},
        {"1;2", "Parameter without function"},
        {"SUM(1);2", "Parameter without function"},
        {"(1;2)", "Parameter without function"},
        {"1+)", "Invalid brackets"},
        {"(1", "Invalid brackets"},
        {"SUM(1", "Invalid brackets"},
        {"1.2.3", "Invalid number [1.2.3]"},
        {".", "Invalid number [.]"},
        {"\"abc", "Invalid string"},
        {"1#2", "Invalid symbol [#]"},
        {"{1}", "Invalid symbol [{]"},
        {"A0", "Invalid cell reference [A0]"},
        {"IW1", "Invalid cell reference [IW1]"},
        {"A65537", "Invalid cell reference [A65537]"},
        {"ABC1", "Invalid cell reference [ABC1]"},
        {"TRUE", "Invalid cell reference [TRUE]"},
        {"A1$", "Invalid cell reference [A1$]"},
        {"Sheet1!B", "Invalid cell reference [Sheet1!B]"},
        {"A1:B", "Invalid range reference [A1:B]"},
        {"A1:B2:C3", "Invalid range reference [A1:B2:C3]"},
        {"!A1", "Invalid symbol [!]"},
        {"Sheet1!!A1", "Invalid cell reference [Sheet1!!A1]"},
        {"'Sheet1'!!A1", "Invalid cell reference ['Sheet1'!!A1]"},
        {"''!A1", "Invalid range reference [''!A1]"},
        {"'Sheet1!A1", "Invalid range reference ['Sheet1!A1]"},
        {"'Sheet1'A1!B2", "Invalid range reference ['Sheet1'A1!B2]"},
        {"[Book.xls!A1", "Invalid range reference [[Book.xls!A1]"},
        {"Sheet1!A1:ZZ1", "Invalid range reference [Sheet1!A1:ZZ1]"},
    };
    // Messages put the offending text in brackets. References with a sheet or workbook prefix
    // report the whole text, prefix included.
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(QString::fromUtf8(c.formula)), QString::fromUtf8(c.message)) << c.formula;

    // String constants count their characters in one byte.
    EXPECT_EQ(errorOf('"' + QString(256, 'x') + '"'), "Invalid string");
    EXPECT_EQ(compile('"' + QString(255, 'x') + '"').size(), 3 + 2 * 255);
}

TEST(FormulaCompiler, AFailedFormulaLeavesTheCompilerUsable)
{
    TwawExcelFormulaCompiler compiler;
    EXPECT_THROW(compiler.Compile("SUM((1;2"), TwawError);
    // No pending operator or bracket from the failed text leaks in: only the integer and the
    // parenthesis token come out.
    EXPECT_EQ(compiler.Compile("(1)").toHex(), "1e010015");
}

// Random texts over the formula alphabet: each either compiles or fails with one of the
// compiler's messages; tokens that come out are well-formed.
TEST(FormulaCompiler, RandomTextsGiveTokensOrAMessage)
{
    // Brackets and semicolons appear twice, so texts draw them more often. The list also holds
    // fragments that can only fail, such as a lone quote or bracket.
    static const char *const pieces[] = {
        "SUM", "IF", "NOW", "ROUND", "X", "(", ")", "(", ")", ";", ";", "+", "-", "*", "/", "^", "&", "%",
        "=", "<", ">", "<>", "<=", "1", "2.5", "70000", "65535", ".", "\"", "\"a\"", "A1", "$B$2", ":",
        "C3:D4", "!", "Sheet2!", "'S 1'!", "[B]S!", "'", "[", "]", " ", "#", "{", "$", "@", "_", "\t", "账",
    };
    static const QStringList messages = {"Unknown function [", "Unknown operator [", "Parameter without function",
                                         "Invalid brackets", "Invalid number [", "Invalid string",
                                         "Invalid symbol [", "Invalid cell reference [", "Invalid range reference ["};
    // A fixed seed yields the same texts on every run, so a failure can be reproduced.
    QRandomGenerator random(20261214);
    TwawExcelFormulaCompiler compiler;
    int compiled = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // bounded(1, 12) yields 1 to 11 pieces.
        const int n = int(random.bounded(1, 12));
        for (int k = 0; k < n; ++k)
            text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
        try {
            EXPECT_TRUE(wellFormed(compiler.Compile(text))) << text.toStdString();
            ++compiled;
        } catch (const TwawError &e) {
            // Only the prefix is checked, because most messages end with the offending text.
            const bool known = std::any_of(messages.begin(), messages.end(),
                                           [&](const QString &m) { return e.Message().startsWith(m); });
            EXPECT_TRUE(known) << text.toStdString() << " -> " << e.Message().toStdString();
        }
    }
    // Makes sure enough texts compile that the byte checks in wellFormed actually run.
    EXPECT_GT(compiled, 100); // the texts reach the token writers, not only the errors
}
