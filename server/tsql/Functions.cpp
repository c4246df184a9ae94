/*
 * Implements the bodies behind T-SQL scalar functions, operators, CAST/CONVERT, LIKE,
 * exact-decimal arithmetic and three aggregates, and registers them with server::Database under
 * tsql_ names (plus like). Argument values arrive as server::SqlValue. Numbers pass through
 * Number, which is either a 64-bit integer or a double. Dates are parsed into UTC QDateTime and
 * written back as text. Exact numbers travel as qint64 units of a scale that the caller passes in.
 * Errors are thrown as Failure carrying SQL Server's message text. registerFunctions sets up the
 * collation and sort key first, then installs each table entry and aggregate.
 */
#include "Functions.h"

#include "Collation.h"
#include "Decimal.h"
#include "ResultCodes.h"
#include "ResultMessages.h"
#include "ScalarFunctions.h"
#include "SqlType.h"
#include "TsqlError.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <deque>

namespace tsql {

namespace {

// ----- values -----

// A function's arguments, read through the storage without a copy.
using Args = server::SqlArgs;
using Value = server::SqlValue;

// Raised inside a function body; the statement fails with its text.
using Failure = Error;

QString text(const Value &v) { return v.toText(); }

bool isNull(const Value &v) { return v.isNull(); }

// When integer is true, i holds the value; otherwise d does. real() reads either form as a double.
struct Number {
    bool integer = true;
    qint64 i = 0;
    double d = 0;
    double real() const { return integer ? double(i) : d; }
};

// Converts a text to a number as SQL Server does for int (whole numbers only) or
// for decimal/float; anything else is a conversion error.
Number parseNumber(const QString &raw, bool wholeOnly, const char *typeName)
{
    // Surrounding blanks are trimmed, so ' 12 ' converts to 12.
    const QString s = raw.trimmed();
    Number n;
    bool ok = false;
    if (s.isEmpty()) return n;   // '' converts to 0 for int and float
    // The integer parse is tried first, so '12' stays whole. '12.5' falls through to the double
    // parse, but when wholeOnly is set it throws "...to data type int." instead.
    n.i = s.toLongLong(&ok);
    if (ok) return n;
    if (!wholeOnly) {
        n.integer = false;
        n.d = s.toDouble(&ok);
        if (ok) return n;
    }
    throw Failure(QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                      .arg(raw, QLatin1String(typeName)));
}

// Stored integers and reals pass straight through. Any other type is read as text and parsed.
// typeName only appears in the error message.
Number number(const Value &v, bool wholeOnly = false, const char *typeName = "int")
{
    switch (v.type()) {
    case Value::Type::Integer: return Number{true, v.toInt64(), 0};
    case Value::Type::Real: return Number{false, 0, v.toDouble()};
    default: return parseNumber(text(v), wholeOnly, typeName);
    }
}

// The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
qint64 wholeNumber(const Value &v)
{
    const Number n = number(v);
    return n.integer ? n.i : qint64(n.d);
}

QVariant resultNumber(const Number &n)
{
    return n.integer ? QVariant(n.i) : QVariant(n.d);
}

// ----- dates: stored as 'YYYY-MM-DD' or 'YYYY-MM-DD hh:mm:ss[.zzz]' texts -----

// SQL Server counts days from 1900-01-01: 0 is that day, '' is too.
const QDateTime &dayZero()
{
    // UTC has no daylight-saving gaps, so adding days or milliseconds to this base never shifts
    // the clock time.
    static const QDateTime zero(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    return zero;
}

QDateTime parseDate(const Value &v)
{
    // An integer counts days after day zero, so 1 is the next day. The fraction of a real is part
    // of a day, so 0.5 is noon, rounded to the millisecond.
    if (v.type() == Value::Type::Integer) return dayZero().addDays(v.toInt64());
    if (v.type() == Value::Type::Real) return dayZero().addMSecs(qint64(std::llround(v.toDouble() * 86400000.0)));
    const QString s = text(v).trimmed();
    if (s.isEmpty()) return dayZero();
    // The formats are tried in order and the first valid parse wins. Setting the result to UTC
    // keeps later arithmetic and epoch counts free of the local time zone.
    static const char *const formats[] = {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyyMMdd",
                                          "yyyy/MM/dd", "yyyy.MM.dd", "yyyy-M-d", "yyyy/M/d"};
    for (const char *f : formats) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) {
            dt.setTimeSpec(Qt::UTC);
            return dt;
        }
    }
    throw Failure(QStringLiteral("Conversion failed when converting date and/or time from character string '%1'.").arg(s));
}

// Dates keep the stored form: the date alone when the time is midnight.
QString formatDate(const QDateTime &dt)
{
    const QTime t = dt.time();
    // A 10:30:00.000 time gives the seconds form, and 10:30:00.250 keeps its milliseconds.
    if (t == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
    if (t.msec() == 0) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };

Part datePart(const QString &name)
{
    // Several aliases map to each part. Note that "y" means day of year, "m" means month and "n"
    // means minute.
    static const QHash<QString, Part> parts = {
        {"year", Part::Year}, {"yy", Part::Year}, {"yyyy", Part::Year}, {"quarter", Part::Quarter},
        {"qq", Part::Quarter}, {"q", Part::Quarter}, {"month", Part::Month}, {"mm", Part::Month},
        {"m", Part::Month}, {"dayofyear", Part::DayOfYear}, {"dy", Part::DayOfYear}, {"y", Part::DayOfYear},
        {"day", Part::Day}, {"dd", Part::Day}, {"d", Part::Day}, {"week", Part::Week}, {"wk", Part::Week},
        {"ww", Part::Week}, {"weekday", Part::Weekday}, {"dw", Part::Weekday}, {"hour", Part::Hour},
        {"hh", Part::Hour}, {"minute", Part::Minute}, {"mi", Part::Minute}, {"n", Part::Minute},
        {"second", Part::Second}, {"ss", Part::Second}, {"s", Part::Second}, {"millisecond", Part::Millisecond},
        {"ms", Part::Millisecond}};
    // Names match in any case because they are lower-cased first. An unknown name throws.
    const auto it = parts.constFind(name.toLower());
    if (it == parts.constEnd()) throw Failure(QStringLiteral("'%1' is not a recognized date part.").arg(name));
    return *it;
}

// ----- function bodies -----

bool anyNull(const Args &args)
{
    for (int i = 0; i < args.size(); ++i)
        if (isNull(args[i])) return true;
    return false;
}

QString rtrimBlanks(QString s)
{
    // Only U+0020 blanks are removed; tabs and other whitespace stay.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

int checkedLength(const Value &v, const char *function)
{
    // A negative length throws with the function's name. Anything above INT_MAX is clamped to fit
    // a QString length.
    const qint64 n = wholeNumber(v);
    if (n < 0) throw Failure(QStringLiteral("Invalid length parameter passed to the %1 function.").arg(QLatin1String(function)));
    return int(std::min<qint64>(n, INT_MAX));
}

QVariant fnLen(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    // Trailing blanks are ignored, and code points are counted, so 'ab  ' gives 2 and a surrogate
    // pair counts once.
    return qint64(rtrimBlanks(text(argv[0])).toUcs4().size());
}

QVariant fnLeft(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    return QVariant(text(argv[0]).left(checkedLength(argv[1], "left")));
}

QVariant fnRight(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    return QVariant(text(argv[0]).right(checkedLength(argv[1], "right")));
}

QVariant fnSubstring(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const QString s = text(argv[0]);
    const qint64 start = wholeNumber(argv[1]);
    // For SUBSTRING('abcdef', 0, 3): start is 0 and end is 3; from becomes 1, so mid(0, 2) gives
    // 'ab'. Positions before 1 still use up the length.
    const qint64 end = start + checkedLength(argv[2], "substring");   // exclusive, 1-based
    const qint64 from = std::max<qint64>(start, 1);
    // A start beyond the text, or a length that ends before position 1, gives an empty text rather
    // than NULL.
    if (end <= from || from > s.size()) return QVariant(QString());
    return QVariant(s.mid(from - 1, end - from));
}

QVariant fnCharindex(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    // The optional start is 1-based, and anything below 1 searches from the beginning. The text
    // searched is argv[1], and the text sought is argv[0].
    const int from = argv.size() > 2 ? int(std::max<qint64>(wholeNumber(argv[2]) - 1, 0)) : 0;
    // Adding 1 turns the 0-based index into CHARINDEX's 1-based position.
    return qint64(collationIndexOf(text(argv[1]), text(argv[0]), from) + 1);
}

QVariant fnUpper(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    return QVariant(text(argv[0]).toUpper());
}

QVariant fnLower(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    return QVariant(text(argv[0]).toLower());
}

QVariant fnLtrim(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    const QString s = text(argv[0]);
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return QVariant(s.mid(i));
}

QVariant fnRtrim(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    return QVariant(rtrimBlanks(text(argv[0])));
}

QVariant fnReplace(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const QString s = text(argv[0]);
    const QString find = text(argv[1]);
    const QString with = text(argv[2]);
    QString out;
    int from = 0;
    // Matches are found through the collation, not by exact code units. Each pass copies the text
    // before the match plus the replacement, then resumes after the match.
    for (int at; (at = collationIndexOf(s, find, from)) >= 0; from = at + int(find.size()))
        out += s.mid(from, at - from) + with;
    return QVariant(out + s.mid(from));
}

QVariant fnReplicate(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const qint64 n = wholeNumber(argv[1]);
    // A negative count gives NULL. The cap limits the number of repetitions to 8000, not the
    // resulting length.
    if (n < 0) return QVariant();
    return QVariant(text(argv[0]).repeated(std::min<qint64>(n, 8000)));
}

QVariant fnSpace(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const qint64 n = wholeNumber(argv[0]);
    if (n < 0) return QVariant();
    // The same rule as REPLICATE applies: a negative count gives NULL, and the cap is 8000 blanks.
    return QVariant(QString(std::min<qint64>(n, 8000), u' '));
}

QVariant fnGetdate(const Args &)
{
    // Uses local time with milliseconds. This is why tsql_getdate is registered as
    // non-deterministic.
    return QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

qint64 partOf(const QDateTime &dt, Part part)
{
    const QDate d = dt.date();
    switch (part) {
    case Part::Year: return d.year();
    // Month 5 gives (4 / 3) + 1 = 2.
    case Part::Quarter: return (d.month() - 1) / 3 + 1;
    case Part::Month: return d.month();
    case Part::DayOfYear: return d.dayOfYear();
    case Part::Day: return d.day();
    // Qt numbers weekdays from Monday = 1 to Sunday = 7, and % 7 maps Sunday to 0. Week 1 runs
    // from 1 January to the first Saturday. If 1 January is a Wednesday (3), day 5, a Sunday,
    // gives (5 + 3 - 1) / 7 + 1 = 2.
    case Part::Week: return (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;   // weeks start on Sunday
    // Sunday gives 7 % 7 + 1 = 1, Monday gives 2 and Saturday gives 7.
    case Part::Weekday: return d.dayOfWeek() % 7 + 1;                                               // Sunday = 1
    case Part::Hour: return dt.time().hour();
    case Part::Minute: return dt.time().minute();
    case Part::Second: return dt.time().second();
    case Part::Millisecond: return dt.time().msec();
    }
    return 0;
}

// One instantiation each serves YEAR, MONTH and DAY.
template <Part part>
QVariant fnDatePartOf(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    return qint64(partOf(parseDate(argv[0]), part));
}

QVariant fnDatepart(const Args &argv)
{
    // The part word is checked before the NULL test, so a bad part name fails even for a NULL
    // date.
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1])) return QVariant();
    return qint64(partOf(parseDate(argv[1]), part));
}

QVariant fnDateadd(const Args &argv)
{
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1]) || isNull(argv[2])) return QVariant();
    const qint64 n = wholeNumber(argv[1]);
    const QDateTime dt = parseDate(argv[2]);
    QDateTime out;
    switch (part) {
    // Qt's addYears and addMonths clamp the day to the end of a shorter month.
    case Part::Year: out = dt.addYears(int(n)); break;
    case Part::Quarter: out = dt.addMonths(int(n * 3)); break;
    case Part::Month: out = dt.addMonths(int(n)); break;
    // Day of year, day and weekday all count in whole days when adding.
    case Part::DayOfYear: case Part::Day: case Part::Weekday: out = dt.addDays(n); break;
    case Part::Week: out = dt.addDays(n * 7); break;
    case Part::Hour: out = dt.addSecs(n * 3600); break;
    case Part::Minute: out = dt.addSecs(n * 60); break;
    case Part::Second: out = dt.addSecs(n); break;
    case Part::Millisecond: out = dt.addMSecs(n); break;
    }
    return QVariant(formatDate(out));
}

