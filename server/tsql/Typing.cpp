/*
 * Builds the SQLite text of T-SQL expressions together with their SQL Server result types. Each
 * Frag carries its SQL and SqlType, and exact values travel as integers scaled by 10^scale.
 * numberLiteral types written numbers. exactSql, floatSql and naturalSql move a Frag between the
 * scaled, double and plain forms, and convertedSql and castFrag choose among those forms by target
 * type. arithmetic, comparison and comparable first pick a shared form for their operands, then
 * emit operators or tsql_* calls; functionCall looks a name up in kFunctions, checks the call's
 * arguments and hands the typing to typedCall.
 */
#include "Typing.h"

#include "Decimal.h"
#include "TsqlEngine.h"

namespace tsql {

// Appended only to the first operand of a comparison, and only when no operand is a number or a
// column, so that SQLite compares those texts under the server's collation.
const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);

namespace {

// Renders `function(a, b, ...)`; an empty list gives `function()`.
QString call(const char *function, const QStringList &args)
{
    return QLatin1String(function) + u'(' + args.join(QStringLiteral(", ")) + u')';
}

QString number(qint64 n) { return QString::number(n); }

// Dates count as texts both for + concatenation and for the text type of a run-time +.
bool textLike(const SqlType &t) { return t.kind == SqlType::Text || t.kind == SqlType::Date; }

// An operand that meets an exact one: whole numbers keep their type, anything else
// becomes the exact type `like` (text, plain numbers and untyped values convert at run time).
Frag asExact(const Frag &f, const SqlType &like)
{
    // Null keeps its Null kind so that arithmetic can substitute the other side's type for it.
    if (f.type.kind == SqlType::Exact || f.type.kind == SqlType::Int || f.type.kind == SqlType::Null) return f;
    // Precision is always the maximum and only the scale comes from `like`: a float next to
    // decimal(10,2) goes through tsql_todec to units at scale 2.
    Frag out(exactSql(f, like.scale), SqlType::exact(Decimal::kMaxScale, like.scale));
    return out;
}

// A whole number written in the text counts as decimal(digits, 0) next to an exact
// operand, as SQL Server types constants: 1.00 / 3 has 6 places, not 13.
Frag withLiteralPrecision(const Frag &f)
{
    // Only written whole numbers are affected; integer columns and computed integers keep the
    // integer type.
    if (!f.literal || f.type.kind != SqlType::Int) return f;
    Frag out = f;
    // Precision is the digit count of |units|, at least 1: 250 gives decimal(3,0), -7 gives
    // decimal(1,0) and 0 gives decimal(1,0).
    out.type = SqlType::exact(std::max<int>(1, int(QString::number(qAbs(f.units)).size())), 0);
    return out;
}

// The run-time conversion with no length (-1) and no style (NULL), used here for the implicit
// conversion of text and floats.
QString plainConvert(const Frag &f, const char *type)
{
    return QStringLiteral("tsql_convert(%1, '%2', -1, NULL)").arg(f.sql, QLatin1String(type));
}

} // namespace

Frag numberLiteral(const QString &text)
{
    // Any e or E makes a float, kept as written; such a literal has no units and is not marked
    // literal.
    if (text.contains(u'e') || text.contains(u'E')) return Frag(text, SqlType::floating());
    // Without a point the text is a whole number; literal and units let exactSql rescale it here
    // rather than in SQL.
    if (!text.contains(u'.')) {
        Frag f(text, SqlType::integer());
        f.literal = true;
        f.units = text.toLongLong();
        return f;
    }
    // The SQL of an exact literal is its units integer, so the value reaches SQLite already
    // scaled; no result from parse means the value does not fit.
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d) throw Error(QStringLiteral("number %1 has more digits than an exact number holds").arg(text));
    // Precision counts every digit written, leading zeros included, and is never below the scale:
    // "0.05" gives 3 digits, so decimal(3,2).
    int digits = 0;
    for (QChar c : text) digits += c.isDigit() ? 1 : 0;
    Frag f(number(d->units()), SqlType::exact(std::max(digits, d->scale()), d->scale()));
    f.literal = true;
    f.units = d->units();
    return f;
}

