#include "Functions.h"

#include "Collation.h"
#include "Decimal.h"
#include "TsqlEngine.h"

#include <QDateTime>
#include <QHash>
#include <QReadWriteLock>
#include <cmath>
#include <sqlite3.h>

namespace tsql {

namespace {

// ----- the dbo. function registry -----

QReadWriteLock &registryLock()
{
    static QReadWriteLock lock;
    return lock;
}

QHash<QString, ScalarFunction> &registry()
{
    static QHash<QString, ScalarFunction> functions;
    return functions;
}

// ----- values -----

// Raised inside a function body; the wrapper turns it into an SQLite error.
struct Failure {
    QString text;
};

QString text(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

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
    const QString s = raw.trimmed();
    Number n;
    bool ok = false;
    if (s.isEmpty()) return n;   // '' converts to 0 for int and float
    n.i = s.toLongLong(&ok);
    if (ok) return n;
    if (!wholeOnly) {
        n.integer = false;
        n.d = s.toDouble(&ok);
        if (ok) return n;
    }
    throw Failure{QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                      .arg(raw, QLatin1String(typeName))};
}

Number number(sqlite3_value *v, bool wholeOnly = false, const char *typeName = "int")
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Number{true, sqlite3_value_int64(v), 0};
    case SQLITE_FLOAT: return Number{false, 0, sqlite3_value_double(v)};
    default: return parseNumber(text(v), wholeOnly, typeName);
    }
}

qint64 wholeNumber(sqlite3_value *v)
{
    const Number n = number(v);
    return n.integer ? n.i : qint64(n.d);
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, const Number &n)
{
    if (n.integer) sqlite3_result_int64(ctx, n.i);
    else sqlite3_result_double(ctx, n.d);
}

void resultVariant(sqlite3_context *ctx, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: sqlite3_result_null(ctx); break;
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float: sqlite3_result_double(ctx, v.toDouble()); break;
    default:
        if (v.isNull()) sqlite3_result_null(ctx);
        else resultText(ctx, v.toString());
    }
}

QVariant variant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return QVariant();
    default: return text(v);
    }
}

// ----- dates: stored as 'YYYY-MM-DD' or 'YYYY-MM-DD hh:mm:ss[.zzz]' texts -----

// SQL Server counts days from 1900-01-01: 0 is that day, '' is too.
const QDateTime &dayZero()
{
    static const QDateTime zero(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    return zero;
}

QDateTime parseDate(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return dayZero().addDays(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return dayZero().addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)));
    const QString s = text(v).trimmed();
    if (s.isEmpty()) return dayZero();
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
    throw Failure{QStringLiteral("Conversion failed when converting date and/or time from character string '%1'.").arg(s)};
}

// Dates keep the stored form: the date alone when the time is midnight.
QString formatDate(const QDateTime &dt)
{
    const QTime t = dt.time();
    if (t == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
    if (t.msec() == 0) return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };

Part datePart(const QString &name)
{
    static const QHash<QString, Part> parts = {
        {"year", Part::Year}, {"yy", Part::Year}, {"yyyy", Part::Year}, {"quarter", Part::Quarter},
        {"qq", Part::Quarter}, {"q", Part::Quarter}, {"month", Part::Month}, {"mm", Part::Month},
        {"m", Part::Month}, {"dayofyear", Part::DayOfYear}, {"dy", Part::DayOfYear}, {"y", Part::DayOfYear},
        {"day", Part::Day}, {"dd", Part::Day}, {"d", Part::Day}, {"week", Part::Week}, {"wk", Part::Week},
        {"ww", Part::Week}, {"weekday", Part::Weekday}, {"dw", Part::Weekday}, {"hour", Part::Hour},
        {"hh", Part::Hour}, {"minute", Part::Minute}, {"mi", Part::Minute}, {"n", Part::Minute},
        {"second", Part::Second}, {"ss", Part::Second}, {"s", Part::Second}, {"millisecond", Part::Millisecond},
        {"ms", Part::Millisecond}};
    const auto it = parts.constFind(name.toLower());
    if (it == parts.constEnd()) throw Failure{QStringLiteral("'%1' is not a recognized date part.").arg(name)};
    return *it;
}

// ----- function bodies -----

using Body = void (*)(sqlite3_context *, int, sqlite3_value **);

// Runs a body, turning a Failure into the statement's error.
template <Body body>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        body(ctx, argc, argv);
    } catch (const Failure &f) {
        sqlite3_result_error(ctx, f.text.toUtf8().constData(), -1);
    } catch (const Error &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i])) return true;
    return false;
}

