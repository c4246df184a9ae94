// Exact decimals: text, arithmetic, comparison, conversion from doubles, and the wire.

#include "Decimal.h"
#include "Messages.h"

#include <gtest/gtest.h>

namespace {

// Parses text into a Decimal. When parse refuses the text it records a test failure and returns a
// default Decimal, so the calling test can go on.
Decimal dec(const char *text)
{
    const std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// toString keeps the scale as written and toShortString drops trailing zeros. A sign on zero is
// dropped, a lone trailing point gives scale 0, and surrounding spaces are ignored.
TEST(DecimalText, KeepsTheScaleAndReadsBack)
{
    struct Case {
        const char *in;
        const char *text;
        const char *shortText;
    };
    for (const Case &c : {Case{"1234.50", "1234.50", "1234.5"}, Case{"-0.5", "-0.5", "-0.5"}, Case{".5", "0.5", "0.5"},
                          Case{"+3", "3", "3"}, Case{" 7. ", "7", "7"}, Case{"-0.00", "0.00", "0"},
                          Case{"0.0001", "0.0001", "0.0001"}, Case{"922337203685477.5807", "922337203685477.5807", "922337203685477.5807"}}) {
        const Decimal d = dec(c.in);
        EXPECT_EQ(d.toString(), QLatin1String(c.text)) << c.in;
        EXPECT_EQ(d.toShortString(), QLatin1String(c.shortText)) << c.in;
    }
    // Refused inputs include no digits, two points, an exponent, letters, 2^63 (one past the
    // largest qint64) and 19 fractional digits. The largest accepted value above is qint64's
    // maximum with four decimals.
    for (const char *bad : {"", "-", ".", "1.2.3", "1e5", "abc", "12a", "9223372036854775808", "0.1234567890123456789"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(DecimalArithmetic, IsExact)
{
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), QStringLiteral("0.3"));
    // Equality compares values, not scales.
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_LT(dec("-0.01"), dec("0"));
    EXPECT_GT(dec("10.001"), dec("10"));
    // Sums and differences keep the larger scale, and products add the scales: 12.34 (scale 2)
    // times 0.5 (scale 1) gives 6.170 (scale 3).
    EXPECT_EQ((dec("1234.50") - dec("0.5")).toString(), QStringLiteral("1234.00"));
    EXPECT_EQ((dec("12.34") * dec("0.5")).toString(), QStringLiteral("6.170"));
    // decimal division cuts, money division rounds
    EXPECT_EQ(Decimal::divide(dec("2.00"), dec("3"), 6, true).toString(), QStringLiteral("0.666666"));
    EXPECT_EQ(Decimal::divide(dec("2.0000"), dec("3"), 4, false).toString(), QStringLiteral("0.6667"));
    EXPECT_EQ(Decimal::divide(dec("-2.0000"), dec("3"), 4, false).toString(), QStringLiteral("-0.6667"));
    // Division by zero throws std::domain_error, not DecimalOverflow.
    EXPECT_THROW(Decimal::divide(dec("1"), dec("0"), 2, true), std::domain_error);
    // Adding one unit at the fourth place to the largest value must overflow rather than wrap.
    EXPECT_THROW(dec("922337203685477.5807") + dec("0.0001"), DecimalOverflow);
    EXPECT_THROW(dec("99999999999.99") * dec("99999999.99"), DecimalOverflow);
}

TEST(DecimalArithmetic, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(dec("2.675").rescaled(2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(dec("-2.675").rescaled(2).toString(), QStringLiteral("-2.68"));
    EXPECT_EQ(dec("2.674").rescaled(2).toString(), QStringLiteral("2.67"));
    // Passing true cuts instead of rounding, so 2.679 becomes 2.67.
    EXPECT_EQ(dec("2.679").rescaled(2, true).toString(), QStringLiteral("2.67"));
    EXPECT_EQ(dec("0.5").rescaled(0).toString(), QStringLiteral("1"));
}

TEST(DecimalFromDouble, TakesTheDecimalTheDoubleShows)
{
    // 2.675 is 2.67499999... in binary; the amount the user typed was 2.675
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), QStringLiteral("0.30"));
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Decimal::fromDouble(-1234.5).toString(), QStringLiteral("-1234.5"));
    // With a scale given, the double is rounded to it, so 1e-7 at scale 4 is zero written with
    // four places.
    EXPECT_EQ(Decimal::fromDouble(1e-7, 4).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(Decimal::fromDouble(12345678.0, 2).toString(), QStringLiteral("12345678.00"));
    // every digit the double needs, and exponents both ways
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(Decimal::fromDouble(-0.000125).toString(), QStringLiteral("-0.000125"));
    EXPECT_EQ(Decimal::fromDouble(1.5e17).toString(), QStringLiteral("150000000000000000"));
    // A double far beyond the range must throw DecimalOverflow.
    EXPECT_THROW(Decimal::fromDouble(1e300, 2), DecimalOverflow);
}

TEST(DecimalVariant, ConvertsToDoubleAndText)
{
    const QVariant v = QVariant::fromValue(dec("1234.50"));
    // The QVariant converts to a double and to text, and the text takes the short form, 1234.5.
    EXPECT_DOUBLE_EQ(v.toDouble(), 1234.5);
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5"));
    // Variants holding equal values at different scales compare equal.
    EXPECT_EQ(v, QVariant::fromValue(dec("1234.5")));
}

TEST(DecimalWire, TravelsAsATaggedDecimalFraction)
{
    wire::Answer answer;
    answer.id = 3;
    answer.packet = wire::DataPacket{{{QStringLiteral("Amount"), wire::FieldType::Decimal, 2}},
                                     {{QVariant::fromValue(dec("1234.50"))}, {QVariant()}, {QVariant::fromValue(dec("-0.01"))}}, {}};
    const QByteArray body = wire::encodeAnswer(answer);
    // tag 4, [exponent -2, mantissa 123450]
    EXPECT_TRUE(body.contains(QByteArray::fromHex("c482211a0001e23a"))) << body.toHex().toStdString();
    const wire::Answer back = wire::decodeAnswer(body);
    // The field's size of 2 travels with its Decimal type, and the null cell between the two
    // decimals comes back null.
    ASSERT_TRUE(back.packet);
    EXPECT_EQ(back.packet->fields[0].type, wire::FieldType::Decimal);
    EXPECT_EQ(back.packet->fields[0].size, 2);
    ASSERT_EQ(back.packet->rows.size(), 3);
    EXPECT_EQ(back.packet->rows[0][0].value<Decimal>().toString(), QStringLiteral("1234.50"));
    EXPECT_TRUE(back.packet->rows[1][0].isNull());
    EXPECT_EQ(back.packet->rows[2][0].value<Decimal>().toString(), QStringLiteral("-0.01"));
}

TEST(DecimalWire, RefusesMalformedDecimals)
{
    // an answer {"id": 1, "result": 4([...])} with a bad decimal fraction inside
    const auto answerWith = [](const char *decimalHex) {
        return QByteArray::fromHex("a2626964016672657375") + QByteArray::fromHex("6c74") + QByteArray::fromHex(decimalHex);
    };
    // A well-formed fraction reads back as 0.5; each malformed one must raise WireError instead of
    // giving a value.
    EXPECT_EQ(wire::decodeAnswer(answerWith("c4822005")).result.value<Decimal>().toString(), QStringLiteral("0.5"));
    for (const char *bad : {"c48221", "c48301020304", "c4820105", "c482336605", "c48221f6", "c4a0"})
        EXPECT_THROW(wire::decodeAnswer(answerWith(bad)), wire::WireError) << bad;
}

} // namespace