QString exactSql(const Frag &f, int scale)
{
    switch (f.type.kind) {
    // NULL is the same in every scale.
    case SqlType::Null: return f.sql;
    case SqlType::Int:
    case SqlType::Exact: {
        const int from = f.type.exactScale();
        // Same scale: the SQL is already in the right units.
        if (from == scale) return f.sql;
        // A literal is rescaled at translation time and emitted as a plain number, so no
        // arithmetic reaches SQLite.
        if (f.literal) return number(decimal::rescale(f.units, from, scale));
        // Raising the scale multiplies by 10^(scale-from): a scale-1 value brought to scale 3 gets
        // `* 100`.
        if (scale > from) return u'(' + f.sql + QStringLiteral(" * ") + number(decimal::pow10(scale - from)) + u')';
        // Lowering the scale drops places, which is left to tsql_rescale with the source and
        // target scales.
        return call("tsql_rescale", {f.sql, number(from), number(scale), QStringLiteral("0")});
    }
    default:
        // Every other kind (floats, text, dates, run-time values) converts through tsql_todec at
        // the target scale.
        return call("tsql_todec", {f.sql, number(scale)});
    }
}

QString floatSql(const Frag &f)
{
    // Only exact values need work; every other kind already holds its plain value.
    if (f.type.kind != SqlType::Exact) return f.sql;
    // Dividing by a literal with `.0` keeps SQLite from integer division: units 1250 at scale 2
    // give (1250 / 100.0) = 12.5.
    return u'(' + f.sql + QStringLiteral(" / ") + number(decimal::pow10(f.type.scale)) + QStringLiteral(".0)");
}

QString naturalSql(const Frag &f)
{
    if (f.type.kind != SqlType::Exact) return f.sql;
    // tsql_dectext writes the scaled integer back as decimal text; -1 is the style passed whenever
    // no money style applies.
    return call("tsql_dectext", {f.sql, number(f.type.scale), QStringLiteral("-1")});
}

QString convertedSql(const Frag &f, const SqlType &to)
{
    switch (to.kind) {
    case SqlType::Exact: return exactSql(f, to.scale);
    case SqlType::Float:
        // Only text needs a run-time conversion to float; exact values are divided down and other
        // kinds pass as they are.
        return f.type.kind == SqlType::Text ? plainConvert(f, "float") : floatSql(f);
    case SqlType::Int:
        // Exact to int goes through tsql_rescale to scale 0 with the last argument 1, the same
        // call castFrag emits for int casts.
        if (f.type.kind == SqlType::Exact) return call("tsql_rescale", {f.sql, number(f.type.scale), QStringLiteral("0"), QStringLiteral("1")});
        // Text and float go through tsql_convert to int; integers, nulls and other kinds are left
        // as they are.
        return f.type.kind == SqlType::Text || f.type.kind == SqlType::Float ? plainConvert(f, "int") : f.sql;
    case SqlType::Numeric:
        // A Numeric target takes text converted to float and any other value in its plain form.
        return f.type.kind == SqlType::Text ? plainConvert(f, "float") : naturalSql(f);
    case SqlType::Text:
        // A length is applied when the target has one and the source is not text known to fit:
        // varchar(5) from varchar(10), from text of unknown (negative) length or from a number;
        // text of length 3 passes unchanged.
        if (to.length > 0 && (f.type.kind != SqlType::Text || f.type.length < 0 || f.type.length > to.length))
            return QStringLiteral("tsql_convert(%1, 'varchar', %2, NULL)").arg(naturalSql(f), number(to.length));
        return naturalSql(f);
    default:
        return naturalSql(f);
    }
}

Frag castFrag(const Frag &f, const SqlType &to, const QString &typeName, int length, const QString &style)
{
    // Exact targets start from exactSql, which converts text and floats through tsql_todec and
    // rescales literals here.
    if (to.kind == SqlType::Exact) {
        Frag out(exactSql(f, to.scale), to);
        // an exact value rounds to fewer places; text and floats round in tsql_todec
        if (f.type.kind == SqlType::Exact && f.type.scale > to.scale && !f.literal)
            out.sql = call("tsql_rescale", {f.sql, number(f.type.scale), number(to.scale), QStringLiteral("0")});
        return out;
    }
    // Exact sources need their own paths so that their scaled integers are turned into a value of
    // the target kind.
    if (f.type.kind == SqlType::Exact) {
        if (to.kind == SqlType::Float) return Frag(floatSql(f), to);
        // bit is excluded here and falls through to tsql_convert at the end, which gets the
        // decimal text.
        if (to.kind == SqlType::Int && typeName != QLatin1String("bit"))
            return Frag(call("tsql_rescale", {f.sql, number(f.type.scale), QStringLiteral("0"), QStringLiteral("1")}), to);
        if (to.kind == SqlType::Text) {
            // money is written at 2 places unless style 2 asks for 4
            const QString moneyStyle = !f.type.money ? QStringLiteral("-1") : style == QLatin1String("NULL") ? QStringLiteral("0") : style;
            // The decimal text then goes through tsql_convert with the target's name and length
            // and a NULL style, since the style has already been used for money.
            const QString text = call("tsql_dectext", {f.sql, number(f.type.scale), moneyStyle});
            return Frag(QStringLiteral("tsql_convert(%1, '%2', %3, NULL)").arg(text, typeName, number(length)), to);
        }
    }
    // Every other cast passes the plain value, the type name, the length and the style as written
    // to tsql_convert.
    return Frag(QStringLiteral("tsql_convert(%1, '%2', %3, %4)").arg(naturalSql(f), typeName, number(length), style), to);
}