QString rtrimBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

int checkedLength(sqlite3_value *v, const char *function)
{
    const qint64 n = wholeNumber(v);
    if (n < 0) throw Failure{QStringLiteral("Invalid length parameter passed to the %1 function.").arg(QLatin1String(function))};
    return int(std::min<qint64>(n, INT_MAX));
}

void fnLen(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, rtrimBlanks(text(argv[0])).toUcs4().size());
}

void fnLeft(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).left(checkedLength(argv[1], "left")));
}

void fnRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).right(checkedLength(argv[1], "right")));
}

void fnSubstring(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    const qint64 start = wholeNumber(argv[1]);
    const qint64 end = start + checkedLength(argv[2], "substring");   // exclusive, 1-based
    const qint64 from = std::max<qint64>(start, 1);
    if (end <= from || from > s.size()) return resultText(ctx, QString());
    resultText(ctx, s.mid(from - 1, end - from));
}

void fnCharindex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const int from = argc > 2 ? int(std::max<qint64>(wholeNumber(argv[2]) - 1, 0)) : 0;
    sqlite3_result_int64(ctx, collationIndexOf(text(argv[1]), text(argv[0]), from) + 1);
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).toLower());
}

void fnLtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    resultText(ctx, s.mid(i));
}

void fnRtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, rtrimBlanks(text(argv[0])));
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    const QString find = text(argv[1]);
    const QString with = text(argv[2]);
    QString out;
    int from = 0;
    for (int at; (at = collationIndexOf(s, find, from)) >= 0; from = at + int(find.size()))
        out += s.mid(from, at - from) + with;
    resultText(ctx, out + s.mid(from));
}

void fnReplicate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const qint64 n = wholeNumber(argv[1]);
    if (n < 0) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).repeated(std::min<qint64>(n, 8000)));
}

void fnSpace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const qint64 n = wholeNumber(argv[0]);
    if (n < 0) return sqlite3_result_null(ctx);
    resultText(ctx, QString(std::min<qint64>(n, 8000), u' '));
}

void fnGetdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

qint64 partOf(const QDateTime &dt, Part part)
{
    const QDate d = dt.date();
    switch (part) {
    case Part::Year: return d.year();
    case Part::Quarter: return (d.month() - 1) / 3 + 1;
    case Part::Month: return d.month();
    case Part::DayOfYear: return d.dayOfYear();
    case Part::Day: return d.day();
    case Part::Week: return (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;   // weeks start on Sunday
    case Part::Weekday: return d.dayOfWeek() % 7 + 1;                                               // Sunday = 1
    case Part::Hour: return dt.time().hour();
    case Part::Minute: return dt.time().minute();
    case Part::Second: return dt.time().second();
    case Part::Millisecond: return dt.time().msec();
    }
    return 0;
}

template <Part part>
void fnDatePartOf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, partOf(parseDate(argv[0]), part));
}

void fnDatepart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, partOf(parseDate(argv[1]), part));
}

