/*
 * Implements Decimal and the raw scaled-integer helpers on 128-bit intermediates. Each operation
 * widens the 64-bit units and scales by powers of ten with overflow checks (scaleUp). It then
 * rounds with divideRounded and narrows back, throwing DecimalOverflow when the result leaves
 * ±qint64's maximum or the scale leaves 0 to 18. Doubles enter through their shortest round-trip
 * decimal text, so fromDouble keeps the digits the double prints as rather than its binary
 * expansion. Converters to double, text and integer are registered for QVariant by a static
 * initializer when the program loads.
 */
#include "Decimal.h"

#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

// Results are kept within ±kMax, so qint64's minimum is never produced and negating any result
// stays in range.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

Wide wideMax() { return Wide(kMax); }

// Exact only up to n = 38, the largest power of ten a signed 128-bit integer holds.
Wide pow10Wide(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale) throw DecimalOverflow();
}

// The bound is symmetric: -9223372036854775808 is refused as well as values past the maximum.
qint64 narrow(Wide v)
{
    if (v > wideMax() || v < -wideMax()) throw DecimalOverflow();
    return qint64(v);
}

// n / d, rounded half away from zero or cut towards zero.
Wide divideRounded(Wide n, Wide d, bool truncate)
{
    // Example: n = -25, d = 10 gives q = -2, r = -5; twice |r| is 10 >= 10 and the signs differ,
    // so q becomes -3 (-2.5 rounds to -3). When truncating, q stays -2 because C++ division cuts
    // towards zero.
    Wide q = n / d;
    const Wide r = n % d;
    if (!truncate && r != 0) {
        const Wide twice = (r < 0 ? -r : r) * 2;
        if (twice >= (d < 0 ? -d : d)) q += ((n < 0) != (d < 0)) ? -1 : 1;
    }
    return q;
}

// v * 10^n for n >= 0, refusing what leaves 128 bits.
Wide scaleUp(Wide v, int n)
{
    // Each multiplication by ten is checked with the GCC/Clang overflow builtin, so the value is
    // refused as soon as it leaves 128 bits rather than wrapping.
    for (int i = 0; i < n; ++i)
        if (__builtin_mul_overflow(v, Wide(10), &v)) throw DecimalOverflow();
    return v;
}

} // namespace

namespace decimal {

qint64 pow10(int n)
{
    // Checked against 0..18 so that the power fits in qint64 (10^18 is below 9.22e18).
    checkScale(n);
    return qint64(pow10Wide(n));
}

qint64 rescale(qint64 units, int from, int to, bool truncate)
{
    // Example: 1234 at scale 2 (12.34) to scale 1 divides by 10 and rounds 123.4 to 123. To scale
    // 4 it multiplies by 100, giving 123400.
    if (to >= from) return narrow(scaleUp(units, to - from));
    return narrow(divideRounded(units, pow10Wide(from - to), truncate));
}

qint64 multiply(qint64 a, qint64 b, int from, int to)
{
    // The product of two qint64 values always fits in 128 bits, so only the rescaling after it can
    // overflow.
    const Wide product = Wide(a) * Wide(b);
    if (to >= from) return narrow(scaleUp(product, to - from));
    return narrow(divideRounded(product, pow10Wide(from - to), false));
}

qint64 divide(qint64 a, int aScale, qint64 b, int bScale, int to, bool truncate)
{
    if (b == 0) throw std::domain_error("Divide by zero error encountered.");
    // a/10^as / (b/10^bs) * 10^to = a * 10^(to + bs - as) / b
    const int shift = to + bScale - aScale;
    // Example: a = 1, b = 3, both scale 0, to = 2 gives shift 2, and 100 / 3 = 33 (0.33). With a
    // negative shift the divisor is scaled up instead, so a is never divided before the quotient
    // is taken.
    if (shift >= 0) return narrow(divideRounded(scaleUp(a, shift), b, truncate));
    return narrow(divideRounded(Wide(a), scaleUp(b, -shift), truncate));
}

} // namespace decimal

Decimal::Decimal(qint64 units, int scale) : m_units(units), m_scale(scale)
{
    checkScale(scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    // Digits accumulate in 128 bits and are refused once past qint64's maximum, so a long string
    // cannot wrap. A second point counts as a non-digit and answers nothing.
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (units > wideMax()) return std::nullopt;
        ++digits;
        // Each digit after the point raises the scale; a nineteenth one is refused rather than
        // rounded.
        if (point && ++scale > kMaxScale) return std::nullopt;
    }
    // A lone sign or point has no digits and is refused; "-0" parses as plain zero.
    if (digits == 0) return std::nullopt;
    return Decimal(qint64(negative ? -units : units), scale);
}

