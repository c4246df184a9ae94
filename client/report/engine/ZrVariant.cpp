/*
 * Implements formula values: conversions between kinds, arithmetic and comparison in ZrOps, and
 * fixed-format number and date texts in ZrTexts. Arithmetic classes each operand through ToNum as
 * integer, date or double. Arith then tries checked 64-bit integer math and falls back to double
 * on overflow or mixed kinds, restoring the date kind when exactly one operand was a date. Null
 * carries through arithmetic and sorts lowest in Compare, while Empty acts as 0 or "". Failed
 * conversions raise EZrError with a message for the user.
 */
#include "ZrVariant.h"

#include "GbkText.h"
#include "NumberRoutines.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace {

const char *KindName(TZrVariant::TKind kind)
{
    static const char *const names[] = {"Empty", "Null", "Boolean", "Integer", "Double", "Date", "String"};
    // The array is indexed by TKind, so its order must match the enum's declaration order.
    return names[kind];
}

[[noreturn]] void CastError(TZrVariant::TKind from, const char *to)
{
    throw EZrError(QStringLiteral("无法把 %1 类型的值转换为 %2").arg(QLatin1String(KindName(from)), QLatin1String(to)));
}

qint64 RoundHalfEven(double d)
{
    // The 9.2e18 bound keeps the result inside qint64, whose largest value is about 9.22e18. NaN
    // and infinities are rejected as well.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw EZrError(QStringLiteral("数值超出整数范围"));
    // Under that mode 2.5 becomes 2 and 3.5 becomes 4.
    return qint64(std::nearbyint(d));   // the default rounding mode rounds ties to even
}

// Numeric kind of an operand of arithmetic: texts become doubles, Booleans -1/0 integers.
struct Num
{
    bool isInt;
    bool isDate;
    qint64 i;
    double d;
};

Num ToNum(const TZrVariant &v)
{
    switch (v.Kind()) {
    case TZrVariant::vkEmpty:
        return {true, false, 0, 0};
    case TZrVariant::vkBoolean:
    case TZrVariant::vkInteger:
        // Booleans pass through ToInteger, so True counts as -1 and True + 1 gives integer 0.
        return {true, false, v.ToInteger(), 0};
    case TZrVariant::vkDateTime:
        return {false, true, 0, v.ToDouble()};
    default:
        return {false, false, 0, v.ToDouble()};
    }
}

double AsDouble(const Num &n) { return n.isInt ? double(n.i) : n.d; }

// The builtins return true on overflow, and Arith then ignores the stored result.
bool AddOverflows(qint64 a, qint64 b, qint64 &r) { return __builtin_add_overflow(a, b, &r); }
bool SubOverflows(qint64 a, qint64 b, qint64 &r) { return __builtin_sub_overflow(a, b, &r); }
bool MulOverflows(qint64 a, qint64 b, qint64 &r) { return __builtin_mul_overflow(a, b, &r); }

template <typename IntOp, typename RealOp>
TZrVariant Arith(const TZrVariant &x, const TZrVariant &y, IntOp intOp, RealOp realOp, bool keepsDate)
{
    if (x.IsNull() || y.IsNull())
        return TZrVariant::Null();
    const Num a = ToNum(x), b = ToNum(y);
    if (a.isInt && b.isInt) {
        qint64 r;
        // For example, 9223372036854775807 + 1 overflows and falls through to the double sum.
        if (!intOp(a.i, b.i, r))
            return TZrVariant(r);
    }
    const double r = realOp(AsDouble(a), AsDouble(b));
    // A date plus or minus a number stays a date, shifted by that many days. Two dates, two
    // numbers, or any product give a plain double.
    if (keepsDate && (a.isDate != b.isDate))
        return TZrVariant::DateTime(r);
    return TZrVariant(r);
}

} // namespace

TZrVariant TZrVariant::Null()
{
    TZrVariant v;
    v.m_kind = vkNull;
    return v;
}