void fnDateadd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const qint64 n = wholeNumber(argv[1]);
    const QDateTime dt = parseDate(argv[2]);
    QDateTime out;
    switch (part) {
    case Part::Year: out = dt.addYears(int(n)); break;
    case Part::Quarter: out = dt.addMonths(int(n * 3)); break;
    case Part::Month: out = dt.addMonths(int(n)); break;
    case Part::DayOfYear: case Part::Day: case Part::Weekday: out = dt.addDays(n); break;
    case Part::Week: out = dt.addDays(n * 7); break;
    case Part::Hour: out = dt.addSecs(n * 3600); break;
    case Part::Minute: out = dt.addSecs(n * 60); break;
    case Part::Second: out = dt.addSecs(n); break;
    case Part::Millisecond: out = dt.addMSecs(n); break;
    }
    resultText(ctx, formatDate(out));
}

// Counts the part boundaries crossed between two dates, as DATEDIFF does.
void fnDatediff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = datePart(text(argv[0]));
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QDateTime a = parseDate(argv[1]);
    const QDateTime b = parseDate(argv[2]);
    const qint64 days = a.date().daysTo(b.date());
    auto floorDiv = [](qint64 x, qint64 y) { return x / y - ((x % y != 0) && ((x < 0) != (y < 0))); };
    qint64 r = 0;
    switch (part) {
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
    case Part::Hour: r = floorDiv(b.toSecsSinceEpoch(), 3600) - floorDiv(a.toSecsSinceEpoch(), 3600); break;
    case Part::Minute: r = floorDiv(b.toSecsSinceEpoch(), 60) - floorDiv(a.toSecsSinceEpoch(), 60); break;
    case Part::Second: r = b.toSecsSinceEpoch() - a.toSecsSinceEpoch(); break;
    case Part::Millisecond: r = a.msecsTo(b); break;
    }
    sqlite3_result_int64(ctx, r);
}

// Half away from zero; a tiny nudge keeps amounts such as 2.675 from rounding down
// through their binary representation.
double roundDecimal(double x, int places, bool truncate)
{
    const double scale = std::pow(10.0, places);
    const double v = x * scale;
    if (truncate) return std::trunc(v) / scale;
    return std::round(v + (v >= 0 ? 1e-9 : -1e-9)) / scale;
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const Number n = number(argv[0], false, "float");
    const int places = int(wholeNumber(argv[1]));
    const bool truncate = argc > 2 && !isNull(argv[2]) && wholeNumber(argv[2]) != 0;
    if (n.integer && places >= 0) return sqlite3_result_int64(ctx, n.i);
    const double r = roundDecimal(n.real(), places, truncate);
    if (n.integer) return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

void fnAbs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    Number n = number(argv[0], false, "float");
    if (n.integer) n.i = n.i < 0 ? -n.i : n.i;
    else n.d = std::fabs(n.d);
    resultNumber(ctx, n);
}

template <double (*op)(double)>
void fnWhole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const Number n = number(argv[0], false, "float");
    if (n.integer) return sqlite3_result_int64(ctx, n.i);
    sqlite3_result_double(ctx, op(n.d));
}

bool isTextual(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_TEXT || t == SQLITE_BLOB;
}

// '+': two texts join, otherwise both sides become numbers (SQL Server converts the
// text side to the number's type and fails if it cannot).
void fnAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    if (isTextual(argv[0]) && isTextual(argv[1])) return resultText(ctx, text(argv[0]) + text(argv[1]));
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    if (a.integer && b.integer) return sqlite3_result_int64(ctx, a.i + b.i);
    sqlite3_result_double(ctx, a.real() + b.real());
}

void fnDiv(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    if (b.real() == 0) throw Failure{QStringLiteral("Divide by zero error encountered.")};
    if (a.integer && b.integer) return sqlite3_result_int64(ctx, a.i / b.i);
    sqlite3_result_double(ctx, a.real() / b.real());
}

void fnMod(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const Number a = number(argv[0]);
    const Number b = number(argv[1]);
    if (b.real() == 0) throw Failure{QStringLiteral("Divide by zero error encountered.")};
    if (a.integer && b.integer) return sqlite3_result_int64(ctx, a.i % b.i);
    sqlite3_result_double(ctx, std::fmod(a.real(), b.real()));
}

