/*
 * Builds the SQLite text for T-SQL expressions the translator has already typed. Exact values are
 * scaled integers, so each conversion, comparison, arithmetic step and library call picks its form
 * from the operands' SqlType kinds and routes rescaling, division and text formatting through
 * tsql_* functions. Every function takes Frags (SQL text plus type, literal and column flags) and
 * returns SQL; the only shared state is the collation suffix. exactSql, floatSql and naturalSql
 * are the three base forms the others build on.
 */
#include "SqliteExpressions.h"

#include "Collation.h"
#include "Database.h"
#include "Decimal.h"

namespace tsql {

const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);

namespace {

QString call(const char *function, const QStringList &args)
{
    return QLatin1String(function) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

QString number(qint64 n) { return QString::number(n); }

QString plainConvert(const Frag &f, const char *type)
{
    // Calls the same tsql_convert that castSql uses, passing -1 where castSql passes a length and
    // NULL where it passes a style.
    return QStringLiteral("tsql_convert(%1, '%2', -1, NULL)").arg(f.sql, QLatin1String(type));
}

} // namespace

// Plain names stay bare (shorter SQL parses faster); keywords of SQLite and names
// with other characters are quoted.
QString quoteName(const QString &name)
{
    // A name is plain only if it is non-empty, does not start with a digit, and consists of ASCII
    // letters, digits and underscores. "Net Amt" becomes `Net Amt`, and a`b becomes `a``b`.
    bool plain = !name.isEmpty() && !name[0].isDigit();
    for (QChar c : name) plain = plain && (c.isLetterOrNumber() || c == u'_') && c.unicode() < 0x80;
    if (plain) {
        const QByteArray latin = name.toLatin1();
        if (!server::Database::isKeyword(latin)) return name;
    }
    QString out = name;
    out.replace(u'`', QStringLiteral("``"));
    return u'`' + out + u'`';
}

// Brings a fragment to units at `scale`, with int counting as scale 0.
QString exactSql(const Frag &f, int scale)
{
    switch (f.type.kind) {
    case SqlType::Null: return f.sql;
    case SqlType::Int:
    case SqlType::Exact: {
        const int from = f.type.exactScale();
        if (from == scale) return f.sql;
        // A literal is rescaled now: 1.5, held as 15 at scale 1, becomes 1500 at scale 3.
        if (f.literal) return number(decimal::rescale(f.units, from, scale));
        // Widening is an exact multiplication: an int column at scale 2 becomes (x * 100).
        if (scale > from) return u'(' + f.sql + QStringLiteral(" * ") + number(decimal::pow10(scale - from)) + u')';
        return call("tsql_rescale", {f.sql, number(from), number(scale), QStringLiteral("0")});
    }
    default:
        // Texts, floats, dates and untyped values are turned into units at run time; a NULL needs
        // no scale.
        return call("tsql_todec", {f.sql, number(scale)});
    }
}

QString floatSql(const Frag &f)
{
    if (f.type.kind != SqlType::Exact) return f.sql;
    // Units are divided by a power of ten written with .0, so decimal(10,2) x becomes (x / 100.0)
    // and SQLite divides in floating point instead of truncating as integers.
    return u'(' + f.sql + QStringLiteral(" / ") + number(decimal::pow10(f.type.scale)) + QStringLiteral(".0)");
}

QString naturalSql(const Frag &f)
{
    if (f.type.kind != SqlType::Exact) return f.sql;
    // An exact value becomes decimal text through tsql_dectext; every other kind is already in its
    // natural form.
    return call("tsql_dectext", {f.sql, number(f.type.scale), QStringLiteral("-1")});
}

QString convertedSql(const Frag &f, const SqlType &to)
{
    switch (to.kind) {
    case SqlType::Exact: return exactSql(f, to.scale);
    case SqlType::Float:
        return f.type.kind == SqlType::Text ? plainConvert(f, "float") : floatSql(f);
    case SqlType::Int:
        // An exact value going to int is rescaled down to scale 0; decimal(10,2) passes 2 and 0.
        if (f.type.kind == SqlType::Exact) return call("tsql_rescale", {f.sql, number(f.type.scale), QStringLiteral("0"), QStringLiteral("1")});
        return f.type.kind == SqlType::Text || f.type.kind == SqlType::Float ? plainConvert(f, "int") : f.sql;
    case SqlType::Numeric:
        return f.type.kind == SqlType::Text ? plainConvert(f, "float") : naturalSql(f);
    case SqlType::Text:
        // A text target with a declared length converts only when the source could be longer.
        // varchar(10) into varchar(20) passes through; varchar(30), a text of unknown length, or a
        // number goes through tsql_convert with 20.
        if (to.length > 0 && (f.type.kind != SqlType::Text || f.type.length < 0 || f.type.length > to.length))
            return QStringLiteral("tsql_convert(%1, 'varchar', %2, NULL)").arg(naturalSql(f), number(to.length));
        return naturalSql(f);
    default:
        return naturalSql(f);
    }
}

// Texts computed in the select list keep the collation for DISTINCT, UNION and outer queries.
QString listed(const Frag &f)
{
    // Only computed non-numeric fragments get kCollate: a column carries its declared collation,
    // and numbers need none.
    return f.column || f.type.isNumber() ? f.sql : f.sql + kCollate;
}

QString castSql(const Frag &f, const syntax::DataType &to, const QString &style)
{
    const QString length = number(to.length);
    if (to.type.kind == SqlType::Exact) {
        // an exact value rounds to fewer places; text and floats round in tsql_todec
        if (f.type.kind == SqlType::Exact && f.type.scale > to.type.scale && !f.literal)
            return call("tsql_rescale", {f.sql, number(f.type.scale), number(to.type.scale), QStringLiteral("0")});
        return exactSql(f, to.type.scale);
    }
    if (f.type.kind == SqlType::Exact) {
        if (to.type.kind == SqlType::Float) return floatSql(f);
        // bit is left out here, so an exact value cast to bit reaches the generic tsql_convert at
        // the end.
        if (to.type.kind == SqlType::Int && to.name != QLatin1String("bit"))
            return call("tsql_rescale", {f.sql, number(f.type.scale), QStringLiteral("0"), QStringLiteral("1")});
        if (to.type.kind == SqlType::Text) {
            // money is written at 2 places unless style 2 asks for 4
            const QString moneyStyle = !f.type.money ? QStringLiteral("-1") : style == QLatin1String("NULL") ? QStringLiteral("0") : style;
            const QString text = call("tsql_dectext", {f.sql, number(f.type.scale), moneyStyle});
            return QStringLiteral("tsql_convert(%1, '%2', %3, NULL)").arg(text, to.name, length);
        }
    }
    // All remaining casts hand the natural form to tsql_convert with the target name, length and
    // style.
    return QStringLiteral("tsql_convert(%1, '%2', %3, %4)").arg(naturalSql(f), to.name, length, style);
}

namespace {

// An operand of exact arithmetic as the operation takes it (`as`, from the typing pass):
// exact and whole values as they are, anything else converted to units at its scale.
Frag exactOperand(const Frag &f, const SqlType &as)
{
    // Exact, int and NULL operands keep their SQL and only take the operation's type; every other
    // operand is converted to units at that type's scale.
    if (f.type.kind == SqlType::Exact || f.type.kind == SqlType::Int || f.type.kind == SqlType::Null) {
        Frag out = f;
        out.type = as;
        return out;
    }
    return Frag(exactSql(f, as.scale), as);
}

} // namespace

// Emits one binary step in the form the typing pass chose in step.form. Dates shift by days, texts
// concatenate, floats and whole numbers use SQLite's operators with / and % through tsql_div and
// tsql_mod, exact steps work on units, and RunTime leaves the choice to functions that decide per
// row.
QString arithmeticSql(const Frag &a, const syntax::Arithmetic &step, const Frag &b)
{
    using syntax::Arithmetic;
    const QChar op = step.op;
    const SqlType &ta = a.type;
    const SqlType &tb = b.type;
    const QString sqlOp = QStringLiteral(" %1 ").arg(op);
    switch (step.form) {
    case Arithmetic::DateShift: {
        const Frag &date = ta.kind == SqlType::Date ? a : b;
        const Frag &days = ta.kind == SqlType::Date ? b : a;
        // Subtracting negates the days, so date - 3 becomes tsql_dateadd('day', -(3), date).
        const QString n = op == u'-' ? QStringLiteral("-(") + naturalSql(days) + u')' : naturalSql(days);
        return call("tsql_dateadd", {QStringLiteral("'day'"), n, date.sql});
    }
    case Arithmetic::Concat:
        return u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')';
    case Arithmetic::Float: {
        const QString x = ta.kind == SqlType::Text ? plainConvert(a, "float") : floatSql(a);
        const QString y = tb.kind == SqlType::Text ? plainConvert(b, "float") : floatSql(b);
        if (op == u'/') return call("tsql_div", {x, y});
        if (op == u'%') return call("tsql_mod", {x, y});
        return u'(' + x + sqlOp + y + u')';
    }
    case Arithmetic::Exact: {
        const Frag x = ta.kind == SqlType::Exact ? a : exactOperand(a, step.left);
        const Frag y = tb.kind == SqlType::Exact ? b : exactOperand(b, step.right);
        // A NULL operand borrows the other side's type, so both scales stay defined.
        const SqlType tx = x.type.kind == SqlType::Null ? y.type : x.type;
        const SqlType ty = y.type.kind == SqlType::Null ? x.type : y.type;
        const SqlType &t = step.result.type;
        // Product units carry the sum of the scales: 1.50 (150, scale 2) * 2.5 (25, scale 1) is
        // 3750 at scale 3. tsql_dmul gets that sum together with the result's scale.
        if (op == u'*') return call("tsql_dmul", {x.sql, y.sql, number(tx.exactScale() + ty.exactScale()), number(t.scale)});
        if (op == u'/')
            return call("tsql_ddiv", {x.sql, number(tx.exactScale()), y.sql, number(ty.exactScale()), number(t.scale),
                                      t.money ? QStringLiteral("0") : QStringLiteral("1")});
        // +, - and % need both sides at the result's scale first, so a 1.5 literal and a 2.25
        // literal at scale 2 give (150 + 225).
        const QString l = exactSql(x, t.scale), r = exactSql(y, t.scale);
        if (op == u'%') return call("tsql_mod", {l, r});
        return u'(' + l + sqlOp + r + u')';
    }
    case Arithmetic::Whole: {
        const QString x = ta.kind == SqlType::Text ? plainConvert(a, "int") : a.sql;
        const QString y = tb.kind == SqlType::Text ? plainConvert(b, "int") : b.sql;
        if (op == u'/') return call("tsql_div", {x, y});
        if (op == u'%') return call("tsql_mod", {x, y});
        return u'(' + x + sqlOp + y + u')';
    }
    case Arithmetic::RunTime:
        // tsql_add decides row by row as SQL Server's type precedence would
        if (op == u'+') return call("tsql_add", {a.sql, b.sql});
        if (op == u'/') return call("tsql_div", {a.sql, b.sql});
        if (op == u'%') return call("tsql_mod", {a.sql, b.sql});
        return u'(' + a.sql + sqlOp + b.sql + u')';
    }
    return {};
}

// Brings all operands to one comparable form. Any float makes every operand a float. Otherwise any
// exact operand puts the non-date operands in units at the largest exact scale, so decimal(5,2)
// against decimal(5,4) compares both at scale 4. Otherwise texts stay as written.
QStringList comparable(const QList<Frag> &operands)
{
    bool exact = false, floating = false, number = false, column = false;
    int scale = 0;
    for (const Frag &f : operands) {
        exact = exact || f.type.kind == SqlType::Exact;
        floating = floating || f.type.kind == SqlType::Float;
        number = number || f.type.isNumber();
        column = column || f.column;
        if (f.type.kind == SqlType::Exact) scale = std::max(scale, f.type.scale);
    }
    QStringList out;
    for (int i = 0; i < operands.size(); ++i) {
        const Frag &f = operands[i];
        if (floating) out << floatSql(f);
        else if (exact && f.type.kind != SqlType::Date) out << exactSql(f, scale);
        // texts compare under the collation; a column brings its own, and SQLite takes
        // a column's collation from either side
        else if (i == 0 && !number && !column) out << f.sql + kCollate;
        else out << f.sql;
    }
    return out;
}

namespace {

// The SQLite function each T-SQL function of the library calls.
const char *sqliteFunction(const QString &upperName)
{
    // Searched linearly against the upper-cased name; any name not listed gives nullptr.
    static const std::pair<const char *, const char *> kNames[] = {
        {"ISNULL", "ifnull"},          {"COALESCE", "coalesce"},       {"NULLIF", "nullif"},
        {"LEN", "tsql_len"},           {"LEFT", "tsql_left"},          {"RIGHT", "tsql_right"},
        {"SUBSTRING", "tsql_substring"}, {"CHARINDEX", "tsql_charindex"}, {"UPPER", "tsql_upper"},
        {"LOWER", "tsql_lower"},       {"LTRIM", "tsql_ltrim"},        {"RTRIM", "tsql_rtrim"},
        {"REPLACE", "tsql_replace"},   {"REPLICATE", "tsql_replicate"}, {"SPACE", "tsql_space"},
        {"GETDATE", "tsql_getdate"},   {"YEAR", "tsql_year"},          {"MONTH", "tsql_month"},
        {"DAY", "tsql_day"},           {"ROUND", "tsql_round"},        {"ABS", "tsql_abs"},
        {"CEILING", "tsql_ceiling"},   {"FLOOR", "tsql_floor"},        {"COUNT", "count"},
        {"SUM", "sum"},                {"AVG", "tsql_avg"},            {"MIN", "min"},
        {"MAX", "max"},
    };
    for (const auto &[tsqlName, sqliteName] : kNames)
        if (upperName == QLatin1String(tsqlName)) return sqliteName;
    return nullptr;
}

} // namespace

// Builds a library call. ISNULL and COALESCE convert their arguments to the result type, and
// NULLIF aligns its two sides as a comparison would. With an exact first argument, ROUND, CEILING,
// FLOOR and AVG use tsql_d* forms on units, while ABS and SUM apply SQLite's own function to the
// units. MIN and MAX pass the first argument's raw units, which order as its values do at one
// scale. Every other call passes natural forms to the function the table names.
QString callSql(const QString &name, const QList<Frag> &args, bool distinctCall, const Typed &result)
{
    const QString distinct = distinctCall ? QStringLiteral("DISTINCT ") : QString();
    const auto plainCall = [&] {
        QStringList sql;
        for (const Frag &a : args) sql << naturalSql(a);
        return QLatin1String(sqliteFunction(name)) + u'(' + distinct + sql.join(QStringLiteral(", ")) + u')';
    };
    const SqlType first = args.isEmpty() ? SqlType() : args[0].type;
    const SqlType &type = result.type;
    const bool exact = first.kind == SqlType::Exact;
    const QString x = args.isEmpty() ? QString() : args[0].sql;
    const QString scale = number(first.scale);
    if (name == QLatin1String("ISNULL")) {
        // the result has the first argument's type: the replacement converts to it
        return QStringLiteral("ifnull(%1, %2)").arg(convertedSql(args[0], type), convertedSql(args[1], type));
    }
    if (name == QLatin1String("COALESCE")) {
        QStringList sql;
        for (const Frag &a : args) sql << convertedSql(a, type);
        return QStringLiteral("coalesce(") + sql.join(QStringLiteral(", ")) + u')';
    }
    if (name == QLatin1String("NULLIF")) {
        // compared as '=' compares: exactly, or under the collation (trailing blanks, case)
        const QStringList sides = comparable(args);
        return QStringLiteral("nullif(%1, %2)").arg(sides[0], sides[1]);
    }
    // tsql_dround gets the units, their scale, the number of places, and the optional third
    // argument, or NULL when it is absent.
    if (exact && name == QLatin1String("ROUND"))
        return QStringLiteral("tsql_dround(%1, %2, %3, %4)")
            .arg(x, scale, naturalSql(args[1]), args.size() > 2 ? naturalSql(args[2]) : QStringLiteral("NULL"));
    // The absolute value of the units is the absolute value of the number at the same scale; SUM
    // of units likewise stays at the argument's scale.
    if (exact && name == QLatin1String("ABS")) return QStringLiteral("abs(%1)").arg(x);
    if (exact && (name == QLatin1String("CEILING") || name == QLatin1String("FLOOR")))
        return QStringLiteral("tsql_d%1(%2, %3)").arg(name.toLower(), x, scale);
    if (exact && name == QLatin1String("SUM")) return QStringLiteral("sum(") + distinct + x + u')';
    if (exact && name == QLatin1String("AVG")) {
        // money averages to money, rounded; decimal to at least 6 places, cut
        return QStringLiteral("tsql_davg(%1%2, %3, %4, %5)")
            .arg(distinct, x, scale, number(type.scale), first.money ? QStringLiteral("0") : QStringLiteral("1"));
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
        return QLatin1String(sqliteFunction(name)) + u'(' + distinct + x + u')';
    return plainCall();
}

} // namespace tsql