// Counts the part boundaries crossed between two dates, as DATEDIFF does.
QVariant fnDatediff(const Args &argv)
{
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1]) || isNull(argv[2])) return QVariant();
    const QDateTime a = parseDate(argv[1]);
    const QDateTime b = parseDate(argv[2]);
    // Calendar dates only, so the time of day does not affect day counts.
    const qint64 days = a.date().daysTo(b.date());
    // Rounds toward minus infinity: floorDiv(-1, 7) is -1 where -1 / 7 is 0. This makes boundaries
    // before the reference point count the same as those after it.
    auto floorDiv = [](qint64 x, qint64 y) { return x / y - ((x % y != 0) && ((x < 0) != (y < 0))); };
    qint64 r = 0;
    switch (part) {
    // Year, quarter and month count calendar boundaries, not elapsed time: 31 December to 1
    // January gives 1 year.
    case Part::Year: r = b.date().year() - a.date().year(); break;
    case Part::Quarter: r = (b.date().year() - a.date().year()) * 4 + partOf(b, Part::Quarter) - partOf(a, Part::Quarter); break;
    case Part::Month: r = (b.date().year() - a.date().year()) * 12 + b.date().month() - a.date().month(); break;
    case Part::DayOfYear: case Part::Day: case Part::Weekday: r = days; break;
    case Part::Week: {
        // Sunday-based week numbers counted from a Sunday long ago
        const QDate sunday(1899, 12, 31);
        r = floorDiv(sunday.daysTo(b.date()), 7) - floorDiv(sunday.daysTo(a.date()), 7);
        break;
    }
    // Flooring epoch seconds to whole hours makes 10:59 to 11:00 count one hour.
    case Part::Hour: r = floorDiv(b.toSecsSinceEpoch(), 3600) - floorDiv(a.toSecsSinceEpoch(), 3600); break;
    case Part::Minute: r = floorDiv(b.toSecsSinceEpoch(), 60) - floorDiv(a.toSecsSinceEpoch(), 60); break;
    case Part::Second: r = b.toSecsSinceEpoch() - a.toSecsSinceEpoch(); break;
    case Part::Millisecond: r = a.msecsTo(b); break;
    }
    return qint64(r);
}