// Cuts a text to at most `bytes` GBK bytes without splitting a character.
QString cutToBytes(const QString &s, int bytes)
{
    QString out;
    int used = 0;
    for (uint c : s.toUcs4()) {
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
    case 20: case 120: format = "yyyy-MM-dd HH:mm:ss"; break;
    case 21: case 121: format = "yyyy-MM-dd HH:mm:ss.zzz"; break;
    case 23: format = "yyyy-MM-dd"; break;
    case 102: format = "yyyy.MM.dd"; break;
    case 111: format = "yyyy/MM/dd"; break;
    case 112: format = "yyyyMMdd"; break;
    case 8: case 108: format = "HH:mm:ss"; break;
    case 101: format = "MM/dd/yyyy"; break;
    case 103: format = "dd/MM/yyyy"; break;
    default: throw Failure{QStringLiteral("%1 is not a supported date style.").arg(style)};
    }
    return dt.toString(QLatin1String(format));
}

QString numberText(const Number &n)
{
    return n.integer ? QString::number(n.i) : QString::number(n.d, 'g', 15);
}

// tsql_convert(value, type, length, style): CAST and CONVERT to all but the exact types.
void fnConvert(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (isNull(v)) return sqlite3_result_null(ctx);
    const QString type = text(argv[1]);
    const int length = int(sqlite3_value_int64(argv[2]));
    const bool hasStyle = !isNull(argv[3]);
    const QByteArray typeName = type.toLatin1();

    if (type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("bigint")
        || type == QLatin1String("smallint") || type == QLatin1String("tinyint") || type == QLatin1String("bit")) {
        if (type == QLatin1String("bit") && sqlite3_value_type(v) == SQLITE_TEXT) {
            const QString word = text(v).trimmed();
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return sqlite3_result_int64(ctx, 1);
            if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return sqlite3_result_int64(ctx, 0);
        }
        Number n = number(v, true, typeName.constData());
        qint64 i = n.integer ? n.i : qint64(n.d);
        if (type == QLatin1String("bit")) i = i != 0;
        return sqlite3_result_int64(ctx, i);
    }
    if (type == QLatin1String("float") || type == QLatin1String("real"))
        return sqlite3_result_double(ctx, number(v, false, typeName.constData()).real());
    if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime") || type == QLatin1String("date")) {
        const QDateTime dt = parseDate(v);
        return resultText(ctx, type == QLatin1String("date") ? dt.toString(QStringLiteral("yyyy-MM-dd")) : formatDate(dt));
    }
    // character types
    QString s;
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        s = numberText(number(v));
    } else {
        s = text(v);
        if (hasStyle) {
            try {
                s = dateStyle(parseDate(v), int(sqlite3_value_int64(argv[3])));
            } catch (const Failure &) {
                // not a date: SQL Server ignores the style for text
            }
        }
    }
    const bool national = type.startsWith(u'n');
    const bool fixed = type == QLatin1String("char") || type == QLatin1String("nchar");
    const int limit = length > 0 ? length : (type.endsWith(QLatin1String("text")) || length == -1) && !fixed ? -1 : 30;
    if (limit > 0) s = national ? s.left(limit) : cutToBytes(s, limit);
    if (fixed && limit > 0) {
        const int have = national ? int(s.size()) : gbkLength(s);
        s += QString(std::max(0, limit - have), u' ');
    }
    resultText(ctx, s);
}

void fnObjname(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QStringList parts = text(argv[0]).split(u'.');
    QString name = parts.last().trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    resultText(ctx, name);
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    // The pattern is usually a constant: parse it once per statement.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        char32_t escape = 0;
        if (argc > 2) {
            const QList<uint> e = text(argv[2]).toUcs4();
            if (e.size() != 1) throw Failure{QStringLiteral("The invalid escape character was specified in a LIKE predicate.")};
            escape = e[0];
        }
        pattern = new LikePattern(text(argv[0]), escape);
        sqlite3_set_auxdata(ctx, 0, pattern, [](void *p) { delete static_cast<LikePattern *>(p); });
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) pattern = new LikePattern(text(argv[0]), escape);   // auxdata refused: use once
    }
    const bool match = pattern->matches(text(argv[1]));
    if (pattern != sqlite3_get_auxdata(ctx, 0)) delete pattern;
    sqlite3_result_int(ctx, match);
}

