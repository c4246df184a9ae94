// Integer arguments as the client sends them: a whole number within the interface's 32-bit
// range, or a refusal. Never rounded, never a Boolean taken for 1.

#include "ServerTestClient.h"

#include "Decimal.h"
#include "OperationRegistry.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using server::IntegerReading;
using wire::ErrorCode;

namespace {

// The 32-bit bounds are held as qint64 so that kHighest + 1 (2147483648) and kLowest - 1 can be
// formed without overflow.
constexpr qint64 kLowest = std::numeric_limits<qint32>::min();
constexpr qint64 kHighest = std::numeric_limits<qint32>::max();

// The value is units scaled by 10 to the power of scale: decimalValue(1100, 2) is 11 and
// decimalValue(105, 1) is 10.5, as the table below expects.
QVariant decimalValue(qint64 units, int scale)
{
    return QVariant::fromValue(Decimal(units, scale));
}

// n starts at -999 so that a Whole reading which leaves n unset shows as a wrong value, not as a
// lucky zero. A null pointer discards the value.
IntegerReading reading(const QVariant &sent, qint64 *value = nullptr)
{
    qint64 n = -999;
    const IntegerReading r = server::readIntegerArgument(sent, n);
    if (value)
        *value = n;
    return r;
}

// The fixture also reads the set directly through queryRows, so the tests can check that a refused
// call changed nothing.
class ArgumentsOnTheWire : public StandardSetsTest {
protected:
    // Sent as it stands: the client's own calls check the types before they go.
    int deleteItem(const QVariant &id)
    {
        const QString name = QStringLiteral("DeleteCashFlowItem");
        // The second argument, 0, is the by-reference slot the server answers in. It is read back
        // from refs[1]; QList::value gives a default QVariant, and so 0, if the slot is missing.
        const wire::Answer answer = client->call(wire::operationRequest(name, {id, 0}, wire::operationInfo(name)->byRef));
        return answer.refs.value(1).toInt();
    }
    bool itemExists(qint64 id)
    {
        // An empty row list means no item with that id.
        return !client->queryRows(QStringLiteral("select id from AAAAAGJ where id = %1").arg(id)).rows.isEmpty();
    }
};

} // namespace

TEST(IntegerArguments, OnlyExactWholeNumbersOfTheDeclaredRangeAreTaken)
{
    // Each case pairs a sent QVariant with the reading expected. Booleans, text with a point,
    // exponent or hex prefix, and non-numeric types are NotWhole. Values past the 32-bit range are
    // OutOfRange even when they are 64-bit integers, doubles, decimals or digits. The decimal
    // 11000000000000001 at scale 15 is off 11 only in its fifteenth decimal place and is still
    // NotWhole.
    const struct {
        const char *what;
        QVariant sent;
        IntegerReading expected;
        qint64 value;
    } cases[] = {
        {"an integer", qint64(11), IntegerReading::Whole, 11},
        {"a negative integer", qint64(-7), IntegerReading::Whole, -7},
        {"the lowest of the range", kLowest, IntegerReading::Whole, kLowest},
        {"the highest of the range", kHighest, IntegerReading::Whole, kHighest},
        {"a decimal without a fraction", decimalValue(1100, 2), IntegerReading::Whole, 11},
        {"a double without a fraction", 11.0, IntegerReading::Whole, 11},
        {"digits", QStringLiteral(" 11 "), IntegerReading::Whole, 11},
        {"signed digits", QStringLiteral("-11"), IntegerReading::Whole, -11},
        {"a decimal with a fraction", decimalValue(105, 1), IntegerReading::NotWhole, 0},
        {"a decimal a hair above a whole", decimalValue(11000000000000001, 15), IntegerReading::NotWhole, 0},
        {"a double with a fraction", 10.5, IntegerReading::NotWhole, 0},
        {"digits with a fraction", QStringLiteral("10.5"), IntegerReading::NotWhole, 0},
        {"digits with an exponent", QStringLiteral("1e1"), IntegerReading::NotWhole, 0},
        {"hexadecimal digits", QStringLiteral("0x0b"), IntegerReading::NotWhole, 0},
        {"an empty text", QString(), IntegerReading::NotWhole, 0},
        {"true", true, IntegerReading::NotWhole, 0},
        {"false", false, IntegerReading::NotWhole, 0},
        {"a date-time", QDateTime(QDate(2026, 1, 1), QTime(0, 0)), IntegerReading::NotWhole, 0},
        {"bytes", QByteArray("11"), IntegerReading::NotWhole, 0},
        {"a list", QVariantList{11}, IntegerReading::NotWhole, 0},
        {"null", QVariant(), IntegerReading::NotWhole, 0},
        {"infinity", std::numeric_limits<double>::infinity(), IntegerReading::NotWhole, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), IntegerReading::NotWhole, 0},
        {"one past the highest", kHighest + 1, IntegerReading::OutOfRange, 0},
        {"one below the lowest", kLowest - 1, IntegerReading::OutOfRange, 0},
        {"the smallest 64-bit integer", std::numeric_limits<qint64>::min(), IntegerReading::OutOfRange, 0},
        {"the largest 64-bit integer", std::numeric_limits<qint64>::max(), IntegerReading::OutOfRange, 0},
        {"a double past the range", 1e19, IntegerReading::OutOfRange, 0},
        {"a decimal past the range", decimalValue(2147483648, 0), IntegerReading::OutOfRange, 0},
        {"digits past 64 bits", QStringLiteral("99999999999999999999"), IntegerReading::OutOfRange, 0},
    };
    // The trace names the case, since all cases share one EXPECT.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qint64 value = 0;
        EXPECT_EQ(reading(c.sent, &value), c.expected);
        // The value is compared only for Whole readings; for the others the reader may leave any
        // value in it.
        if (c.expected == IntegerReading::Whole)
            EXPECT_EQ(value, c.value);
    }
}

