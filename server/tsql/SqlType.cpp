/*
 * Implements the translator's typing rules: reading a column's declared type, and SQL Server's
 * precision and scale arithmetic for +, *, / and for unifying branches, with capped squeezing
 * every result into 18 digits. Integers count as decimal(10,0) through exactPrecision and
 * exactScale, and money wins whenever only money and integers meet. Catalog stores columns under
 * upper-cased table names, so lookups ignore case.
 */
#include "SqlType.h"

#include "Database.h"

#include <QRegularExpression>
#include <algorithm>

namespace tsql {

namespace {

constexpr int kMaxPrecision = 18;   // digits that a 64-bit integer always holds

// SQL Server's rule for a result wider than its maximum, with our 18 in place of its 38:
// the integral digits are kept, the scale gives way down to 6.
SqlType capped(int precision, int scale)
{
    if (precision <= kMaxPrecision) return SqlType::exact(precision, scale);
    const int integral = precision - scale;
    // capped(20,10) has 10 integral digits, below 12, so the scale becomes min(10, 8) = 8, giving
    // (18,8). capped(25,10) has 15 integral digits, so the scale drops to 6, giving (18,6).
    if (integral < kMaxPrecision - 6) scale = std::min(scale, kMaxPrecision - integral);
    else if (scale > 6) scale = 6;
    return SqlType::exact(kMaxPrecision, scale);
}

bool moneyOrInt(const SqlType &t) { return t.money || t.kind == SqlType::Int; }

} // namespace

SqlType typeOfDeclaration(const QString &declaration)
{
    // An exact declaration, such as money or decimal with precision, is settled before the
    // substring tests below. Those tests follow SQLite's affinity substrings, taken in order, so
    // the first match decides.
    if (const server::ExactDeclaration exact = server::exactDeclaration(declaration); exact.isExact()) {
        SqlType t = SqlType::exact(exact.precision, exact.scale);
        t.money = exact.money;
        return t;
    }
    const QString d = declaration.trimmed().toLower();
    if (d.contains(QLatin1String("int")) || d == QLatin1String("bit") || d.contains(QLatin1String("bool")))
        return SqlType::integer();
    if (d.contains(QLatin1String("real")) || d.contains(QLatin1String("floa")) || d.contains(QLatin1String("doub")))
        return SqlType::floating();
    if (d.contains(QLatin1String("date")) || d.contains(QLatin1String("time"))) return SqlType::date();
    if (d.contains(QLatin1String("char")) || d.contains(QLatin1String("text")) || d.contains(QLatin1String("clob"))) {
        // A length in parentheses is taken as written: varchar(20) gives 20, while varchar(max) or
        // a bare text gives -1.
        static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch m = length.match(d);
        return SqlType::text(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return SqlType::unknown();
}

SqlType addType(const SqlType &a, const SqlType &b)
{
    if (a.kind == SqlType::Int && b.kind == SqlType::Int) return SqlType::integer();
    if (moneyOrInt(a) && moneyOrInt(b)) return SqlType::moneyType();
    // Int counts as (10,0). decimal(10,2) + int gives a scale of 2 and max(8,10) = 10 integral
    // digits, so capped(13,2) is decimal(13,2).
    const int scale = std::max(a.exactScale(), b.exactScale());
    const int integral = std::max(a.exactPrecision() - a.exactScale(), b.exactPrecision() - b.exactScale());
    return capped(integral + scale + 1, scale);
}

SqlType multiplyType(const SqlType &a, const SqlType &b)
{
    if (a.kind == SqlType::Int && b.kind == SqlType::Int) return SqlType::integer();
    if ((a.money && moneyOrInt(b)) || (b.money && moneyOrInt(a))) return SqlType::moneyType();
    // decimal(10,2) * decimal(10,2) gives capped(21,4). Its 17 integral digits leave the scale of
    // 4 at or below 6, so the result is (18,4).
    return capped(a.exactPrecision() + b.exactPrecision() + 1, a.exactScale() + b.exactScale());
}

SqlType divideType(const SqlType &a, const SqlType &b)
{
    if (a.kind == SqlType::Int && b.kind == SqlType::Int) return SqlType::integer();
    if ((a.money && moneyOrInt(b)) || (b.money && moneyOrInt(a))) return SqlType::moneyType();
    // decimal(10,2) / int gives scale max(6, 2+10+1) = 13 and precision 8+0+13 = 21. capped keeps
    // the 8 integral digits and cuts the scale to 10, giving (18,10).
    const int scale = std::max(6, a.exactScale() + b.exactPrecision() + 1);
    return capped(a.exactPrecision() - a.exactScale() + b.exactScale() + scale, scale);
}

SqlType unifiedType(const QList<SqlType> &types)
{
    SqlType::Kind kind = SqlType::Null;
    bool unknown = false;
    for (const SqlType &t : types) {
        if (t.kind == SqlType::Unknown) unknown = true;
        else kind = std::max(kind, t.kind);
    }
    // Kinds compare in enum order, so the highest present wins. Only NULLs give null; only
    // unknowns, or unknowns with NULLs, give unknown.
    if (kind == SqlType::Null) return unknown ? SqlType::unknown() : SqlType::null();
    // text and whole numbers mixed with a value typed only at run time stay untyped;
    // an exact, float or date type converts that value
    if (unknown && kind < SqlType::Exact) return SqlType::unknown();
    if (kind == SqlType::Text) {
        int length = 0;
        for (const SqlType &t : types)
            if (t.kind == SqlType::Text) length = (t.length < 0 || length < 0) ? -1 : std::max(length, t.length);
        return SqlType::text(length);
    }
    if (kind != SqlType::Exact) return SqlType{kind};
    int scale = 0, integral = 0;
    bool money = true;
    for (const SqlType &t : types) {
        // Only exact and int branches shape the result. Money survives only if every such branch
        // is money or int, and kind Exact guarantees at least one exact branch.
        if (t.kind != SqlType::Exact && t.kind != SqlType::Int) continue;
        scale = std::max(scale, t.exactScale());
        integral = std::max(integral, t.exactPrecision() - t.exactScale());
        money = money && moneyOrInt(t);
    }
    if (money) return SqlType::moneyType();
    return capped(integral + scale, scale);
}

void Catalog::add(const QString &table, Column column)
{
    m_tables[table.toUpper()].append(std::move(column));
}

const QList<Catalog::Column> *Catalog::columns(const QString &table) const
{
    const auto it = m_tables.constFind(table.toUpper());
    // nullptr for a table the catalog has never seen.
    return it == m_tables.constEnd() ? nullptr : &*it;
}

const Catalog &Catalog::empty()
{
    static const Catalog catalog;
    return catalog;
}

} // namespace tsql