void fnDbo(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString name = text(argv[0]);
    ScalarFunction function;
    {
        QReadLocker lock(&registryLock());
        function = registry().value(name.toUpper());
    }
    if (!function) throw Failure{QStringLiteral("unknown function dbo.%1").arg(name)};
    QVariantList args;
    for (int i = 1; i < argc; ++i) args << variant(argv[i]);
    resultVariant(ctx, function(sqlite3_context_db_handle(ctx), args));
}

// AVG as SQL Server computes it: over whole numbers the result is a whole number too.
// SQLite hands the aggregate zero-filled memory.
struct Average {
    double sum;
    qint64 wholeSum;
    qint64 count;
    bool fractional;
};

void avgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *a = static_cast<Average *>(sqlite3_aggregate_context(ctx, sizeof(Average)));
    if (!a || isNull(argv[0])) return;
    try {
        const Number n = number(argv[0], false, "float");
        a->fractional = a->fractional || !n.integer;
        a->wholeSum += n.integer ? n.i : 0;
        a->sum += n.real();
        ++a->count;
    } catch (const Failure &f) {
        sqlite3_result_error(ctx, f.text.toUtf8().constData(), -1);
    }
}

void avgFinal(sqlite3_context *ctx)
{
    auto *a = static_cast<Average *>(sqlite3_aggregate_context(ctx, 0));
    if (!a || a->count == 0) return sqlite3_result_null(ctx);
    if (!a->fractional) return sqlite3_result_int64(ctx, a->wholeSum / a->count);
    sqlite3_result_double(ctx, a->sum / a->count);
}

// ----- exact numbers: scaled integers, the scale given by the translation -----

int scaleArg(sqlite3_value *v)
{
    const qint64 n = sqlite3_value_int64(v);
    if (n < 0 || n > Decimal::kMaxScale) throw Failure{QStringLiteral("scale out of range")};
    return int(n);
}

// Any value as units of 10^-scale, as SQL Server converts to decimal.
qint64 toUnits(sqlite3_value *v, int scale)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return decimal::rescale(sqlite3_value_int64(v), 0, scale);
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v), scale).units();
    default: {
        const std::optional<Decimal> d = Decimal::parse(text(v));
        if (!d) throw Failure{QStringLiteral("Error converting data type varchar to numeric.")};
        return d->rescaled(scale).units();
    }
    }
}

// tsql_todec(value, scale)
void fnToDecimal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, toUnits(argv[0], scaleArg(argv[1])));
}

// tsql_rescale(units, from, to, truncate)
void fnRescale(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const bool truncate = sqlite3_value_int64(argv[3]) != 0;
    sqlite3_result_int64(ctx, decimal::rescale(sqlite3_value_int64(argv[0]), scaleArg(argv[1]), scaleArg(argv[2]), truncate));
}

// tsql_dmul(a, b, scale of the product, result scale)
void fnDecimalMultiply(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const int from = int(sqlite3_value_int64(argv[2]));
    sqlite3_result_int64(ctx, decimal::multiply(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), from, scaleArg(argv[3])));
}

// tsql_ddiv(a, a's scale, b, b's scale, result scale, truncate)
void fnDecimalDivide(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    try {
        sqlite3_result_int64(ctx, decimal::divide(sqlite3_value_int64(argv[0]), scaleArg(argv[1]), sqlite3_value_int64(argv[2]),
                                                  scaleArg(argv[3]), scaleArg(argv[4]), sqlite3_value_int64(argv[5]) != 0));
    } catch (const std::domain_error &) {
        throw Failure{QStringLiteral("Divide by zero error encountered.")};
    }
}

