/*
 * These tests pin down the number, text and date helpers by their exact outputs. Rounding is half
 * away from zero on the shortest decimal form of a value, and parsing reads a leading number, both
 * to the places of a numbered kind. ApplyDecimalPlaces changes those places, the kind formats and
 * ZeroTolerance for every later call, so the fixture resets them before and after each test.
 * Further cases cover the number and date format languages, a small expression evaluator, day
 * numbers counted from 1899-12-30, strict date-text checks, and padding and wrapping that count
 * bytes, two per Chinese character.
 */
#include "NumberRoutines.h"
#include "QStringPrint.h"
#include "uMessageForm.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every test starts from the start-up decimal settings.
class NumberRoutines : public ::testing::Test {
protected:
    // Resetting at both ends keeps the test order from mattering, even when a test fails after
    // changing the places.
    void SetUp() override { ResetDecimalSettings(); }
    void TearDown() override { ResetDecimalSettings(); }
};

} // namespace

// Expected values computed once with Python:
//   Decimal(repr(float(x))).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
TEST_F(NumberRoutines, RoundsHalfAwayFromZeroOnDecimalDigits)
{
    struct Case { double value; int decimals; const char *expected; };
    // The expected values come from the shortest decimal text of each double, so 2.675 and 1.005
    // round up even though their binary values lie just below the half.
    const Case cases[] = {
        {3.14159, 4, "3.1416"},       {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},           {-12.345, 2, "-12.35"},
        {0.125, 2, "0.13"},           {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},                {-2.5, 0, "-3"},
        {0.5, 0, "1"},                {1.45, 1, "1.5"},
        {-1.45, 1, "-1.5"},           {123456789.125, 2, "123456789.13"},
        {0.00005, 4, "0.0001"},       {-0.00005, 4, "-0.0001"},
        {0.000049, 4, "0.0000"},      {9.9995, 3, "10.000"},
        {-9.9995, 3, "-10.000"},      {1e-7, 4, "0.0000"},
        {12345.6789, 8, "12345.67890000"}, {0.1, 1, "0.1"},
        {0.3, 8, "0.30000000"},       {1.0000005, 6, "1.000001"},
        {2500, 2, "2500.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), QString::fromLatin1(c.expected));
        EXPECT_EQ(RoundTo(c.value, c.decimals), QString::fromLatin1(c.expected).toDouble());
    }
}

TEST_F(NumberRoutines, StrToFloatKindReadsTheLeadingNumber)
{
    struct Case { int kind; const char *text; double expected; };
    // The kind picks the places: kinds 3 and 5 round to 2, and kinds 1, 2 and 9 round to 4. A
    // leading '+' gives 0 and a comma ends the number, so "1,234.5" reads as 1. "7e" keeps 7,
    // while "1e-" and "1E5E5" give 0.
    const Case cases[] = {
        {3, " -12.345abc", -12.35}, {3, "+5", 0},        {3, "1,234.5", 1},
        {3, "2.5e+3", 2500},        {1, "3.14159", 3.1416}, {2, "0.00005", 0.0001},
        {3, "", 0},                 {3, "   ", 0},        {3, "abc", 0},
        {3, "-", 0},                {3, "E5", 0},         {3, ".", 0},
        {3, "1E5E5", 0},            {3, "1.2.3", 1.2},    {3, "-.5", -0.5},
        {3, "7e", 7},               {3, "7ex", 7},        {3, "1e-", 0},
        {9, "1.234567", 1.2346},    {5, "13.005", 13.01}, {3, "12abc.5", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(StrToFloatKind(c.kind, QString::fromLatin1(c.text)), c.expected);
        // The Decimal reading must agree with the double reading for every case.
        EXPECT_EQ(StrToDecimalKind(c.kind, QString::fromLatin1(c.text)), Decimal::fromDouble(c.expected));
    }
}

// Exact figures keep every digit a double loses and round their own digits, once.
TEST_F(NumberRoutines, StrToDecimalKindIsExact)
{
    struct Case { int kind; const char *text; const char *expected; };
    const Case cases[] = {
        {3, "12345678901234.565", "12345678901234.57"},
        {1, "12345678901234.5678", "12345678901234.5678"},
        {3, "0.285", "0.29"},          {3, "-1.005", "-1.01"},
        {2, "66.80005", "66.8001"},    {3, "9999999999.995", "10000000000.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal value = StrToDecimalKind(c.kind, QString::fromLatin1(c.text));
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(DecimalToStrKind(c.kind, value), Decimal::parse(QString::fromLatin1(c.expected))->toShortString());
    }
    EXPECT_TRUE(IsZeroAmount(Decimal(9, 6)));
    EXPECT_FALSE(IsZeroAmount(Decimal(-1, 5)));
}

TEST_F(NumberRoutines, PlacesFromServerParametersChangeFormatsAndTolerance)
{
    EXPECT_DOUBLE_EQ(StrToFloatKind(1, "3.14159"), 3.1416);
    // These arguments leave ZeroTolerance and the kind 3 format at their start-up values.
    ApplyDecimalPlaces("x", "", "9", "0", "abc");
    EXPECT_DOUBLE_EQ(ZeroTolerance, 0.00001);
    EXPECT_EQ(DecimalFormats[3], "0.00");

    // Afterwards kinds 1 and 6 round to 2 places, kind 4 formats with 3, and kind 5 writes 1 place
    // (0.26 becomes "0.3"). The tolerance is unchanged.
    ApplyDecimalPlaces("2", "4", "2", "3", "1");
    EXPECT_DOUBLE_EQ(StrToFloatKind(1, "3.14159"), 3.14);
    EXPECT_DOUBLE_EQ(StrToFloatKind(6, "3.14159"), 3.14);
    EXPECT_EQ(DecimalFormats[4], "0.000");
    EXPECT_EQ(FloatToStrKind(5, 0.26), "0.3");
    EXPECT_DOUBLE_EQ(ZeroTolerance, 0.00001);

    // These arguments set the tolerance to 0.001. 0.0009 counts as zero but -0.001 does not, so a
    // value equal to the tolerance is not zero.
    ApplyDecimalPlaces("2", "2", "2", "", "");
    EXPECT_DOUBLE_EQ(ZeroTolerance, 0.001);
    EXPECT_TRUE(IsZeroAmount(0.0009));
    EXPECT_FALSE(IsZeroAmount(-0.001));
}

TEST_F(NumberRoutines, FloatToStrKindWritesPlainNumbers)
{
    EXPECT_EQ(FloatToStrKind(3, 2.0), "2");
    // Values that round to zero are written "0", never "-0". Trailing zeros are dropped, as "2"
    // and "12.5" show.
    EXPECT_EQ(FloatToStrKind(3, 0.004), "0");
    EXPECT_EQ(FloatToStrKind(3, -0.004), "0");
    EXPECT_EQ(FloatToStrKind(3, 12.5), "12.5");
    EXPECT_EQ(FloatToStrKind(3, -3), "-3");
    EXPECT_EQ(FloatToStrKind(3, 1234567890.125), "1234567890.13");
    EXPECT_EQ(FloatToStrKind(1, 0.00015), "0.0002");
}

TEST_F(NumberRoutines, StrToIntLeadAndFriends)
{
    EXPECT_EQ(StrToIntLead("  42abc"), 42);
    // No sign is accepted, so "-7" gives 0. A value past the int range gives 0, while 2147483647
    // itself is read.
    EXPECT_EQ(StrToIntLead("-7"), 0);
    EXPECT_EQ(StrToIntLead("99999999999"), 0);
    EXPECT_EQ(StrToIntLead("2147483647"), 2147483647);
    EXPECT_EQ(StrToIntLead(""), 0);
    EXPECT_EQ(StrToIntLead("x1"), 0);
    EXPECT_TRUE(IsBlankStr(""));
    EXPECT_TRUE(IsBlankStr("   "));
    // Only spaces count as blank. A tab makes the text non-blank.
    EXPECT_FALSE(IsBlankStr(" \t"));
    EXPECT_EQ(IntToStr2(7), "07");
    EXPECT_EQ(IntToStr2(0), "00");
    EXPECT_EQ(IntToStr2(12), "12");
    EXPECT_EQ(FloatIntPart(123.99), 123);
    EXPECT_EQ(FloatIntPart(-5.5), 0);
    EXPECT_EQ(IntMax(3, -4), 3);
}

TEST_F(NumberRoutines, ReadsWholeTextsAsNumbers)
{
    struct Case { const char *text; bool ok; double value; };
    const Case cases[] = {
        {" 12.5 ", true, 12.5}, {"+3", true, 3}, {"-1e3", true, -1000}, {".5", true, 0.5},
        {"5.", true, 5},        {"12.5x", false, 0}, {"1,234", false, 0}, {"", false, 0},
        {".", false, 0},        {"1e", false, 0}, {"inf", false, 0}, {"0x10", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // v starts at -1 so the cases show that a failed read sets it to 0 and does not leave it
        // untouched.
        double v = -1;
        EXPECT_EQ(TextToFloat(QString::fromLatin1(c.text), v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

// Thousands groupings computed with Python's format(Decimal, ',.2f').
TEST_F(NumberRoutines, FormatsWithTheNumberFormatLanguage)
{
    struct Case { const char *format; double value; const char *expected; };
    // The format text may hold ';'-separated sections for negative and zero values, literal text
    // around the digits, and exponents. An empty format writes the value plainly, and a leading
    // ',' still turns on grouping.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},       {"#,##0.00", -1234567.125, "-1,234,567.13"},
        {"#,##0.00", 0.005, "0.01"},            {"#,##0.00", 999.995, "1,000.00"},
        {"#,##0.00", 1000000, "1,000,000.00"},  {"0.##", 1234.5, "1234.5"},
        {"0.##", 2, "2"},                       {"0.##", -0.001, "0"},
        {"0", 12.6, "13"},                      {"0", -12.5, "-13"},
        {"0.00", 0, "0.00"},                    {"#.##", 0.5, ".5"},
        {"000", 7, "007"},                      {"0.00;(0.00)", -3.5, "(3.50)"},
        {"0.00;-0.00;零", 0, "零"},              {"￥#,##0.00元", 12345, "￥12,345.00元"},
        {"0.00E+00", 12345, "1.23E+04"},        {"0.0E-0", 0.00012, "1.2E-4"},
        {"", 0.1, "0.1"},                       {",0.00", 1234.5, "1,234.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFloatText(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
    }
}

TEST_F(NumberRoutines, EvalSimpleExprWorksLeftToRightWithPrecedence)
{
    struct Case { const char *text; double expected; };
    // "2+3*4" is 14 because '*' binds before '+'. An empty text gives 0.
    const Case cases[] = {
        {"2+3*4", 14}, {"10-2*3", 4}, {"8/2/2", 2}, {"2*3-4*5", -14}, {"-5+3", -2},
        {"5*-3", -3},  {"7", 7},      {"1.005*2", 2.02}, {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(EvalSimpleExpr(QString::fromLatin1(c.text)), c.expected);
    }
    // Division by zero throws, and so does a sum of twelve terms.
    EXPECT_THROW(EvalSimpleExpr("1/0"), std::domain_error);
    EXPECT_THROW(EvalSimpleExpr("1+1+1+1+1+1+1+1+1+1+1+1"), std::domain_error);
}

TEST_F(NumberRoutines, TextHelpers)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_TRUE(TextIsTrue("True"));
    // Only the exact text "True" is true: case and trailing spaces both matter.
    EXPECT_FALSE(TextIsTrue("true"));
    EXPECT_FALSE(TextIsTrue("True "));
    EXPECT_EQ(YesNoText(1), QString::fromUtf8("是"));
    EXPECT_EQ(YesNoText(2), QString::fromUtf8("否"));
    EXPECT_EQ(YesNoTextCopy(0), QString::fromUtf8("否"));
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
    EXPECT_EQ(RepeatText("ab", 0), "");
    TMessageFormScript script({"myok"});
    QString filled = "keep";
    // The result is the text followed by count copies of the fill, here "x" plus two '-'. It
    // replaces the target.
    EXPECT_TRUE(FillString(filled, "x", 2, "-"));
    EXPECT_EQ(filled, "x--");
    EXPECT_TRUE(script.Shown.isEmpty());
    // A count below one reports it and asks nothing: number routines show no window.
    EXPECT_FALSE(FillString(filled, "y", 0, "-"));
    EXPECT_EQ(filled, "x--");
    EXPECT_TRUE(script.Shown.isEmpty());
    // The text is trimmed before padding, and the width counts bytes: "中" counts as two, so width
    // 5 adds three '*'. Text already longer than the width is returned whole.
    EXPECT_EQ(PadLeftText(" 7 ", "0", 3), "007");
    EXPECT_EQ(PadLeftText(QString::fromUtf8("中"), "*", 5), QString::fromUtf8("***中"));
    EXPECT_EQ(PadLeftText("12345", "0", 3), "12345");
    // The result drops spaces and is upper-cased, and Latin letters are kept.
    EXPECT_EQ(MakePinYinCode(QString::fromUtf8(" 中国 银行ab ")), "ZGYHAB");
    EXPECT_EQ(MakePinYinCode("   "), "");
    EXPECT_EQ(PriceKindMap('I', 3), 5);
    EXPECT_EQ(PriceKindMap('I', 5), 4);
    EXPECT_EQ(PriceKindMap('I', 6), 0);
    EXPECT_EQ(PriceKindMap('O', 4), 5);
    EXPECT_EQ(PriceKindMap('O', 6), 4);
    EXPECT_EQ(PriceKindMap('O', 1), 0);
    // A letter other than 'I' and 'O' gives 0.
    EXPECT_EQ(PriceKindMap('X', 1), 0);
}

TEST_F(NumberRoutines, GetDelimitedItemCountsNonBlankPieces)
{
    // Positions start at 1 and blank pieces are not counted, so in " ;x;y" the second piece is
    // "y". The piece is returned untrimmed.
    EXPECT_EQ(GetDelimitedItem("a;b;c", 2, ';'), "b");
    EXPECT_EQ(GetDelimitedItem(" ;x;y", 2, ';'), "y");
    EXPECT_EQ(GetDelimitedItem("a;b", 3, ';'), "");
    EXPECT_EQ(GetDelimitedItem("a;b", 0, ';'), "");
    EXPECT_EQ(GetDelimitedItem("   ", 1, ';'), "");
    EXPECT_EQ(GetDelimitedItem("a; b ;c", 2, ';'), " b ");
}

TEST_F(NumberRoutines, IncNumberTextKeepsTheWidth)
{
    // The width and leading zeros are kept, and a carry out of the top digit adds a digit ("999"
    // becomes "1000"). An empty text or any non-digit throws.
    EXPECT_EQ(IncNumberText("9"), "10");
    EXPECT_EQ(IncNumberText("00415"), "00416");
    EXPECT_EQ(IncNumberText("0199"), "0200");
    EXPECT_EQ(IncNumberText("999"), "1000");
    EXPECT_THROW(IncNumberText(""), std::invalid_argument);
    EXPECT_THROW(IncNumberText("12a"), std::invalid_argument);
    EXPECT_THROW(IncNumberText("a99"), std::invalid_argument);
}

TEST_F(NumberRoutines, WrapMessageTextBreaksOnWholeCharacters)
{
    const QString twenty(20, QLatin1Char('x'));
    // Every result starts with four spaces. Twenty bytes fit on one line.
    EXPECT_EQ(WrapMessageText(twenty), "    " + twenty);
    {
        TMessageFormScript script;
        EXPECT_EQ(WrapMessageText("   "), "");
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    // 4 + 60 bytes: L div 3 = 21, so pieces of 30 bytes.
    const QString sixty(60, QLatin1Char('y'));
    const QString wrapped = WrapMessageText(sixty);
    // The first line is the four spaces plus 26 bytes, 30 in all. The next piece is 30 bytes and
    // the last holds the remaining 4.
    EXPECT_EQ(wrapped, "    " + sixty.left(26) + "\r" + sixty.mid(26, 30) + "\r" + sixty.mid(56));
    // After "    z" a 30-byte piece would end in half a character, so it ends a byte early.
    const QString chinese = "z" + QString::fromUtf8("借贷必相等").repeated(4);  // 41 bytes
    const QString out = WrapMessageText(chinese);
    const QStringList lines = out.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 2);
    // Four spaces plus "z" plus twelve characters make 29 bytes. The thirteenth character would
    // cross byte 30, so the break comes before it.
    EXPECT_EQ(lines[0], "    " + chinese.left(13));
    EXPECT_EQ(lines[1], chinese.mid(13));
    EXPECT_EQ(lines.join(QString()), "    " + chinese);
}

TEST_F(NumberRoutines, VarArrayToStreamRewinds)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("old content that is longer");
    // The old, longer content is gone afterwards, and the stream is left at position 0.
    VarArrayToStream(QByteArray("\x01\x02\x03", 3), buffer);
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.readAll(), QByteArray("\x01\x02\x03", 3));
}

// Day numbers computed with Python: (date - date(1899, 12, 30)).days
TEST_F(NumberRoutines, DayNumbersCountFrom18991230)
{
    struct Case { const char *date; int days; };
    const Case cases[] = {
        {"1899-12-30", 0},     {"1900-01-01", 2},       {"1900-03-01", 61},
        {"2000-02-29", 36585}, {"2024-02-29", 45351},   {"2026-12-14", 46370},
        {"1899-12-29", -1},    {"9999-12-31", 2958465},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        const QDate d = QDate::fromString(c.date, Qt::ISODate);
        EXPECT_EQ(DateToDays(d), c.days);
        EXPECT_EQ(DaysToDate(c.days), d);
        EXPECT_EQ(DateTextToDays(c.date, false), c.days);
    }
    // The text form also accepts one-digit months and days.
    EXPECT_EQ(DateTextToDays("2024-1-5", false), 45296);
    // The fraction is the part of the day: 18:00 adds 0.75.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 31), QTime(18, 0))), 1.75);
    EXPECT_EQ(DaysToDateTime(1.75), QDateTime(QDate(1899, 12, 31), QTime(18, 0)));
}

TEST_F(NumberRoutines, DateTextToDaysFallsBackToTodayOrZero)
{
    // "2024/01/05" is refused here, although IsInvalidDateText accepts the same layout. The second
    // argument true returns today instead of 0.
    for (const char *bad : {"2024-13-01", "", "2024/01/05", "abc", "2023-02-29"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DateTextToDays(bad, false), 0);
        EXPECT_EQ(DateTextToDays(bad, true), DateToDays(QDate::currentDate()));
    }
}

TEST_F(NumberRoutines, IsInvalidDateTextFollowsFixedPositions)
{
    struct Case { const char *text; bool invalid; };
    // The checks read fixed positions, so "2024-2-05" fails. The separators are not compared, and
    // text after the tenth character is ignored. Year 0000, month 00 or 13, day 00, and days past
    // the month's end are invalid, with 1900 not a leap year and 2000 one.
    const Case cases[] = {
        {"2024-02-29", false}, {"2023-02-29", true},  {"1900-02-29", true},  {"2000-02-29", false},
        {"2024-2-05", true},   {"2024-01-5x", true},  {"2024/01/15", false}, {"2024-04-31", true},
        {"2024-12-31xyz", false}, {"0000-01-01", true}, {"2024-00-10", true}, {"2024-13-10", true},
        {"2024-01", true},     {"", true},            {"2024-11-00", true},  {"2024-10-09", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInvalidDateText(c.text), c.invalid);
    }
}

TEST_F(NumberRoutines, FormatsDatesWithTheDateFormatLanguage)
{
    // The 45 milliseconds give "045" for zzz.
    const QDateTime dt(QDate(2026, 12, 4), QTime(15, 7, 9, 45));
    struct Case { const char *format; const char *expected; };
    const Case cases[] = {
        {"yyyy/mm/dd", "2026-12-04"},          {"yyyy/mm/dd hh:nn:ss", "2026-12-04 15:07:09"},
        {"yyyy/mm", "2026-12"},                {"YYYY-MM-DD", "2026-12-04"},
        {"yy-m-d", "26-12-4"},                 {"ddddd", "2026-12-04"},
        {"hh:mm", "15:07"},                    {"h:m:s.zzz", "15:7:9.045"},
        {"hh:nn am/pm", "03:07 pm"},           {"t", "15:07"},
        {"tt", "15:07:09"},                    {"yyyy\"年\"m\"月\"", "2026年12月"},
        {"c", "2026-12-04 15:07:09"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTimeText(QString::fromUtf8(c.format), dt), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(DateText(QDate(2026, 1, 2)), "2026-01-02");
    EXPECT_EQ(FormatDateText("ddddd", QDate(2026, 1, 2)), "2026-01-02");
}