// Half away from zero; a tiny nudge keeps amounts such as 2.675 from rounding down
// through their binary representation.
double roundDecimal(double x, int places, bool truncate)
{
    // Negative places round to the left of the point: 1234.5 with -2 scales to 12.345 and gives
    // 1200.
    const double scale = std::pow(10.0, places);
    const double v = x * scale;
    if (truncate) return std::trunc(v) / scale;
    // The 1e-9 nudge is applied to the scaled value, and its sign pushes away from zero.
    return std::round(v + (v >= 0 ? 1e-9 : -1e-9)) / scale;
}

QVariant fnRound(const Args &argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) return QVariant();
    const Number n = number(argv[0], false, "float");
    const int places = int(wholeNumber(argv[1]));
    // A third argument that is present, not NULL and non-zero selects truncation.
    const bool truncate = argv.size() > 2 && !isNull(argv[2]) && wholeNumber(argv[2]) != 0;
    // Integers need no work at zero or more places. With negative places they go through
    // roundDecimal: ROUND(1250, -2) scales to 12.5, rounds to 13 and gives 1300.
    if (n.integer && places >= 0) return qint64(n.i);
    const double r = roundDecimal(n.real(), places, truncate);
    if (n.integer) return qint64(qint64(r));
    return double(r);
}