// tsql_dectext(units, scale, money style or -1): the text SQL Server writes.
void fnDecimalText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    Decimal d(sqlite3_value_int64(argv[0]), scaleArg(argv[1]));
    const qint64 style = sqlite3_value_int64(argv[2]);
    if (style < 0) return resultText(ctx, d.toString());
    // money: styles 0 and 1 at two places (1 with thousands separators), 2 at four
    QString s = d.rescaled(style == 2 ? 4 : 2).toString();
    if (style == 1) {
        const qsizetype start = s.startsWith(u'-') ? 1 : 0;
        for (qsizetype at = s.indexOf(u'.') - 3; at > start; at -= 3) s.insert(at, u',');
    }
    resultText(ctx, s);
}

// tsql_dround(units, scale, places, truncate): ROUND keeps the type, rounds the digits.
void fnDecimalRound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const int scale = scaleArg(argv[1]);
    const qint64 places = wholeNumber(argv[2]);
    const bool truncate = !isNull(argv[3]) && wholeNumber(argv[3]) != 0;
    const qint64 units = sqlite3_value_int64(argv[0]);
    if (places >= scale) return sqlite3_result_int64(ctx, units);
    const int drop = int(std::min<qint64>(scale - places, 18));
    const qint64 rounded = decimal::rescale(units, drop, 0, truncate);
    sqlite3_result_int64(ctx, decimal::rescale(rounded, 0, drop));
}

// tsql_dceiling / tsql_dfloor(units, scale): whole units at scale 0.
template <bool up>
void fnDecimalWhole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const qint64 units = sqlite3_value_int64(argv[0]);
    const qint64 whole = decimal::rescale(units, scaleArg(argv[1]), 0, true);
    const bool exact = decimal::rescale(whole, 0, scaleArg(argv[1])) == units;
    sqlite3_result_int64(ctx, exact ? whole : whole + (up ? (units > 0 ? 1 : 0) : (units < 0 ? -1 : 0)));
}

// AVG of an exact column: tsql_davg(units, scale, result scale, truncate). SQLite hands
// the aggregate zero-filled memory.
struct DecimalAverage {
    __int128 sum;
    qint64 count;
    int scale;
    int resultScale;
    bool truncate;
};

void davgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *a = static_cast<DecimalAverage *>(sqlite3_aggregate_context(ctx, sizeof(DecimalAverage)));
    if (!a || isNull(argv[0])) return;
    a->sum += sqlite3_value_int64(argv[0]);
    ++a->count;
    a->scale = int(sqlite3_value_int64(argv[1]));
    a->resultScale = int(sqlite3_value_int64(argv[2]));
    a->truncate = sqlite3_value_int64(argv[3]) != 0;
}

void davgFinal(sqlite3_context *ctx)
{
    auto *a = static_cast<DecimalAverage *>(sqlite3_aggregate_context(ctx, 0));
    if (!a || a->count == 0) return sqlite3_result_null(ctx);
    try {
        // the mean of 64-bit values fits in 64 bits; its digits beyond come from the remainder
        const qint64 whole = qint64(a->sum / a->count);
        const qint64 rest = qint64(a->sum % a->count);
        const qint64 units = decimal::rescale(whole, a->scale, a->resultScale)
                           + decimal::divide(rest, a->scale, a->count, 0, a->resultScale, a->truncate);
        sqlite3_result_int64(ctx, units);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// A scalar subquery's value: more than one row is SQL Server's error 512.
struct Single {
    qint64 rows;
    sqlite3_value *value;
};

void singleStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<Single *>(sqlite3_aggregate_context(ctx, sizeof(Single)));
    if (!s) return;
    if (++s->rows > 1)
        return sqlite3_result_error(ctx, "Subquery returned more than 1 value. This is not permitted when the subquery "
                                         "follows =, !=, <, <= , >, >= or when the subquery is used as an expression.", -1);
    s->value = sqlite3_value_dup(argv[0]);
}

void singleFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<Single *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
}