namespace {

// The shortest decimal that reads back as the same double, as digits * 10^exponent:
// 0.1 is 1 * 10^-1, not 0.1000000000000000055...
struct Shortest {
    bool negative = false;
    Wide digits = 0;
    int exponent = 0;
};

Shortest shortest(double value)
{
    // The bound keeps the value below qint64's range of units at scale 0 before any scaling.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) throw DecimalOverflow();
    // The fewest significant digits that, rounded, read back as the value; never fewer than
    // the shortest text that reads back has.
    char text[32];
    // The first pass uses the shortest round-trip form, and its mantissa digit count is the
    // starting precision. The loop then grows the precision only until from_chars reads the same
    // double back, at most 17 significant digits.
    char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    int precision = int(std::count_if(text, std::find(text, end, 'e'), [](char c) { return c >= '0' && c <= '9'; }));
    for (; precision <= 17; ++precision) {
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision - 1).ptr;
        double back = 0;
        std::from_chars(text, end, back);
        if (back == value) break;
    }
    // [-]d[.ddd]e[+-]xx
    Shortest s;
    const char *c = text;
    s.negative = *c == '-';
    if (s.negative) ++c;
    int fractionDigits = 0;
    bool fraction = false;
    // Example: "1.25e+02" gives digits 125 and two fraction digits; with exponent 2, s.exponent is
    // 0, so the value is 125 * 10^0.
    for (; *c != 'e'; ++c) {
        if (*c == '.') {
            fraction = true;
            continue;
        }
        s.digits = s.digits * 10 + (*c - '0');
        fractionDigits += fraction;
    }
    int exponent = 0;
    // A leading '+' is stepped over because from_chars does not accept one.
    std::from_chars(c + (c[1] == '+' ? 2 : 1), end, exponent);
    s.exponent = exponent - fractionDigits;
    return s;
}

Decimal fromShortest(const Shortest &s, int scale)
{
    checkScale(scale);
    // Example: digits 125, exponent -2 (1.25) at scale 1 gives shift -1, and 125 / 10 rounds half
    // away from zero to 13 (1.3). Below -36, at most 17 significant digits divided by more than
    // 10^36 always round to zero, so the power is not built.
    const int shift = s.exponent + scale;   // units = digits * 10^shift
    Wide units;
    if (shift >= 0) units = scaleUp(s.digits, shift);
    else units = -shift > 36 ? 0 : divideRounded(s.digits, pow10Wide(-shift), false);
    return Decimal(narrow(s.negative ? -units : units), scale);
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    const Shortest s = shortest(value);
    // The scale is the number of places the shortest text has: 0.1 has exponent -1 and gets scale
    // 1. 250.0 is 25 * 10^1 and is clamped to scale 0, and places past 18 are rounded away.
    return fromShortest(s, std::clamp(-s.exponent, 0, kMaxScale));
}

Decimal Decimal::fromDouble(double value, int scale)
{
    return fromShortest(shortest(value), scale);
}

double Decimal::toDouble() const
{
    // Division by an exact power of ten gives the double nearest to the decimal.
    return double(m_units) / double(pow10Wide(m_scale));
}

QString Decimal::toString() const
{
    // The magnitude is taken through quint64, so the negation cannot overflow in signed
    // arithmetic.
    QString digits = QString::number(m_units < 0 ? 0ull - quint64(m_units) : quint64(m_units));
    if (m_scale > 0) {
        // Example: units 5 at scale 2 is padded from "5" to "005" and then becomes "0.05".
        if (digits.size() <= m_scale) digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    return m_units < 0 ? u'-' + digits : digits;
}

QString Decimal::toShortString() const
{
    QString s = toString();
    if (m_scale == 0) return s;
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Decimal Decimal::rescaled(int scale, bool truncate) const
{
    checkScale(scale);
    return Decimal(decimal::rescale(m_units, m_scale, scale, truncate), scale);
}

Decimal Decimal::operator-() const
{
    return Decimal(narrow(-Wide(m_units)), m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    // Both operands are brought to the larger scale in 128 bits before adding: 1.5 + 0.25 becomes
    // 150 + 25 = 175 at scale 2.
    return Decimal(narrow(scaleUp(a.m_units, scale - a.m_scale) + scaleUp(b.m_units, scale - b.m_scale)), scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    const int from = a.m_scale + b.m_scale;
    // Example: a scale-3 value times a scale-18 value has 21 places, which are rounded half away
    // from zero to 18.
    const int to = std::min(from, Decimal::kMaxScale);
    return Decimal(decimal::multiply(a.m_units, b.m_units, from, to), to);
}

Decimal Decimal::divide(const Decimal &a, const Decimal &b, int scale, bool truncate)
{
    checkScale(scale);
    return Decimal(decimal::divide(a.m_units, a.m_scale, b.m_units, b.m_scale, scale, truncate), scale);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    // 18 + 19 digits fit in 128 bits
    const Wide x = Wide(a.m_units) * pow10Wide(scale - a.m_scale);
    const Wide y = Wide(b.m_units) * pow10Wide(scale - b.m_scale);
    // 1.5 and 1.50 both become 150 at scale 2 here, so they compare equal.
    return x < y ? -1 : x > y ? 1 : 0;
}

void Decimal::registerMetaType()
{
    // A function-local static runs the lambda once, thread-safely, so later calls register nothing
    // again.
    static const bool registered = [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toShortString);
        // The value is first rounded half away from zero to scale 0, so 2.5 converts to 3 and -2.5
        // to -3.
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return d.rescaled(0).units(); });
        return true;
    }();
    (void)registered;
}

namespace {
// Converters are in place before any QVariant of a Decimal is read.
const bool kRegistered = (Decimal::registerMetaType(), true);
} // namespace