QVariant fnAbs(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    Number n = number(argv[0], false, "float");
    // The integer form keeps its type; the double form uses fabs.
    if (n.integer) n.i = n.i < 0 ? -n.i : n.i;
    else n.d = std::fabs(n.d);
    return resultNumber(n);
}

// Instantiated with std::ceil and std::floor. Integers pass unchanged, and text is parsed as
// float.
template <double (*op)(double)>
QVariant fnWhole(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    const Number n = number(argv[0], false, "float");
    if (n.integer) return qint64(n.i);
    return double(op(n.d));
}

bool isTextual(const Value &v)
{
    return v.type() == Value::Type::Text || v.type() == Value::Type::Blob;
}

// '+': two texts join, otherwise both sides become numbers (SQL Server converts the
// text side to the number's type and fails if it cannot).
QVariant fnAdd(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    // Texts join only when both sides are text or blob. '1' + 2 gives 3 and '1.5' + 2 gives 3.5,
    // while 'a' + 2 throws a conversion error naming int.
    if (isTextual(argv[0]) && isTextual(argv[1])) return QVariant(text(argv[0]) + text(argv[1]));
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    if (a.integer && b.integer) return qint64(a.i + b.i);
    return double(a.real() + b.real());
}

QVariant fnDiv(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    // The zero test uses real(), so a 0.0 divisor also fails. Integer division truncates: 7 / 2
    // gives 3 and -7 / 2 gives -3.
    if (b.real() == 0) throw Failure(divideByZeroText());
    if (a.integer && b.integer) return qint64(a.i / b.i);
    return double(a.real() / b.real());
}

QVariant fnMod(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    if (b.real() == 0) throw Failure(divideByZeroText());
    // C++ % follows the sign of the dividend, so -7 % 3 gives -1.
    if (a.integer && b.integer) return qint64(a.i % b.i);
    return double(std::fmod(a.real(), b.real()));
}