Frag arithmetic(const Frag &a, QChar op, const Frag &b)
{
    const SqlType &ta = a.type;
    const SqlType &tb = b.type;
    const QString sqlOp = QStringLiteral(" %1 ").arg(op);
    const bool bitwise = op == u'&' || op == u'|';
    // a date plus or minus days
    if ((op == u'+' || op == u'-') && (ta.kind == SqlType::Date) != (tb.kind == SqlType::Date)) {
        // Either order is accepted: for 3 - date the days are still negated, giving
        // tsql_dateadd('day', -(3), date), as for date - 3.
        const Frag &date = ta.kind == SqlType::Date ? a : b;
        const Frag &days = ta.kind == SqlType::Date ? b : a;
        const QString n = op == u'-' ? QStringLiteral("-(") + naturalSql(days) + u')' : naturalSql(days);
        return Frag(call("tsql_dateadd", {QStringLiteral("'day'"), n, date.sql}), SqlType::date());
    }
    // Two texts or dates concatenate with ||.
    if (op == u'+' && textLike(ta) && textLike(tb))
        return Frag(u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')', SqlType::text());
    // NULL + text also concatenates, so the result stays typed text (SQLite's || yields NULL).
    if (op == u'+' && (ta.kind == SqlType::Null || tb.kind == SqlType::Null) && (textLike(ta) || textLike(tb)))
        return Frag(u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')', SqlType::text());
    // Any float makes the whole operation float: exact sides are divided down, text converts at
    // run time, and / and % go through tsql_div and tsql_mod.
    if (!bitwise && (ta.kind == SqlType::Float || tb.kind == SqlType::Float)) {
        const QString x = ta.kind == SqlType::Text ? plainConvert(a, "float") : floatSql(a);
        const QString y = tb.kind == SqlType::Text ? plainConvert(b, "float") : floatSql(b);
        if (op == u'/') return Frag(call("tsql_div", {x, y}), SqlType::floating());
        if (op == u'%') return Frag(call("tsql_mod", {x, y}), SqlType::floating());
        return Frag(u'(' + x + sqlOp + y + u')', SqlType::floating());
    }
    // Exact arithmetic works on scaled integers, so a non-exact side is first brought to an exact
    // form.
    if (!bitwise && (ta.kind == SqlType::Exact || tb.kind == SqlType::Exact)) {
        const bool scaled = op == u'*' || op == u'/';
        // For * and / a non-exact side takes scale 6; for + - % it takes the exact side's scale,
        // so a float added to decimal(10,2) gets scale 2.
        const SqlType likeA = scaled ? SqlType::exact(Decimal::kMaxScale, 6) : tb;
        const SqlType likeB = scaled ? SqlType::exact(Decimal::kMaxScale, 6) : ta;
        // money with a whole number stays money
        const bool money = ta.money || tb.money;
        // Without money, written whole numbers count as decimal(digits,0): 1.00 / 3 divides
        // decimal(3,2) by decimal(1,0).
        const Frag x = ta.kind == SqlType::Exact ? a : money ? asExact(a, likeA) : withLiteralPrecision(asExact(a, likeA));
        const Frag y = tb.kind == SqlType::Exact ? b : money ? asExact(b, likeB) : withLiteralPrecision(asExact(b, likeB));
        // A NULL side borrows the other side's type so that the result type is worked out from two
        // exact types.
        const SqlType tx = x.type.kind == SqlType::Null ? y.type : x.type;
        const SqlType ty = y.type.kind == SqlType::Null ? x.type : y.type;
        if (op == u'*') {
            const SqlType t = multiplyType(tx, ty);
            // tsql_dmul gets the raw product's scale (the sum of both scales) and the result
            // scale: 1.5 * 2.25 multiplies units 15 * 225 = 3375 at scale 3, which is then brought
            // to multiplyType's scale.
            return Frag(call("tsql_dmul", {x.sql, y.sql, number(tx.exactScale() + ty.exactScale()), number(t.scale)}), t);
        }
        if (op == u'/') {
            const SqlType t = divideType(tx, ty);
            // tsql_ddiv gets each side with its scale and the result scale; the last argument is 0
            // for a money result and 1 otherwise.
            return Frag(call("tsql_ddiv", {x.sql, number(tx.exactScale()), y.sql, number(ty.exactScale()), number(t.scale),
                                           t.money ? QStringLiteral("0") : QStringLiteral("1")}), t);
        }
        // + - and % bring both sides to addType's scale so that plain integer operators apply: at
        // scale 2, 1.5 + 2.25 becomes (150 + 225).
        const SqlType t = addType(tx, ty);
        const QString l = exactSql(x, t.scale), r = exactSql(y, t.scale);
        if (op == u'%') return Frag(call("tsql_mod", {l, r}), t);
        return Frag(u'(' + l + sqlOp + r + u')', t);
    }
    // whole numbers, text that converts to them, and values typed at run time
    const bool ints = (ta.kind == SqlType::Int || ta.kind == SqlType::Text) && (tb.kind == SqlType::Int || tb.kind == SqlType::Text)
                   && (ta.kind == SqlType::Int || tb.kind == SqlType::Int);
    // Int with Int or with text qualifies; two texts never do, since one side must be Int.
    if (ints) {
        const QString x = ta.kind == SqlType::Text ? plainConvert(a, "int") : a.sql;
        const QString y = tb.kind == SqlType::Text ? plainConvert(b, "int") : b.sql;
        // Integer / and % go through tsql_div and tsql_mod rather than SQLite's operators.
        if (op == u'/') return Frag(call("tsql_div", {x, y}), SqlType::integer());
        if (op == u'%') return Frag(call("tsql_mod", {x, y}), SqlType::integer());
        return Frag(u'(' + x + sqlOp + y + u')', SqlType::integer());
    }
    if (op == u'+') {
        // tsql_add decides row by row as SQL Server's type precedence would
        const bool texts = textLike(ta) && textLike(tb);
        return Frag(call("tsql_add", {a.sql, b.sql}), texts ? SqlType::text() : SqlType::unknown());
    }
    // Remaining kinds meet at run time: / and % go through the tsql_ helpers and are typed
    // numeric; & and | are typed integer.
    if (op == u'/') return Frag(call("tsql_div", {a.sql, b.sql}), SqlType::numeric());
    if (op == u'%') return Frag(call("tsql_mod", {a.sql, b.sql}), SqlType::numeric());
    return Frag(u'(' + a.sql + sqlOp + b.sql + u')', bitwise ? SqlType::integer() : SqlType::numeric());
}