// Numbers of every kind near and far from whole ones: whatever is taken is exactly the number
// sent, and every whole number of the range sent in any form is taken.
TEST(IntegerArguments, AFuzzOfTheReaderFindsNoRounding)
{
    // A fixed seed makes every run draw the same numbers, so a failure can be reproduced.
    QRandomGenerator random(20261218);
    // Three sizes are drawn: small numbers around zero, any 32-bit value (always in range) and any
    // 64-bit value, which is nearly always out of range.
    const auto someInteger = [&] {
        switch (random.bounded(3)) {
        case 0: return qint64(random.bounded(-20, 20));
        case 1: return qint64(qint32(random.generate()));
        default: return qint64(random.generate64());
        }
    };
    for (int i = 0; i < 200000; ++i) {
        const qint64 whole = someInteger();
        const bool inRange = whole >= kLowest && whole <= kHighest;
        // scale runs from 0 to 6 and power is 10 to that scale, up to 1000000.
        const int scale = random.bounded(0, 7);
        qint64 power = 1;
        for (int s = 0; s < scale; ++s)
            power *= 10;
        // A whole number as a decimal, a double and digits, and the same a little off.
        const qint64 fraction = scale == 0 ? 0 : qint64(random.bounded(1, int(power)));
        // The bound keeps whole * power + fraction inside qint64. |whole * power| is below max -
        // power squared, and fraction is below power.
        const bool fits = std::abs(whole) < std::numeric_limits<qint64>::max() / power - power;
        qint64 value = 0;
        if (fits) {
            EXPECT_EQ(reading(decimalValue(whole * power, scale), &value), inRange ? IntegerReading::Whole : IntegerReading::OutOfRange);
            if (inRange)
                EXPECT_EQ(value, whole);
            if (scale > 0)
                EXPECT_EQ(reading(decimalValue(whole * power + fraction, scale)), IntegerReading::NotWhole) << whole << '+' << fraction;
        }
        // Digits are checked for every drawn number, including those too large to form as a
        // decimal.
        EXPECT_EQ(reading(QString::number(whole), &value), inRange ? IntegerReading::Whole : IntegerReading::OutOfRange);
        if (inRange) {
            EXPECT_EQ(value, whole);
            // Every 32-bit integer is exact as a double, so it must read back as the same whole
            // number.
            EXPECT_EQ(reading(double(whole), &value), IntegerReading::Whole);
            EXPECT_EQ(value, whole);
            // Even the smallest fraction, one millionth, changes the double: near 2^31 a double's
            // step is about 4.8e-7. So off is never whole when scale > 0.
            const double off = double(whole) + double(fraction) / double(power);
            if (scale > 0)
                EXPECT_EQ(reading(off), IntegerReading::NotWhole) << off;
            // With scale 0 the text is "N.0"; digits with any decimal point, even ".0", are
            // NotWhole.
            EXPECT_EQ(reading(QStringLiteral("%1.%2").arg(whole).arg(fraction)), IntegerReading::NotWhole);
        }
        // Any double: taken only as the whole number it is.
        double any = 0;
        // A random bit pattern taken as a double covers NaNs, infinities, subnormals and huge
        // values. Whatever is taken must equal the double exactly.
        const quint64 bits = random.generate64();
        std::memcpy(&any, &bits, sizeof any);
        if (reading(any, &value) == IntegerReading::Whole)
            EXPECT_EQ(double(value), any);
    }
}