// Cuts a text to at most `bytes` GBK bytes without splitting a character.
QString cutToBytes(const QString &s, int bytes)
{
    QString out;
    int used = 0;
    for (uint c : s.toUcs4()) {
        // Stops at the first character whose gbkWidth would pass the limit. A wide character that
        // does not fit is dropped whole rather than split.
        const int w = gbkWidth(c);
        if (used + w > bytes) break;
        used += w;
        out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return out;
}

QString dateStyle(const QDateTime &dt, int style)
{
    const char *format = nullptr;
    switch (style) {
    // The styles with and without century map to the same format here. An unlisted style throws,
    // which fnConvert catches for text values.
    case 20: case 120: format = "yyyy-MM-dd HH:mm:ss"; break;
    case 21: case 121: format = "yyyy-MM-dd HH:mm:ss.zzz"; break;
    case 23: format = "yyyy-MM-dd"; break;
    case 102: format = "yyyy.MM.dd"; break;
    case 111: format = "yyyy/MM/dd"; break;
    case 112: format = "yyyyMMdd"; break;
    case 8: case 108: format = "HH:mm:ss"; break;
    case 101: format = "MM/dd/yyyy"; break;
    case 103: format = "dd/MM/yyyy"; break;
    default: throw Failure(QStringLiteral("%1 is not a supported date style.").arg(style));
    }
    return dt.toString(QLatin1String(format));
}

QString numberText(const Number &n)
{
    // Doubles are written with up to 15 significant digits.
    return n.integer ? QString::number(n.i) : QString::number(n.d, 'g', 15);
}

// tsql_convert(value, type, length, style): CAST and CONVERT to all but the exact types.
QVariant fnConvert(const Args &argv)
{
    // The argument layout is value, lower-case type name, length and style; a NULL style means
    // none was given.
    const Value v = argv[0];
    if (isNull(v)) return QVariant();
    const QString type = text(argv[1]);
    const int length = int(argv[2].toInt64());
    const bool hasStyle = !isNull(argv[3]);
    const QByteArray typeName = type.toLatin1();

    if (type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("bigint")
        || type == QLatin1String("smallint") || type == QLatin1String("tinyint") || type == QLatin1String("bit")) {
        // For bit, the words true and false are accepted in any case. Other text must parse as a
        // whole number, and any non-zero value becomes 1.
        if (type == QLatin1String("bit") && v.type() == Value::Type::Text) {
            const QString word = text(v).trimmed();
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return qint64(1);
            if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return qint64(0);
        }
        // With wholeOnly set, the text '1.5' fails, but a stored real truncates: 2.7 gives 2.
        Number n = number(v, true, typeName.constData());
        qint64 i = n.integer ? n.i : qint64(n.d);
        if (type == QLatin1String("bit")) i = i != 0;
        return qint64(i);
    }
    if (type == QLatin1String("float") || type == QLatin1String("real"))
        return double(number(v, false, typeName.constData()).real());
    if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime") || type == QLatin1String("date")) {
        const QDateTime dt = parseDate(v);
        // date drops the time part, while datetime and smalldatetime keep formatDate's form.
        return QVariant(type == QLatin1String("date") ? dt.toString(QStringLiteral("yyyy-MM-dd")) : formatDate(dt));
    }
    // character types
    QString s;
    if (v.type() == Value::Type::Integer || v.type() == Value::Type::Real) {
        s = numberText(number(v));
    } else {
        s = text(v);
        if (hasStyle) {
            try {
                // A style reformats only a text that parses as a date. A parse failure or an
                // unsupported style leaves the text unchanged.
                s = dateStyle(parseDate(v), int(argv[3].toInt64()));
            } catch (const Failure &) {
                // not a date: SQL Server ignores the style for text
            }
        }
    }
    // Types starting with n count their limit in characters, and the others count GBK bytes.
    const bool national = type.startsWith(u'n');
    const bool fixed = type == QLatin1String("char") || type == QLatin1String("nchar");
    // A positive length is the limit. Types ending in text, or a length of -1 on a non-fixed type,
    // have no limit. Otherwise the limit is 30, so a plain varchar is cut at 30 bytes.
    const int limit = length > 0 ? length : (type.endsWith(QLatin1String("text")) || length == -1) && !fixed ? -1 : 30;
    if (limit > 0) s = national ? s.left(limit) : cutToBytes(s, limit);
    if (fixed && limit > 0) {
        const int have = national ? int(s.size()) : gbkLength(s);
        // Fixed types are padded with blanks up to the limit in the same unit: CONVERT(char(5),
        // 'ab') gives 'ab' followed by three blanks.
        s += QString(std::max(0, limit - have), u' ');
    }
    return QVariant(s);
}

QVariant fnObjname(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    // Keeps only the last dotted segment and removes enclosing brackets: 'dbo.[Orders]' gives
    // 'Orders'.
    QStringList parts = text(argv[0]).split(u'.');
    QString name = parts.last().trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    return QVariant(name);
}

