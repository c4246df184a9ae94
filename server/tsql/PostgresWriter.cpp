/*
 * Implements the WriterDialect through which the batch writer spells typed fragments (a Frag
 * carries SQL text and its SqlType) as PostgreSQL SQL. Free helpers wrap a fragment's SQL in casts
 * or tsql_ library calls according to its kind, and the PostgresDialect methods choose among them
 * for each operation: comparisons, arithmetic, function calls, CASTs, ordering, grouping and the
 * catalogue. Text operands are compared, sorted, grouped and deduplicated through ledra_text_key
 * rather than by their raw values. postgresDialect() hands out one stateless instance.
 * dboArgumentsOf turns the JSON text that dboArguments builds back into Qt values for the server's
 * C++ function.
 */
#include "PostgresWriter.h"

#include "TokenCursor.h"
#include "TsqlError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace tsql {

namespace {

// Joins the arguments with ", " inside the call, so fn("abs", {"x"}) gives "abs(x)" and an empty
// list gives "abs()".
QString fn(const char *function, const QStringList &args)
{
    return QLatin1String(function) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

// Numbers go into the text as arguments of one arg() call: a later arg() would replace
// markers inside the client's literals.
QString digits(qint64 n) { return QString::number(n); }

// Both parts go in one arg() call, so castTo("x", "text") gives "CAST(x AS text)".
QString castTo(const QString &sql, const char *type)
{
    return QStringLiteral("CAST(%1 AS %2)").arg(sql, QLatin1String(type));
}

// Texts and dates (stored as texts) compare, sort and group by their collation keys.
bool keyed(const Frag &f) { return !f.type.isNumber(); }
// Wraps the SQL in the collation key function, which all text comparisons, orderings and groupings
// here go through.
QString key(const QString &sql) { return fn("ledra_text_key", {sql}); }

// Exact values are rounded to their own scale before becoming text: an exact of scale 2 gives
// CAST(round(x, 2) AS text). Other numbers are cast plainly, and texts, dates and nulls pass
// unchanged.
QString asText(const Frag &f)
{
    switch (f.type.kind) {
    case SqlType::Exact: return castTo(QStringLiteral("round(%1, %2)").arg(f.sql, digits(f.type.scale)), "text");
    case SqlType::Int:
    case SqlType::Float:
    case SqlType::Numeric: return castTo(f.sql, "text");
    default: return f.sql;
    }
}

// Texts convert through tsql_float. Floats and untyped NULLs stay as they are, and every other
// kind is cast to double precision.
QString asFloat(const Frag &f)
{
    if (f.type.kind == SqlType::Text) return fn("tsql_float", {f.sql});
    return f.type.kind == SqlType::Float || f.type.kind == SqlType::Null ? f.sql : castTo(f.sql, "double precision");
}

// Whole numbers: exact values and floats cut, texts converted as SQL Server converts them.
QString asInt(const Frag &f, const QString &typeName = QStringLiteral("int"))
{
    // The target type's name goes quoted to tsql_int. For non-text numbers, trunc cuts toward
    // zero: 2.7 gives 2 and -2.7 gives -2.
    switch (f.type.kind) {
    case SqlType::Text: return fn("tsql_int", {f.sql, quoteString(typeName)});
    case SqlType::Exact:
    case SqlType::Float:
    case SqlType::Numeric: return castTo(fn("trunc", {f.sql}), "bigint");
    default: return f.sql;
    }
}

// Only texts and floats are converted; whole numbers, exact values and the rest pass unchanged.
QString asNumeric(const Frag &f)
{
    if (f.type.kind == SqlType::Text) return fn("tsql_decimal", {f.sql});
    return f.type.kind == SqlType::Float ? castTo(f.sql, "numeric") : f.sql;
}

// An exact value at no more than `scale` places, rounded half away from zero.
QString atScale(const Frag &f, int scale)
{
    // Whole numbers and NULL never need rounding, and neither does an exact value whose scale is
    // already no larger than the target. An exact of scale 4 going to scale 2 becomes round(x, 2).
    const bool fits = f.type.kind == SqlType::Int || f.type.kind == SqlType::Null
                      || (f.type.kind == SqlType::Exact && f.type.scale <= scale);
    return fits ? f.sql : QStringLiteral("round(%1, %2)").arg(asNumeric(f), digits(scale));
}

// A date argument of the date functions, as a timestamp: whole numbers count days from 1900-01-01.
QString asDate(const Frag &f)
{
    // Whole and exact numbers are cast to bigint so that tsql_date receives a day count.
    if (f.type.kind == SqlType::Int || f.type.kind == SqlType::Exact) return fn("tsql_date", {castTo(f.sql, "bigint")});
    // An untyped NULL is cast to text so that the call has a typed argument.
    return fn("tsql_date", {f.type.kind == SqlType::Null ? castTo(f.sql, "text") : f.sql});
}

// The library's text functions: PostgreSQL's name and how many leading arguments are texts.
struct TextFunction {
    // Upper-case T-SQL name, matched exactly.
    const char *tsqlName;
    // Name of the PostgreSQL function that is written out.
    const char *name;
    // Leading arguments that go through asText; the rest go through asInt. CHARINDEX's start
    // position is its third argument, and SPACE's only argument is a count.
    int texts;
};

const TextFunction *textFunction(const QString &upperName)
{
    // The search is linear over this fixed table, and the caller must pass the name already in
    // upper case.
    static const TextFunction kFunctions[] = {
        {"LEN", "tsql_len", 1},
        {"LEFT", "tsql_left", 1},
        {"RIGHT", "tsql_right", 1},
        {"SUBSTRING", "tsql_substring", 1},
        {"CHARINDEX", "tsql_charindex", 2},
        {"UPPER", "upper", 1},
        {"LOWER", "lower", 1},
        {"LTRIM", "tsql_ltrim", 1},
        {"RTRIM", "tsql_rtrim", 1},
        {"REPLACE", "tsql_replace", 3},
        {"REPLICATE", "tsql_replicate", 1},
        {"SPACE", "tsql_space", 0},
    };
    for (const TextFunction &f : kFunctions)
        if (upperName == QLatin1String(f.tsqlName)) return &f;
    // A name that is not in the table lets call() fall through to its other cases.
    return nullptr;
}

// The PostgreSQL spelling of every writer hook. It holds no state besides the constant catalogue
// clause, so one instance serves all batches.
class PostgresDialect : public WriterDialect {
public:
    bool isEngineStatement(const QString &upperWord) const override
    {
        // Exact match on the upper-cased first word of a statement.
        for (const char *word : {"COPY", "VACUUM", "ANALYZE", "REINDEX", "CLUSTER", "LISTEN", "NOTIFY", "LOAD", "DO",
                                 "CALL", "CHECKPOINT", "DISCARD"})
            if (upperWord == QLatin1String(word)) return true;
        return false;
    }

    bool isEngineTable(const QString &table) const override
    {
        // Case-blind prefix test: "PG_CLASS" and "Information_Schema.tables" both count as engine
        // tables.
        return table.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
               || table.startsWith(QLatin1String("information_schema"), Qt::CaseInsensitive);
    }

    // Quoted as the text spells them: the storage folds quoted names to lower case, as
    // SQL Server's names are case-blind, and names a result column after the spelling of
    // its alias. An expression SQL Server leaves unnamed gets PostgreSQL's own name for it.
    QString name(const QString &name) const override
    {
        if (name.isEmpty()) return QStringLiteral("\"?column?\"");
        QString out = name;
        // Embedded quotes are doubled: a"b becomes "a""b".
        out.replace(u'"', QStringLiteral("\"\""));
        return u'"' + out + u'"';
    }
    QString number(const syntax::Expr &e) const override
    {
        // A float literal is cast to double precision; otherwise PostgreSQL would read a literal
        // such as 1.5E2 as numeric.
        return e.typed.type.kind == SqlType::Float ? castTo(e.text, "double precision") : e.text;
    }
    // The setting is read as text, so it is cast to bigint to act as a number.
    QString rowcount() const override { return castTo(QStringLiteral("current_setting('ledra.rowcount')"), "bigint"); }

    QString converted(const Frag &f, const SqlType &to) const override
    {
        switch (to.kind) {
        case SqlType::Exact: return atScale(f, to.scale);
        case SqlType::Float: return asFloat(f);
        case SqlType::Int: return asInt(f);
        // A Numeric target keeps non-text values unchanged and reads texts as floats.
        case SqlType::Numeric: return f.type.kind == SqlType::Text ? asFloat(f) : f.sql;
        case SqlType::Text:
            // A length-bounded text target is wrapped in tsql_chars when the source is not text,
            // is unbounded, or is longer. varchar(20) into varchar(10) is wrapped; varchar(5) into
            // varchar(10) is not.
            if (to.length > 0 && (f.type.kind != SqlType::Text || f.type.length < 0 || f.type.length > to.length))
                return QStringLiteral("tsql_chars(%1, 'varchar', %2, NULL)").arg(asText(f), digits(to.length));
            return asText(f);
        default: return f.sql;
        }
    }
    QString natural(const Frag &f) const override { return f.sql; }
    QString listed(const Frag &f) const override { return f.sql; }
    // SQL Server has no boolean values
    QString conditionValue(const QString &condition) const override { return castTo(condition, "integer"); }

    QStringList comparable(const QList<Frag> &operands) const override
    {
        // The first pass finds the widest kind among the operands: float beats exact, and exact
        // beats whole numbers. The second pass converts every operand to that kind. Int with Exact
        // makes both numeric, and Int with Text makes both whole through tsql_int. With no number
        // at all, every operand becomes its collation key.
        bool exact = false, floating = false, number = false;
        for (const Frag &f : operands) {
            exact = exact || f.type.kind == SqlType::Exact;
            floating = floating || f.type.kind == SqlType::Float;
            number = number || f.type.isNumber();
        }
        QStringList out;
        for (const Frag &f : operands) {
            if (floating)
                out << asFloat(f);
            else if (exact)
                out << (f.type.kind == SqlType::Date ? f.sql : asNumeric(f));
            else if (number)
                out << asInt(f);
            else
                out << key(f.sql);
        }
        return out;
    }
    // A simple CASE's base is keyed when it is text, matching how caseTest converts each WHEN
    // value through comparable() with the base.
    QString caseBase(const Frag &base) const override { return keyed(base) ? key(base.sql) : base.sql; }
    QString caseTest(const Frag &base, const Frag &test) const override { return comparable({base, test})[1]; }

    QString arithmetic(const Frag &a, const syntax::Arithmetic &step, const Frag &b) const override
    {
        using syntax::Arithmetic;
        // The operator is padded with spaces for the generic forms below.
        const QString op = QStringLiteral(" %1 ").arg(step.op);
        switch (step.form) {
        // Whichever side is the date goes through asDate and the other side becomes a day count.
        // With '-', d - 3 becomes tsql_dateadd('day', -(3), tsql_date(d)).
        case Arithmetic::DateShift: {
            const bool dateFirst = a.type.kind == SqlType::Date;
            const QString days = asInt(dateFirst ? b : a);
            return fn("tsql_dateadd",
                      {QStringLiteral("'day'"), step.op == u'-' ? QStringLiteral("-(") + days + u')' : days,
                       asDate(dateFirst ? a : b)});
        }
        // Both sides are joined with || as they are.
        case Arithmetic::Concat: return u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')';
        case Arithmetic::Float: return u'(' + asFloat(a) + op + asFloat(b) + u')';
        case Arithmetic::Exact: {
            const QString x = asNumeric(a), y = asNumeric(b);
            const SqlType &t = step.result.type;
            // SQL Server's scale of the result: a quotient cuts (money rounds), a product
            // rounds where the scales add up to more
            if (step.op == u'/')
                return QStringLiteral("%1(%2 / %3, %4)")
                    .arg(QLatin1String(t.money ? "round" : "trunc"), x, y, digits(t.scale));
            // A product whose operand scales add up to more than the result's scale is rounded.
            // Scales 2 and 3 with a result scale of 4 give round(x * y, 4).
            if (step.op == u'*' && a.type.exactScale() + b.type.exactScale() > t.scale)
                return QStringLiteral("round(%1 * %2, %3)").arg(x, y, digits(t.scale));
            return u'(' + x + op + y + u')';
        }
        case Arithmetic::Whole: return u'(' + asInt(a) + op + asInt(b) + u')';
        // Forms decided only at run time are written with their operands unconverted.
        case Arithmetic::RunTime: break;
        }
        return u'(' + a.sql + op + b.sql + u')';
    }

    // Names arrive in upper case and are matched exactly. A name with no case here is refused at
    // the end.
    QString call(const QString &name, const QList<Frag> &args, bool distinctCall, const Typed &result) const override
    {
        const QString distinct = distinctCall ? QStringLiteral("DISTINCT ") : QString();
        const SqlType &type = result.type;
        if (const TextFunction *f = textFunction(name)) {
            QStringList sql;
            // With SUBSTRING, only the first argument is text, so SUBSTRING(s, 2, 3) becomes
            // tsql_substring(s, 2, 3) with the two counts as whole numbers.
            for (qsizetype i = 0; i < args.size(); ++i) sql << (i < f->texts ? asText(args[i]) : asInt(args[i]));
            return fn(f->name, sql);
        }
        if (name == QLatin1String("ISNULL") || name == QLatin1String("COALESCE")) {
            // ISNULL has the first argument's type, COALESCE the highest: the others convert to it
            QStringList sql;
            for (const Frag &a : args) sql << converted(a, type);
            return fn("coalesce", sql);
        }
        if (name == QLatin1String("NULLIF")) {
            // For two texts, the keys are compared but the first argument's original text is
            // returned; nullif would return the key itself.
            const QStringList sides = comparable(args);
            if (keyed(args[0]) && keyed(args[1]))
                return QStringLiteral("(CASE WHEN %1 = %2 THEN NULL ELSE %3 END)").arg(sides[0], sides[1], args[0].sql);
            return fn("nullif", sides);
        }
        // The local time at millisecond precision, passed through tsql_datetext into the stored
        // text form of dates.
        if (name == QLatin1String("GETDATE")) return QStringLiteral("tsql_datetext(localtimestamp(3))");
        if (name == QLatin1String("YEAR") || name == QLatin1String("MONTH") || name == QLatin1String("DAY"))
            return QStringLiteral("tsql_datepart('%1', %2)").arg(name.toLower(), asDate(args[0]));
        // args.value(0) gives a default Frag when there are no arguments, instead of indexing past
        // the end.
        const Frag &x = args.value(0);
        if (name == QLatin1String("ROUND")) return round(x, args, type);
        if (name == QLatin1String("ABS")) return fn("abs", {x.type.kind == SqlType::Text ? asFloat(x) : x.sql});
        if (name == QLatin1String("CEILING") || name == QLatin1String("FLOOR")) {
            // CEILING or FLOOR of a whole number is the number itself.
            if (x.type.kind == SqlType::Int) return x.sql;
            return fn(name == QLatin1String("CEILING") ? "ceil" : "floor",
                      {x.type.kind == SqlType::Exact ? x.sql : asFloat(x)});
        }
        if (name == QLatin1String("COUNT"))
            return QStringLiteral("count(") + distinct + (distinctCall && keyed(x) ? key(x.sql) : x.sql) + u')';
        if (name == QLatin1String("SUM")) return QStringLiteral("sum(") + distinct + x.sql + u')';
        if (name == QLatin1String("AVG")) {
            const QString avg = QStringLiteral("avg(") + distinct + x.sql + u')';
            // money averages to money, rounded; decimal to at least 6 places, cut; int to int
            if (x.type.kind == SqlType::Exact)
                return QStringLiteral("%1(%2, %3)")
                    .arg(QLatin1String(x.type.money ? "round" : "trunc"), avg, digits(type.scale));
            // Whole numbers average to a whole number cut toward zero: the average of 1 and 2 is
            // 1.5, which becomes 1.
            return x.type.kind == SqlType::Int ? castTo(fn("trunc", {avg}), "bigint") : avg;
        }
        if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
            // Numbers, and values typed only as NULL, use PostgreSQL's own min or max.
            if (!keyed(x) || x.type.kind == SqlType::Null) return name.toLower() + u'(' + x.sql + u')';
            // the first text in the collation's order
            return QStringLiteral("(array_agg(%1 ORDER BY %2%3) FILTER (WHERE %1 IS NOT NULL))[1]")
                .arg(x.sql, key(x.sql), name == QLatin1String("MAX") ? QStringLiteral(" DESC") : QString());
        }
        // Every function not matched above is refused by name.
        throw Error(QStringLiteral("The function %1 is not written for PostgreSQL.").arg(name));
    }

    QString cast(const Frag &f, const syntax::DataType &to, const QString &style) const override
    {
        switch (to.type.kind) {
        case SqlType::Exact:
            // Exact targets are cast to numeric with the target's precision and scale.
            return QStringLiteral("CAST(%1 AS numeric(%2, %3))")
                .arg(asNumeric(f), digits(to.type.precision), digits(to.type.scale));
        case SqlType::Int:
            // Whole-number targets other than bit go through asInt with the type's name, so
            // tsql_int sees the declared type.
            if (to.name != QLatin1String("bit")) return asInt(f, to.name);
            // Any nonzero number becomes 1, and zero becomes 0.
            if (f.type.kind != SqlType::Text) return QStringLiteral("CAST(%1 <> 0 AS integer)").arg(f.sql);
            // A text bit value accepts 'true' or 'false' in any case after trimming spaces; other
            // texts are converted as numbers and then tested against zero.
            return QStringLiteral("(CASE lower(btrim(%1, ' ')) WHEN 'true' THEN 1 WHEN 'false' THEN 0 ELSE CAST(%2 <> "
                                  "0 AS integer) END)")
                .arg(f.sql, asInt(f, to.name));
        case SqlType::Float: return asFloat(f);
        case SqlType::Date: {
            const QString date = asDate(f);
            // A date target is formatted as YYYY-MM-DD; the other date types go through
            // tsql_datetext.
            return to.name == QLatin1String("date") ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(date)
                                                    : fn("tsql_datetext", {date});
        }
        default: break;
        }
        // money is written at 2 places unless style 2 asks for 4
        QString text = asText(f);
        // A style of NULL means no style was given, which is passed to tsql_money_text as 0.
        if (f.type.kind == SqlType::Exact && f.type.money)
            text = fn("tsql_money_text", {f.sql, style == QLatin1String("NULL") ? QStringLiteral("0") : style});
        // Number sources pass NULL as the date style; other sources pass the given style to
        // tsql_chars.
        const QString dateStyle = f.type.isNumber() ? QStringLiteral("NULL") : style;
        return QStringLiteral("tsql_chars(%1, '%2', %3, %4)").arg(text, to.name, digits(to.length), dateStyle);
    }

    QString like(const Frag &value, const Frag &pattern, const QString &escapeSql, bool negated) const override
    {
        QStringList args{asText(value), asText(pattern)};
        // The escape argument is added only when the text has an ESCAPE clause.
        if (!escapeSql.isEmpty()) args << escapeSql;
        const QString test = fn("tsql_like", args);
        return negated ? QStringLiteral("(NOT ") + test + u')' : test;
    }

    QString datePart(const QString &function, const QString &part, const QList<Frag> &args) const override
    {
        QStringList sql{quoteString(part)};
        // DATEADD's first argument is a whole count; every other argument is a date. DATEDIFF(day,
        // a, b) becomes tsql_datediff('day', a, b) with both dates through asDate.
        for (qsizetype i = 0; i < args.size(); ++i)
            sql << (function == QLatin1String("DATEADD") && i == 0 ? asInt(args[i]) : asDate(args[i]));
        return QStringLiteral("tsql_%1(%2)").arg(function.toLower(), sql.join(QStringLiteral(", ")));
    }

    QString dbo(const QString &name, const QList<Frag> &) const override
    {
        // Every dbo. call that reaches here is refused.
        throw Error(QStringLiteral("dbo.%1: on PostgreSQL the server's functions stand inside an expression only "
                                   "over constants (texts, whole numbers, NULL)").arg(name));
    }
    // a JSON array: its texts, numbers and nulls come back as the values SQLite hands a function
    QString dboArguments(const QList<Frag> &args) const override
    {
        QStringList sql;
        // Untyped NULLs are cast to text so that json_build_array receives typed values.
        for (const Frag &a : args) sql << (a.type.kind == SqlType::Null ? castTo(a.sql, "text") : a.sql);
        return castTo(fn("json_build_array", sql), "text");
    }

    // A numbered placeholder, ?1 for number 1.
    QString dboValue(int number) const override { return u'?' + QString::number(number); }

    QString orderTerm(const Frag &f) const override
    {
        // Values typed only as NULL are left unkeyed.
        return keyed(f) && f.type.kind != SqlType::Null ? key(f.sql) : f.sql;
    }
    // PostgreSQL sorts nulls last
    QString direction(bool descending) const override
    {
        // Ascending puts nulls first and descending puts them last.
        return descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }
    QString groupTerm(const Frag &f) const override { return orderTerm(f); }
    // any of the group's texts: they are equal under the collation
    QString groupedText(const QString &sql) const override { return QStringLiteral("min(") + sql + u')'; }
    bool ordersTextsByKey() const override { return true; }
    // texts are one where their keys are
    // (DISTINCT ON wants the ORDER BY's terms first; the order of its terms changes nothing else)
    QString selectDistinct(const QList<Frag> &values, const QStringList &leading) const override
    {
        // Without a text value, a plain DISTINCT is used. Otherwise the terms are the leading ones
        // followed by each value's order term, without repeats. Leading x, a text a and a whole
        // number n give DISTINCT ON (x, ledra_text_key(a), n).
        if (std::none_of(values.begin(), values.end(), keyed)) return QStringLiteral("SELECT DISTINCT ");
        QStringList terms = leading;
        for (const Frag &f : values)
            if (!terms.contains(orderTerm(f))) terms << orderTerm(f);
        return QStringLiteral("SELECT DISTINCT ON (") + terms.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    QString derivedName() const override { return QStringLiteral(" AS \"derived\""); }
    // texts are compared by their keys: the left side's and the subquery's values
    QString comparableList(const QString &list, const Frag &left, const SqlType &values) const override
    {
        if (!keyed(left) || values.isNumber()) return list;
        // The list's single column is named "value" so that its key can be selected.
        return QStringLiteral("SELECT %1 FROM (%2) AS \"derived\"(\"value\")").arg(key(QStringLiteral("\"value\"")), list);
    }

    // Views report 'V' and tables report 'U' in both xtype and type.
    QString sysobjects() const override
    {
        // a table's name as it was made, which the schema's translation keeps as its comment
        return QStringLiteral("(SELECT CAST(c.oid AS bigint) AS \"id\", "
                              "coalesce(obj_description(c.oid, 'pg_class'), CAST(c.relname AS text)) AS \"name\", "
                              "CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS \"xtype\", "
                              "CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS \"type\" ")
               + kTables + u')';
    }
    QString objectId(const QString &nameSql) const override
    {
        // The subquery yields NULL when no table or view matches the name that tsql_objname gives.
        return QStringLiteral("(SELECT CAST(c.oid AS bigint) ") + kTables
               + QStringLiteral(" AND c.relname = tsql_objname(%1))").arg(nameSql);
    }
    QString objectProperty(const QString &idSql, bool view) const override
    {
        // Answers 1 or 0, and NULL when no relation has that id.
        return QStringLiteral("(SELECT CASE WHEN c.relkind %1 THEN 1 ELSE 0 END FROM pg_catalog.pg_class c WHERE c.oid "
                              "= CAST(CAST(%2 AS bigint) AS oid))")
            .arg(view ? QStringLiteral("= 'v'") : QStringLiteral("IN ('r', 'p')"), idSql);
    }
    // PostgreSQL fails a subquery of more than one row itself
    QString singleValue(const QString &, const QString &query) const override { return u'(' + query + u')'; }

private:
    // The tables and views of the account set's schema.
    const QString kTables = QStringLiteral("FROM pg_catalog.pg_class c WHERE c.relnamespace = 'public'::regnamespace "
                                           "AND c.relkind IN ('r', 'p', 'v')");

    // ROUND(x, n[, cut]): exact values keep their type, whole numbers and floats too.
    static QString round(const Frag &x, const QList<Frag> &args, const SqlType &type)
    {
        // PostgreSQL's round with a place count takes numeric, so floats and texts pass through
        // asFloat and are then cast to numeric.
        const QString places = asInt(args[1]);
        const QString value
            = x.type.kind == SqlType::Exact || x.type.kind == SqlType::Int ? x.sql : castTo(asFloat(x), "numeric");
        QString sql = QStringLiteral("round(%1, %2)").arg(value, places);
        // A nonzero third argument cuts instead of rounding: ROUND(2.567, 2, 1) gives 2.56.
        if (args.size() > 2)
            sql = QStringLiteral("(CASE WHEN %1 = 0 THEN %2 ELSE trunc(%3, %4) END)")
                      .arg(asInt(args[2]), sql, value, places);
        // The result is cast back when the result type is whole or float.
        if (type.kind == SqlType::Int) return castTo(sql, "bigint");
        return type.kind == SqlType::Float ? castTo(sql, "double precision") : sql;
    }
};

} // namespace

QVariantList dboArgumentsOf(const QVariant &carried)
{
    QVariantList out;
    // Text that is not a JSON array yields an empty list.
    for (const QJsonValue &v : QJsonDocument::fromJson(carried.toString().toUtf8()).array()) {
        if (v.isString()) {
            out << v.toString();
        } else if (v.isDouble()) {
            // A whole double such as 3.0 becomes qint64 3, while 2.5 stays a double.
            const qint64 whole = v.toInteger();
            out << (double(whole) == v.toDouble() ? QVariant(whole) : QVariant(v.toDouble()));
        } else {
            // Booleans become 0 or 1; JSON nulls, objects and arrays become null QVariants.
            out << (v.isBool() ? QVariant(qint64(v.toBool())) : QVariant());
        }
    }
    return out;
}

const WriterDialect &postgresDialect()
{
    // A function-local static, built once on the first call and shared by every later caller.
    static const PostgresDialect dialect;
    return dialect;
}

} // namespace tsql