TEST_F(ArgumentsOnTheWire, AFractionOrABooleanIsRefusedAndDeletesNothing)
{
    // The item is the highest id among rows with NodeSum = 0. Each refused form is followed by a
    // check that the item still exists.
    logIn(QStringLiteral("Books"));
    const wire::DataPacket leaves =
        client->queryRows(QStringLiteral("select id from AAAAAGJ where NodeSum = 0 order by id desc"));
    ASSERT_FALSE(leaves.rows.isEmpty());
    const qint64 item = leaves.rows[0][0].toLongLong();
    // The forms are the item minus one half as a decimal (item * 10 - 5 at scale 1) and as a
    // double, a Boolean, digits with ".0", a value past the 32-bit range, and the smallest qint64.
    const QVariant refused[] = {decimalValue(item * 10 - 5, 1), double(item) - 0.5, true, QStringLiteral("%1.0").arg(item),
                                kHighest + 1 + item, std::numeric_limits<qint64>::min()};
    for (const QVariant &sent : refused) {
        SCOPED_TRACE(sent.toString().toStdString());
        EXPECT_EQ(refusalOf([&] { deleteItem(sent); }), ErrorCode::BadArgument);
        EXPECT_TRUE(itemExists(item));
    }
    // The same number without a fraction, in whichever form, is the item.
    EXPECT_EQ(deleteItem(decimalValue(item * 100, 2)), 0);
    EXPECT_FALSE(itemExists(item));
}

TEST_F(ArgumentsOnTheWire, ProcedureParametersAreTakenAsSent)
{
    logIn(QStringLiteral("Books"));
    // The Stats value for ConID 41 is read before and after. Any call that got through would have
    // written 1 - before, which differs from any integer before, so the final comparison catches
    // it.
    const auto stats = [&](int option) {
        return cell(client->queryRows(QStringLiteral("select Stats from AAAAAHK where ConID = %1").arg(option)), 0, "Stats").toInt();
    };
    const int before = stats(41);
    // The same fraction, 40.5, is sent as a double, a decimal and text, and each is refused with
    // BadArgument.
    for (const QVariant &sent : {QVariant(40.5), decimalValue(405, 1), QVariant(QStringLiteral("40.5"))}) {
        SCOPED_TRACE(sent.toString().toStdString());
        EXPECT_EQ(refusalOf([&] {
                      client->runProcedure(QStringLiteral("AAAABFM"),
                                           {{"@prm_ModuleNo", 0}, {"@prm_ConID", sent}, {"@prm_Stats", 1 - before}});
                  }),
                  ErrorCode::BadArgument);
    }
    // Booleans for integer parameters are refused, even false and true, which could pass for 0 and
    // 1.
    EXPECT_EQ(refusalOf([&] {
                  client->runProcedure(QStringLiteral("AAAABFM"), {{"@prm_ModuleNo", false}, {"@prm_ConID", 41}, {"@prm_Stats", true}});
              }),
              ErrorCode::BadArgument);
    EXPECT_EQ(refusalOf([&] {
                  client->runProcedure(QStringLiteral("AAAABFM"),
                                       {{"@prm_ModuleNo", 0}, {"@prm_ConID", 41}, {"@prm_Stats", kHighest + 1}});
              }),
              ErrorCode::BadArgument);
    // Called from client SQL the same.
    EXPECT_TRUE(refusalOf([&] { client->execSql(QStringLiteral("exec AAAABFM 0, 40.5, %1").arg(1 - before)); }).has_value());
    EXPECT_EQ(stats(41), before);
}

// The line's serial travels negated: the server takes it back only from within the range.
TEST_F(ArgumentsOnTheWire, ANegatedSerialOutOfRangeIsRefusedBeforeItIsTurned)
{
    logIn(QStringLiteral("Books"));
    const auto reconcile = [&](const QVariant &negated) {
        return client
            ->invoke(QStringLiteral("ReconcileEntry"),
                     {{"NegatedSerial", negated}, {"GroupNo", 1}, {"TableMark", QStringLiteral("a")}, {"Result", 0}})
            .value("Result")
            .toInt();
    };
    // The values below kLowest or above kHighest are refused before anything else happens.
    for (const qint64 sent : {std::numeric_limits<qint64>::min(), kLowest - 1, kHighest + 1}) {
        SCOPED_TRACE(sent);
        EXPECT_EQ(refusalOf([&] { reconcile(sent); }), ErrorCode::BadArgument);
    }
    // kLowest itself is taken, and -1 shows no line was found rather than a refusal.
    EXPECT_EQ(reconcile(kLowest), -1);   // no such line
    // 5 and 0 are inside the range and taken; they match no line and give -1.
    EXPECT_EQ(reconcile(qint64(5)), -1);   // a serial is never negative
    EXPECT_EQ(reconcile(qint64(0)), -1);
}