QVariant fnLike(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    // An escape, when given, must be exactly one code point or the call throws.
    char32_t escape = 0;
    if (argv.size() > 2) {
        const QList<uint> e = text(argv[2]).toUcs4();
        if (e.size() != 1) throw Failure(QStringLiteral("The invalid escape character was specified in a LIKE predicate."));
        escape = e[0];
    }
    // Patterns are usually constants: the last few parsed are kept per thread.
    struct Parsed {
        // The cache key is the pattern's raw UTF-8 bytes together with the escape, so identical
        // texts with different escapes are cached separately.
        QByteArray text;
        char32_t escape;
        LikePattern pattern;
    };
    // Being per-thread, the cache needs no locking. It holds at most 8 entries, and new ones enter
    // at the front while the back is evicted. A hit is not moved, so eviction follows insertion
    // order.
    thread_local std::deque<Parsed> parsed;
    const QByteArrayView patternText = argv[0].utf8();
    auto it = std::find_if(parsed.begin(), parsed.end(),
                           [&](const Parsed &p) { return p.escape == escape && p.text == patternText; });
    if (it == parsed.end()) {
        const QString pattern = argv[0].toText();
        // Over-long patterns are refused before parsing, with a database error rather than a
        // Failure.
        if (pattern.size() > server::kMaxLikePatternChars)
            throw server::DbError::fromSqlite(resultcode::message(resultcode::kPatternRefused), server::kSqlitePatternRefused);
        if (parsed.size() >= 8) parsed.pop_back();
        parsed.push_front(Parsed{patternText.toByteArray(), escape, LikePattern(pattern, escape)});
        it = parsed.begin();
    }
    // The pattern is argv[0], and the text tested is argv[1].
    return qint64(it->pattern.matches(text(argv[1])));
}

QVariant fnDbo(const Args &argv, const server::Database &db)
{
    // argv[0] names the function, and the remaining arguments are passed as a list starting at
    // index 1.
    const QVariant answer = callScalarFunction(db, text(argv[0]), argv.toList(1));
    // Amounts are held as units of their scale, as the ledger's columns.
    return answer.metaType() == QMetaType::fromType<Decimal>() ? QVariant(answer.value<Decimal>().units()) : answer;
}

// AVG as SQL Server computes it: over whole numbers the result is a whole number too.
class Average : public server::SqlAggregate {
public:
    // Keeps an exact integer sum and a double sum side by side. m_fractional switches to the
    // double sum once any non-integer row is seen.
    void step(const Args &argv) override
    {
        if (isNull(argv[0])) return;
        const Number n = number(argv[0], false, "float");
        m_fractional = m_fractional || !n.integer;
        m_wholeSum += n.integer ? n.i : 0;
        m_sum += n.real();
        ++m_count;
    }
    QVariant finish() override
    {
        if (m_count == 0) return QVariant();
        // Over whole numbers the division truncates: the AVG of 1 and 2 gives 1.
        if (!m_fractional) return qint64(m_wholeSum / m_count);
        return m_sum / m_count;
    }

private:
    double m_sum = 0;
    qint64 m_wholeSum = 0;
    qint64 m_count = 0;
    bool m_fractional = false;
};

// ----- exact numbers: scaled integers, the scale given by the translation -----

int scaleArg(const Value &v)
{
    const qint64 n = v.toInt64();
    // Scales must lie in 0..Decimal::kMaxScale; anything else throws before any arithmetic.
    if (n < 0 || n > Decimal::kMaxScale) throw Failure{QStringLiteral("scale out of range")};
    return int(n);
}

// Any value as units of 10^-scale, as SQL Server converts to decimal.
qint64 toUnits(const Value &v, int scale)
{
    switch (v.type()) {
    // An integer is treated as scale 0 and rescaled. A real goes through fromDouble, and text must
    // parse as a Decimal or the call throws.
    case Value::Type::Integer: return decimal::rescale(v.toInt64(), 0, scale);
    case Value::Type::Real: return Decimal::fromDouble(v.toDouble(), scale).units();
    default: {
        const std::optional<Decimal> d = Decimal::parse(text(v));
        if (!d) throw Failure{QStringLiteral("Error converting data type varchar to numeric.")};
        return d->rescaled(scale).units();
    }
    }
}

// tsql_todec(value, scale)
QVariant fnToDecimal(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    return toUnits(argv[0], scaleArg(argv[1]));
}

// tsql_rescale(units, from, to, truncate)
QVariant fnRescale(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    // A non-zero fourth argument asks rescale to truncate instead of round.
    const bool truncate = argv[3].toInt64() != 0;
    return decimal::rescale(argv[0].toInt64(), scaleArg(argv[1]), scaleArg(argv[2]), truncate);
}