TZrVariant TZrVariant::DateTime(double days)
{
    // The value is built as a double and then retagged, so m_double holds the days and its
    // fraction is the time of day.
    TZrVariant v(days);
    v.m_kind = vkDateTime;
    return v;
}

TZrVariant TZrVariant::FromQVariant(const QVariant &v)
{
    // isNull is tested before the type switch, so a null QVariant of any type becomes Null rather
    // than 0 or "".
    if (v.isNull())
        return Null();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return TZrVariant(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
        // Only the listed integer types become integers; any type not listed, such as ULongLong,
        // falls to the default case and becomes text.
        return TZrVariant(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return TZrVariant(v.toDouble());
    case QMetaType::QDate:
        return DateTime(DateToDays(v.toDate()));
    case QMetaType::QDateTime:
        return DateTime(DateTimeToDays(v.toDateTime()));
    case QMetaType::QTime:
        // A time alone becomes a fraction of a day: 06:00 gives 0.25.
        return DateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    default:
        return TZrVariant(v.toString());
    }
}

QString TZrVariant::ToText() const
{
    switch (m_kind) {
    case vkEmpty:
    case vkNull:
        return QString();
    case vkBoolean:
        // These texts are the ones ToBoolean reads back.
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case vkInteger:
        return QString::number(m_int);
    case vkDouble:
        return ZrTexts::FloatToText(m_double);
    case vkDateTime:
        return ZrTexts::DateTimeToText(m_double);
    case vkString:
        return m_text;
    }
    return QString();
}

double TZrVariant::ToDouble() const
{
    switch (m_kind) {
    case vkEmpty:
        return 0;
    case vkBoolean:
        return m_int ? -1 : 0;
    case vkInteger:
        return double(m_int);
    case vkDouble:
    case vkDateTime:
        return m_double;
    case vkString: {
        double d;
        if (ZrTexts::TextToFloat(m_text, d))
            return d;
        throw EZrError(QStringLiteral("'%1' 不是有效的数值").arg(m_text));
    }
    // Null breaks out of the switch to CastError, so converting Null to a number raises.
    case vkNull:
        break;
    }
    CastError(m_kind, "Double");
}

qint64 TZrVariant::ToInteger() const
{
    switch (m_kind) {
    case vkEmpty:
        return 0;
    case vkBoolean:
        return m_int ? -1 : 0;
    case vkInteger:
        return m_int;
    case vkDouble:
    case vkDateTime:
        return RoundHalfEven(m_double);
    case vkString: {
        bool ok = false;
        // The text must be a whole number: " 12 " gives 12, while "12.0" raises.
        const qint64 i = m_text.trimmed().toLongLong(&ok);
        if (ok)
            return i;
        throw EZrError(QStringLiteral("'%1' 不是有效的整数").arg(m_text));
    }
    case vkNull:
        break;
    }
    CastError(m_kind, "Integer");
}

bool TZrVariant::ToBoolean() const
{
    switch (m_kind) {
    case vkEmpty:
        return false;
    case vkBoolean:
    case vkInteger:
        return m_int != 0;
    case vkDouble:
    case vkDateTime:
        return m_double != 0;
    case vkString: {
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return ToDouble() != 0;
    }
    case vkNull:
        break;
    }
    CastError(m_kind, "Boolean");
}

double TZrVariant::ToDateTime() const
{
    if (m_kind == vkString)
        return ZrTexts::TextToDateTime(m_text);
    return ToDouble();
}

QVariant TZrVariant::ToQVariant() const
{
    switch (m_kind) {
    case vkEmpty:
        // Empty maps to an empty string and Null to an invalid QVariant, so the two stay distinct.
        return QVariant(QString());
    case vkNull:
        return QVariant();
    case vkBoolean:
        return QVariant(m_int != 0);
    case vkInteger:
        return QVariant(m_int);
    case vkDouble:
        return QVariant(m_double);
    case vkDateTime:
        return QVariant(DaysToDateTime(m_double));
    case vkString:
        return QVariant(m_text);
    }
    return QVariant();
}

bool TZrVariant::operator==(const TZrVariant &other) const
{
    if (IsNull() || other.IsNull())
        return IsNull() && other.IsNull();
    // Mixed kinds compare numerically, so 1 = "1" is true. Two texts compare as text, so "1" =
    // "1.0" is false.
    return ZrOps::Compare(*this, other) == 0;
}

namespace ZrOps {

TZrVariant Add(const TZrVariant &x, const TZrVariant &y)
{
    // Text joins only with text or Empty. "1" + 2 goes to Arith, where the text becomes a double,
    // and gives 3.0.
    if (x.IsText() && (y.IsText() || y.IsEmpty()))
        return TZrVariant(x.ToText() + y.ToText());
    if (y.IsText() && x.IsEmpty())
        return y;
    return Arith(x, y, AddOverflows, [](double a, double b) { return a + b; }, true);
}

TZrVariant Subtract(const TZrVariant &x, const TZrVariant &y)
{
    if (x.Kind() == TZrVariant::vkDateTime && y.Kind() == TZrVariant::vkDateTime)
        return TZrVariant(x.ToDouble() - y.ToDouble());
    // A date minus a number stays a date, through keepsDate.
    return Arith(x, y, SubOverflows, [](double a, double b) { return a - b; }, true);
}

TZrVariant Multiply(const TZrVariant &x, const TZrVariant &y)
{
    return Arith(x, y, MulOverflows, [](double a, double b) { return a * b; }, false);
}

TZrVariant Divide(const TZrVariant &x, const TZrVariant &y)
{
    // The zero test comes before the Null test. A divisor of 0, 0.0, "0" or Empty gives integer 0,
    // even when x is Null.
    if (!y.IsNull() && Compare(y, TZrVariant(0)) == 0)
        return TZrVariant(0);
    if (x.IsNull() || y.IsNull())
        return TZrVariant::Null();
    // The quotient is always a double: 7 / 2 gives 3.5.
    return TZrVariant(x.ToDouble() / y.ToDouble());
}

TZrVariant Modulo(const TZrVariant &x, const TZrVariant &y)
{
    if (x.IsNull() || y.IsNull())
        return TZrVariant::Null();
    // Both operands are rounded to integers first: 7.5 mod 2 becomes 8 mod 2, which is 0.
    const qint64 a = x.ToInteger(), b = y.ToInteger();
    if (b == 0)
        throw EZrError(QStringLiteral("除数为零"));
    // Any value modulo -1 is 0. Answering directly avoids computing INT64_MIN % -1, which
    // overflows.
    if (b == -1)
        return TZrVariant(qint64(0));
    // C++ % truncates toward zero, so the sign follows the dividend: -7 mod 3 is -1.
    return TZrVariant(a % b);
}

TZrVariant Negate(const TZrVariant &x)
{
    switch (x.Kind()) {
    case TZrVariant::vkNull:
        return x;
    case TZrVariant::vkEmpty:
        return TZrVariant(0);
    case TZrVariant::vkBoolean:
    case TZrVariant::vkInteger: {
        qint64 r;
        // Negating INT64_MIN overflows, and that case falls back to a double.
        if (!SubOverflows(0, x.ToInteger(), r))
            return TZrVariant(r);
        return TZrVariant(-x.ToDouble());
    }
    case TZrVariant::vkDateTime:
        return TZrVariant::DateTime(-x.ToDouble());
    default:
        return TZrVariant(-x.ToDouble());
    }
}

int Compare(const TZrVariant &x, const TZrVariant &y)
{
    // Null is lowest: Null against 5 gives 0 - 1 = -1, and two Nulls give 0.
    if (x.IsNull() || y.IsNull())
        return int(!x.IsNull()) - int(!y.IsNull());
    const bool xText = x.IsText() || x.IsEmpty(), yText = y.IsText() || y.IsEmpty();
    // QString::compare is case-sensitive over UTF-16 code units, so "B" sorts before "a". Results
    // are not limited to -1 and 1.
    if (xText && yText)
        return x.ToText().compare(y.ToText());
    const Num a = ToNum(x), b = ToNum(y);
    if (a.isInt && b.isInt)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    const double da = AsDouble(a), db = AsDouble(b);
    // A NaN compares equal to anything, because neither < nor > holds.
    return da < db ? -1 : (da > db ? 1 : 0);
}

} // namespace ZrOps

namespace ZrTexts {

QString FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[40];
    // %.15G keeps at most 15 significant digits and drops trailing zeros: 0.1 gives "0.1" and 1e20
    // gives "1E+20".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e < 0)
        return s;
    // "1E+20" -> "1E20", "1E-05" -> "1E-5"
    QString mantissa = s.left(e), exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(0, 1);
    // At least one exponent digit is kept; "-05" becomes "5" with the minus sign restored after.
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString ByteCopy(const QString &text, qint64 from, qint64 count)
{
    // from is 1-based, and 0 or a negative value acts as 1, giving begin 0.
    const qint64 begin = qMax<qint64>(from, 1) - 1;
    if (count <= 0)
        return QString();
    const qint64 end = begin + count;
    QString out;
    qint64 offset = 0;
    for (qsizetype i = 0; i < text.size() && offset < end; ++i) {
        QString ch(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        // ASCII counts one byte; any other character, including a surrogate pair joined above,
        // counts GbkLength bytes. For "a中b" with from 2 and count 2, begin is 1 and end is 3. 'a'
        // covers 0 to 1 and is skipped, '中' covers 1 to 3 and is kept, and the loop stops at 'b'.
        const qint64 next = offset + (ch.size() == 1 && ch[0].unicode() < 0x80 ? 1 : GbkLength(ch));
        if (offset >= begin && next <= end)
            out += ch;
        offset = next;
    }
    return out;
}

bool TextToFloat(const QString &text, double &value)
{
    return ::TextToFloat(text, value);
}

QString DateToText(double days)
{
    return DaysToDateTime(days).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeToText(double days)
{
    return DaysToDateTime(days).time().toString(QStringLiteral("hh:mm:ss"));
}

QString DateTimeToText(double days)
{
    const QDateTime dt = DaysToDateTime(days);
    // Midnight is tested first, so day 0 prints as a date. A non-zero fraction below one day
    // prints as time only: 0.25 gives "06:00:00".
    if (dt.time() == QTime(0, 0))
        return DateToText(days);
    if (std::fabs(days) < 1)
        return TimeToText(days);
    return DateToText(days) + QLatin1Char(' ') + TimeToText(days);
}

namespace {

bool ReadDate(const QString &text, double &days)
{
    // Years of one to four digits are taken literally, so "23" is year 23, and "-" and "/" may be
    // mixed. QDate rejects month 13 or a day past the month's end.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    days = DateToDays(d);
    return true;
}

bool ReadTime(const QString &text, double &days)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // Seconds are optional. QTime rejects hour 24 or minute 60.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return false;
    days = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}

[[noreturn]] void NoDate(const QString &text, const char *what)
{
    throw EZrError(QStringLiteral("'%1' 不是有效的%2").arg(text, QString::fromUtf8(what)));
}

} // namespace

double TextToDate(const QString &text)
{
    double d;
    if (!ReadDate(text, d))
        NoDate(text, "日期");
    return d;
}

double TextToTime(const QString &text)
{
    double t;
    if (!ReadTime(text, t))
        NoDate(text, "时间");
    return t;
}

double TextToDateTime(const QString &text)
{
    double d, t;
    if (ReadDate(text, d))
        return d;
    if (ReadTime(text, t))
        return t;
    const QString s = text.trimmed();
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // A combined text splits at its first blank after trimming, and the time fraction is added to
    // the date's days.
    if (blank > 0 && ReadDate(s.left(blank), d) && ReadTime(s.mid(blank + 1), t))
        return d + t;
    NoDate(text, "日期时间");
}

} // namespace ZrTexts