QStringList comparable(const QList<Frag> &operands)
{
    // A single pass finds what the operands share: any exact, any float, any number, any column,
    // and the largest exact scale.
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
        // A float anywhere puts every operand in double form; otherwise an exact anywhere scales
        // every non-date operand to the largest scale, so 1.5 against 2.25 compares 150 with 225.
        if (floating) out << floatSql(f);
        else if (exact && f.type.kind != SqlType::Date) out << exactSql(f, scale);
        // texts compare under the collation; a column brings its own, and SQLite takes
        // a column's collation from either side
        else if (i == 0 && !number && !column) out << f.sql + kCollate;
        else out << f.sql;
    }
    return out;
}

Frag comparison(const Frag &a, const QString &op, const Frag &b)
{
    // Both sides get the shared form; the comparison is typed as an integer truth value.
    const QStringList sides = comparable({a, b});
    return Frag(u'(' + sides[0] + u' ' + op + u' ' + sides[1] + u')', SqlType::integer());
}

} // namespace tsql

namespace tsql {

namespace {

// One row of the function table: the T-SQL name, the SQLite function, the argument range and the
// result kind.
struct FunctionEntry {
    const char *name;     // T-SQL name, upper case
    const char *sqlite;   // function the translation calls
    int minArgs;
    int maxArgs;          // -1: any number
    SqlType::Kind type;   // Unknown: worked out from the arguments
    // Set for COUNT, SUM, AVG, MIN and MAX; only these accept DISTINCT and mark their Frag
    // aggregate.
    bool aggregate = false;
};

// Searched in order by functionCall; each name appears once. Rows of Unknown type get their result
// type from their first argument in typedCall.
const FunctionEntry kFunctions[] = {
    {"ISNULL", "ifnull", 2, 2, SqlType::Unknown},
    {"COALESCE", "coalesce", 2, -1, SqlType::Unknown},
    {"NULLIF", "nullif", 2, 2, SqlType::Unknown},
    {"LEN", "tsql_len", 1, 1, SqlType::Int},
    {"LEFT", "tsql_left", 2, 2, SqlType::Text},
    {"RIGHT", "tsql_right", 2, 2, SqlType::Text},
    {"SUBSTRING", "tsql_substring", 3, 3, SqlType::Text},
    {"CHARINDEX", "tsql_charindex", 2, 3, SqlType::Int},
    {"UPPER", "tsql_upper", 1, 1, SqlType::Text},
    {"LOWER", "tsql_lower", 1, 1, SqlType::Text},
    {"LTRIM", "tsql_ltrim", 1, 1, SqlType::Text},
    {"RTRIM", "tsql_rtrim", 1, 1, SqlType::Text},
    {"REPLACE", "tsql_replace", 3, 3, SqlType::Text},
    {"REPLICATE", "tsql_replicate", 2, 2, SqlType::Text},
    {"SPACE", "tsql_space", 1, 1, SqlType::Text},
    {"GETDATE", "tsql_getdate", 0, 0, SqlType::Date},
    {"YEAR", "tsql_year", 1, 1, SqlType::Int},
    {"MONTH", "tsql_month", 1, 1, SqlType::Int},
    {"DAY", "tsql_day", 1, 1, SqlType::Int},
    {"ROUND", "tsql_round", 2, 3, SqlType::Unknown},
    {"ABS", "tsql_abs", 1, 1, SqlType::Unknown},
    {"CEILING", "tsql_ceiling", 1, 1, SqlType::Unknown},
    {"FLOOR", "tsql_floor", 1, 1, SqlType::Unknown},
    {"COUNT", "count", 1, 1, SqlType::Int, true},
    {"SUM", "sum", 1, 1, SqlType::Unknown, true},
    {"AVG", "tsql_avg", 1, 1, SqlType::Unknown, true},
    {"MIN", "min", 1, 1, SqlType::Unknown, true},
    {"MAX", "max", 1, 1, SqlType::Unknown, true},
};

// A number function's type over a plain argument: whole numbers and floats keep theirs.
SqlType numberResult(const SqlType &arg)
{
    // Int and Float keep their type; every other kind, text included, gives the run-time numeric
    // type.
    return arg.kind == SqlType::Int || arg.kind == SqlType::Float ? arg : SqlType::numeric();
}

QString sqlList(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

Frag typedCall(const FunctionEntry &entry, const QList<Frag> &args, const QString &distinct)
{
    const QString name = QLatin1String(entry.name);
    // The default translation: every argument in plain form (exact values as decimal text), the
    // DISTINCT prefix if any, and a fixed result type.
    const auto plainCall = [&](const SqlType &type) {
        QStringList sql;
        for (const Frag &a : args) sql << naturalSql(a);
        return Frag(QLatin1String(entry.sqlite) + u'(' + distinct + sqlList(sql) + u')', type);
    };
    // Only GETDATE takes no arguments; its default type is not exact, so it passes every branch
    // down to the final plainCall.
    const SqlType first = args.isEmpty() ? SqlType() : args[0].type;
    const bool exact = first.kind == SqlType::Exact;
    const QString x = args.isEmpty() ? QString() : args[0].sql;
    const QString scale = QString::number(first.scale);
    if (name == QLatin1String("ISNULL")) {
        // the result has the first argument's type: the replacement converts to it
        const SqlType type = first.kind == SqlType::Null ? args[1].type : first;
        return Frag(QStringLiteral("ifnull(%1, %2)").arg(convertedSql(args[0], type), convertedSql(args[1], type)), type);
    }
    if (name == QLatin1String("COALESCE")) {
        QList<SqlType> types;
        for (const Frag &a : args) types << a.type;
        // unifiedType picks one type for all arguments and each argument converts to it, so
        // decimal and int arguments reach coalesce in the same scaled units.
        const SqlType type = unifiedType(types);
        QStringList sql;
        for (const Frag &a : args) sql << convertedSql(a, type);
        return Frag(QStringLiteral("coalesce(") + sqlList(sql) + u')', type);
    }
    if (name == QLatin1String("NULLIF")) {
        // compared as '=' compares: exactly, or under the collation (trailing blanks, case)
        const QStringList sides = comparable(args);
        SqlType type = first;
        // If either side is exact the result is exact at the larger scale, the same scale
        // comparable gave both sides.
        if (exact || args[1].type.kind == SqlType::Exact)
            type = SqlType::exact(Decimal::kMaxScale, std::max(first.exactScale(), args[1].type.exactScale()));
        return Frag(QStringLiteral("nullif(%1, %2)").arg(sides[0], sides[1]), type);
    }
    // Exact ROUND keeps the scaled integer and its type; tsql_dround gets the scale, the places,
    // and the third argument or NULL.
    if (exact && name == QLatin1String("ROUND"))
        return Frag(QStringLiteral("tsql_dround(%1, %2, %3, %4)")
                        .arg(x, scale, naturalSql(args[1]), args.size() > 2 ? naturalSql(args[2]) : QStringLiteral("NULL")),
                    first);
    // abs of a scaled integer is the scaled absolute value, so the type is unchanged.
    if (exact && name == QLatin1String("ABS")) return Frag(QStringLiteral("abs(%1)").arg(x), first);
    // Builds tsql_dceiling or tsql_dfloor; the result keeps the argument's precision at scale 0.
    if (exact && (name == QLatin1String("CEILING") || name == QLatin1String("FLOOR")))
        return Frag(QStringLiteral("tsql_d%1(%2, %3)").arg(name.toLower(), x, scale), SqlType::exact(first.precision, 0));
    if (name == QLatin1String("SUM")) {
        // SQLite's sum adds the scaled integers directly since they share one scale; money stays
        // money and decimal widens to the maximum precision.
        if (exact) return Frag(QStringLiteral("sum(") + distinct + x + u')', first.money ? first : SqlType::exact(Decimal::kMaxScale, first.scale));
        return plainCall(numberResult(first));
    }
    if (name == QLatin1String("AVG")) {
        if (!exact) return plainCall(numberResult(first));
        // money averages to money, rounded; decimal to at least 6 places, cut
        const int out = first.money ? first.scale : std::max(first.scale, 6);
        // tsql_davg gets the input scale, the output scale and a flag that is 0 for money and 1
        // otherwise; decimal(10,2) averages at scale 6.
        return Frag(QStringLiteral("tsql_davg(%1%2, %3, %4, %5)").arg(distinct, x, scale, QString::number(out), first.money ? QStringLiteral("0") : QStringLiteral("1")),
                    first.money ? first : SqlType::exact(Decimal::kMaxScale, out));
    }
    // MIN and MAX work on the raw SQL, so an exact argument's scaled integers, all at one scale,
    // order as its values and keep the argument's type.
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
        return Frag(QLatin1String(entry.sqlite) + u'(' + distinct + x + u')', first);
    // Functions of Unknown type follow their first argument; the others use the table's kind.
    if (entry.type == SqlType::Unknown) return plainCall(numberResult(first));
    return plainCall(SqlType{entry.type});
}

} // namespace

std::optional<Frag> functionCall(const QString &upperName, const QList<Frag> &args, bool distinct)
{
    for (const FunctionEntry &entry : kFunctions) {
        if (upperName != QLatin1String(entry.name)) continue;
        // A negative maxArgs means no upper bound, as for COALESCE.
        if (args.size() < entry.minArgs || (entry.maxArgs >= 0 && args.size() > entry.maxArgs))
            throw Error(QStringLiteral("wrong number of arguments to %1").arg(upperName));
        if (distinct && !entry.aggregate) throw Error(QStringLiteral("DISTINCT in %1").arg(upperName));
        // DISTINCT reaches the SQL as a prefix of the argument list.
        Frag f = typedCall(entry, args, distinct ? QStringLiteral("DISTINCT ") : QString());
        f.aggregate = entry.aggregate;
        // A call is aggregate if it is one or wraps one, so ROUND(SUM(x), 2) counts as aggregate.
        for (const Frag &a : args) f.aggregate = f.aggregate || a.aggregate;
        return f;
    }
    // Names not in the table give nothing rather than an error, so the caller can try other kinds
    // of call.
    return std::nullopt;
}

} // namespace tsql