// tsql_dmul(a, b, scale of the product, result scale)
QVariant fnDecimalMultiply(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    const int from = int(argv[2].toInt64());
    return decimal::multiply(argv[0].toInt64(), argv[1].toInt64(), from, scaleArg(argv[3]));
}

// tsql_ddiv(a, a's scale, b, b's scale, result scale, truncate)
QVariant fnDecimalDivide(const Args &argv)
{
    if (anyNull(argv)) return QVariant();
    try {
        return decimal::divide(argv[0].toInt64(), scaleArg(argv[1]), argv[2].toInt64(), scaleArg(argv[3]),
                               scaleArg(argv[4]), argv[5].toInt64() != 0);
    } catch (const std::domain_error &) {
        throw Failure{divideByZeroText()};
    }
}

// tsql_dectext(units, scale, money style or -1): the text SQL Server writes.
QVariant fnDecimalText(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    const Decimal d(argv[0].toInt64(), scaleArg(argv[1]));
    const qint64 style = argv[2].toInt64();
    if (style < 0) return d.toString();
    // money: styles 0 and 1 at two places (1 with thousands separators), 2 at four
    QString s = d.rescaled(style == 2 ? 4 : 2).toString();
    if (style == 1) {
        const qsizetype start = s.startsWith(u'-') ? 1 : 0;
        // For "1234567.89", the point is at 7, so commas go in at 4 and then at 1, giving
        // "1,234,567.89". Starting after a minus sign stops a comma from following it.
        for (qsizetype at = s.indexOf(u'.') - 3; at > start; at -= 3) s.insert(at, u',');
    }
    return s;
}

// tsql_dround(units, scale, places, truncate): ROUND keeps the type, rounds the digits.
QVariant fnDecimalRound(const Args &argv)
{
    if (isNull(argv[0]) || isNull(argv[2])) return QVariant();
    const int scale = scaleArg(argv[1]);
    const qint64 places = wholeNumber(argv[2]);
    const bool truncate = !isNull(argv[3]) && wholeNumber(argv[3]) != 0;
    const qint64 units = argv[0].toInt64();
    // When places is at or above the scale there are no digits to drop, so the units come back
    // unchanged.
    if (places >= scale) return units;
    // Negative places drop digits left of the point too: scale 2 with places -1 drops 3 digits.
    // The count is capped at 18.
    const int drop = int(std::min<qint64>(scale - places, 18));
    const qint64 rounded = decimal::rescale(units, drop, 0, truncate);
    // Rescaling back from 0 to drop restores the original scale, with the dropped digits now zero.
    return decimal::rescale(rounded, 0, drop);
}

// tsql_dceiling / tsql_dfloor(units, scale): whole units at scale 0.
template <bool up>
QVariant fnDecimalWhole(const Args &argv)
{
    if (isNull(argv[0])) return QVariant();
    const qint64 units = argv[0].toInt64();
    // Truncates to whole units. exact is true when scaling back reproduces the input, meaning
    // there was no fraction.
    const qint64 whole = decimal::rescale(units, scaleArg(argv[1]), 0, true);
    const bool exact = decimal::rescale(whole, 0, scaleArg(argv[1])) == units;
    // For an inexact value, CEILING adds 1 to a positive one and FLOOR subtracts 1 from a negative
    // one.
    return qint64(exact ? whole : whole + (up ? (units > 0 ? 1 : 0) : (units < 0 ? -1 : 0)));
}

// AVG of an exact column: tsql_davg(units, scale, result scale, truncate).
class DecimalAverage : public server::SqlAggregate {
public:
    void step(const Args &argv) override
    {
        if (isNull(argv[0])) return;
        // The 128-bit sum holds many 64-bit unit values without overflow. The scales and flag are
        // taken from each row, and the last row's values are kept.
        m_sum += argv[0].toInt64();
        ++m_count;
        m_scale = int(argv[1].toInt64());
        m_resultScale = int(argv[2].toInt64());
        m_truncate = argv[3].toInt64() != 0;
    }
    QVariant finish() override
    {
        if (m_count == 0) return QVariant();
        // the mean of 64-bit values fits in 64 bits; its digits beyond come from the remainder
        const qint64 whole = qint64(m_sum / m_count);
        const qint64 rest = qint64(m_sum % m_count);
        // The whole quotient is rescaled to the result scale. The remainder is then divided by the
        // count at that scale and added.
        return decimal::rescale(whole, m_scale, m_resultScale)
               + decimal::divide(rest, m_scale, m_count, 0, m_resultScale, m_truncate);
    }

private:
    __int128 m_sum = 0;
    qint64 m_count = 0;
    int m_scale = 0;
    int m_resultScale = 0;
    bool m_truncate = false;
};