int compareCollated(void *, int la, const void *a, int lb, const void *b)
{
    return collationCompare(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
}

struct Registration {
    const char *name;
    int args;   // -1: any number
    void (*body)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

const Registration kRegistrations[] = {
    {"tsql_len", 1, guarded<fnLen>, true},
    {"tsql_left", 2, guarded<fnLeft>, true},
    {"tsql_right", 2, guarded<fnRight>, true},
    {"tsql_substring", 3, guarded<fnSubstring>, true},
    {"tsql_charindex", 2, guarded<fnCharindex>, true},
    {"tsql_charindex", 3, guarded<fnCharindex>, true},
    {"tsql_upper", 1, guarded<fnUpper>, true},
    {"tsql_lower", 1, guarded<fnLower>, true},
    {"tsql_ltrim", 1, guarded<fnLtrim>, true},
    {"tsql_rtrim", 1, guarded<fnRtrim>, true},
    {"tsql_replace", 3, guarded<fnReplace>, true},
    {"tsql_replicate", 2, guarded<fnReplicate>, true},
    {"tsql_space", 1, guarded<fnSpace>, true},
    {"tsql_getdate", 0, guarded<fnGetdate>, false},
    {"tsql_year", 1, guarded<fnDatePartOf<Part::Year>>, true},
    {"tsql_month", 1, guarded<fnDatePartOf<Part::Month>>, true},
    {"tsql_day", 1, guarded<fnDatePartOf<Part::Day>>, true},
    {"tsql_datepart", 2, guarded<fnDatepart>, true},
    {"tsql_dateadd", 3, guarded<fnDateadd>, true},
    {"tsql_datediff", 3, guarded<fnDatediff>, true},
    {"tsql_round", 2, guarded<fnRound>, true},
    {"tsql_round", 3, guarded<fnRound>, true},
    {"tsql_abs", 1, guarded<fnAbs>, true},
    {"tsql_ceiling", 1, guarded<fnWhole<std::ceil>>, true},
    {"tsql_floor", 1, guarded<fnWhole<std::floor>>, true},
    {"tsql_add", 2, guarded<fnAdd>, true},
    {"tsql_div", 2, guarded<fnDiv>, true},
    {"tsql_mod", 2, guarded<fnMod>, true},
    {"tsql_convert", 4, guarded<fnConvert>, true},
    {"tsql_objname", 1, guarded<fnObjname>, true},
    {"like", 2, guarded<fnLike>, true},
    {"like", 3, guarded<fnLike>, true},
    {"tsql_dbo", -1, guarded<fnDbo>, false},
    {"tsql_todec", 2, guarded<fnToDecimal>, true},
    {"tsql_rescale", 4, guarded<fnRescale>, true},
    {"tsql_dmul", 4, guarded<fnDecimalMultiply>, true},
    {"tsql_ddiv", 6, guarded<fnDecimalDivide>, true},
    {"tsql_dectext", 3, guarded<fnDecimalText>, true},
    {"tsql_dround", 4, guarded<fnDecimalRound>, true},
    {"tsql_dceiling", 2, guarded<fnDecimalWhole<true>>, true},
    {"tsql_dfloor", 2, guarded<fnDecimalWhole<false>>, true},
};

} // namespace

void registerScalarFunction(const QString &name, ScalarFunction function)
{
    QWriteLocker lock(&registryLock());
    registry().insert(name.toUpper(), std::move(function));
}

void registerFunctions(sqlite3 *db)
{
    collationWeight(0);   // builds the weight table before any query needs it
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, compareCollated);
    for (const Registration &r : kRegistrations)
        sqlite3_create_function(db, r.name, r.args, SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0),
                                nullptr, r.body, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, avgStep, avgFinal);
    sqlite3_create_function(db, "tsql_davg", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, davgStep, davgFinal);
    sqlite3_create_function(db, "tsql_single", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, singleStep, singleFinal);
}

} // namespace tsql