// A scalar subquery's value: more than one row is SQL Server's error 512.
class Single : public server::SqlAggregate {
public:
    void step(const Args &argv) override
    {
        // A second row throws SQL Server's error 512 text. With no rows, finish returns a null
        // QVariant.
        if (++m_rows > 1)
            throw Failure(severalRowsText());
        m_value = argv[0].toVariant();
    }
    QVariant finish() override { return m_value; }

private:
    qint64 m_rows = 0;
    QVariant m_value;
};

struct Registration {
    const char *name;
    // Bodies take only the arguments; the Database is dropped by the wrapper in registerFunctions.
    int args;   // -1: any number
    QVariant (*body)(const Args &);
    bool deterministic;
};

// A name listed twice with different argument counts, such as tsql_charindex, tsql_round and like,
// registers one body for each count.
const Registration kRegistrations[] = {
    {"tsql_len", 1, fnLen, true},
    {"tsql_left", 2, fnLeft, true},
    {"tsql_right", 2, fnRight, true},
    {"tsql_substring", 3, fnSubstring, true},
    {"tsql_charindex", 2, fnCharindex, true},
    {"tsql_charindex", 3, fnCharindex, true},
    {"tsql_upper", 1, fnUpper, true},
    {"tsql_lower", 1, fnLower, true},
    {"tsql_ltrim", 1, fnLtrim, true},
    {"tsql_rtrim", 1, fnRtrim, true},
    {"tsql_replace", 3, fnReplace, true},
    {"tsql_replicate", 2, fnReplicate, true},
    {"tsql_space", 1, fnSpace, true},
    {"tsql_getdate", 0, fnGetdate, false},
    {"tsql_year", 1, fnDatePartOf<Part::Year>, true},
    {"tsql_month", 1, fnDatePartOf<Part::Month>, true},
    {"tsql_day", 1, fnDatePartOf<Part::Day>, true},
    {"tsql_datepart", 2, fnDatepart, true},
    {"tsql_dateadd", 3, fnDateadd, true},
    {"tsql_datediff", 3, fnDatediff, true},
    {"tsql_round", 2, fnRound, true},
    {"tsql_round", 3, fnRound, true},
    {"tsql_abs", 1, fnAbs, true},
    {"tsql_ceiling", 1, fnWhole<std::ceil>, true},
    {"tsql_floor", 1, fnWhole<std::floor>, true},
    {"tsql_add", 2, fnAdd, true},
    {"tsql_div", 2, fnDiv, true},
    {"tsql_mod", 2, fnMod, true},
    {"tsql_convert", 4, fnConvert, true},
    {"tsql_objname", 1, fnObjname, true},
    {"like", 2, fnLike, true},
    {"like", 3, fnLike, true},
    {"tsql_todec", 2, fnToDecimal, true},
    {"tsql_rescale", 4, fnRescale, true},
    {"tsql_dmul", 4, fnDecimalMultiply, true},
    {"tsql_ddiv", 6, fnDecimalDivide, true},
    {"tsql_dectext", 3, fnDecimalText, true},
    {"tsql_dround", 4, fnDecimalRound, true},
    {"tsql_dceiling", 2, fnDecimalWhole<true>, true},
    {"tsql_dfloor", 2, fnDecimalWhole<false>, true},
};

} // namespace

QString divideByZeroText()
{
    return QStringLiteral("Divide by zero error encountered.");
}

QString severalRowsText()
{
    return QStringLiteral("Subquery returned more than 1 value. This is not permitted when the subquery "
                          "follows =, !=, <, <= , >, >= or when the subquery is used as an expression.");
}

void registerFunctions(const server::Database &db)
{
    // Calling collationWeight once fills its table before the collation or sort key is first used.
    collationWeight(0);   // builds the weight table before any query needs it
    db.registerCollation(kCollation, collationCompare);
    db.registerSortKey("tsql_key", collationKey);
    for (const Registration &r : kRegistrations)
        db.registerFunction(r.name, r.args, [body = r.body](const Args &args, const server::Database &) { return body(args); },
                            r.deterministic);
    // tsql_dbo is variadic and needs the Database, so it is registered directly and as
    // non-deterministic.
    db.registerFunction("tsql_dbo", -1, fnDbo, false);
    // Each factory call builds a fresh aggregate object, so running state is never shared between
    // calls.
    db.registerAggregate("tsql_avg", 1, [] { return std::make_unique<Average>(); });
    db.registerAggregate("tsql_davg", 4, [] { return std::make_unique<DecimalAverage>(); });
    db.registerAggregate("tsql_single", 1, [] { return std::make_unique<Single>(); });
}

} // namespace tsql
