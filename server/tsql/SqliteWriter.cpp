/*
 * Gives the batch writer the SQLite spelling of each construct through one stateless
 * SqliteDialect, whose overrides mostly hand typed fragments to the converters of
 * SqliteExpressions.h. Exact values travel as integers in units of 10^-scale, so exact literals
 * are written as their units and CASE tests meet an exact base at its scale. Texts either pass as
 * plain values or pick up kCollate. The catalogue lookups read sqlite_master, with its rowid as
 * the object id, and sqliteDialect hands every caller the same instance.
 */
#include "SqliteWriter.h"

#include "SqliteExpressions.h"
#include "TokenCursor.h"
#include "TranslatedStatement.h"

namespace tsql {

namespace {

class SqliteDialect : public WriterDialect {
public:
    bool isEngineStatement(const QString &upperWord) const override
    {
        // The comparison is case-sensitive, so the caller must pass the word already in upper
        // case.
        for (const char *word : {"ATTACH", "DETACH", "PRAGMA", "VACUUM", "REINDEX", "ANALYZE"})
            if (upperWord == QLatin1String(word)) return true;
        return false;
    }

    // The engine's own tables stay behind sysobjects.
    bool isEngineTable(const QString &table) const override
    {
        // Any case of the prefix counts, so SQLITE_MASTER is caught too.
        return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
    }

    QString name(const QString &name) const override { return quoteName(name); }
    // exact literals as their units
    QString number(const syntax::Expr &e) const override
    {
        // An exact literal such as 12.50 at scale 2 is written as 1250, the units form exact
        // expressions take in the SQLite text; other numbers keep their text as written.
        return e.typed.type.kind == SqlType::Exact ? QString::number(e.typed.units) : e.text;
    }
    QString rowcount() const override { return QLatin1String(kRowcountParameter); }

    QString converted(const Frag &f, const SqlType &to) const override { return convertedSql(f, to); }
    QString natural(const Frag &f) const override { return naturalSql(f); }
    QString listed(const Frag &f) const override { return tsql::listed(f); }
    QString conditionValue(const QString &condition) const override { return condition; }
    QStringList comparable(const QList<Frag> &operands) const override { return tsql::comparable(operands); }
    // A text base carries kCollate so that every WHEN test compares under the server's collation;
    // numbers need none.
    QString caseBase(const Frag &base) const override { return base.type.isNumber() ? base.sql : base.sql + kCollate; }
    QString caseTest(const Frag &base, const Frag &test) const override
    {
        // Each test is scaled to the base's scale, not its own: against a base of scale 2, the
        // test 3 becomes 300.
        return base.type.kind == SqlType::Exact ? exactSql(test, base.type.scale) : test.sql;
    }
    QString arithmetic(const Frag &a, const syntax::Arithmetic &step, const Frag &b) const override
    {
        return arithmeticSql(a, step, b);
    }
    QString call(const QString &upperName, const QList<Frag> &args, bool distinct, const Typed &result) const override
    {
        return callSql(upperName, args, distinct, result);
    }
    QString cast(const Frag &f, const syntax::DataType &to, const QString &style) const override
    {
        return castSql(f, to, style);
    }
    // LIKE is the T-SQL one Functions.cpp registers
    QString like(const Frag &value, const Frag &pattern, const QString &escapeSql, bool negated) const override
    {
        // Both sides go as plain values, so an exact operand appears as its digits rather than its
        // units; the parentheses keep NOT, LIKE and ESCAPE one operand wherever the result is
        // placed.
        QString out = u'(' + naturalSql(value) + (negated ? QStringLiteral(" NOT") : QString())
                      + QStringLiteral(" LIKE ") + naturalSql(pattern);
        if (!escapeSql.isEmpty()) out += QStringLiteral(" ESCAPE ") + escapeSql;
        return out + u')';
    }
    QString datePart(const QString &function, const QString &part, const QList<Frag> &args) const override
    {
        // DATEADD with part day becomes tsql_dateadd('day', ...), the part quoted as the first
        // argument.
        QString out = QStringLiteral("tsql_%1('%2'").arg(function.toLower(), part);
        for (const Frag &a : args) out += QStringLiteral(", ") + naturalSql(a);
        return out + u')';
    }
    QString dbo(const QString &name, const QList<Frag> &args) const override
    {
        QString out = QStringLiteral("tsql_dbo(") + quoteString(name);
        for (const Frag &a : args) out += QStringLiteral(", ") + naturalSql(a);
        return out + u')';
    }
    QString dboArguments(const QList<Frag> &) const override { return {}; }
    QString dboValue(int) const override { return {}; }

    // numbers, positions among them, need no collation; columns bring their own, so that an
    // index on the column gives the order
    QString orderTerm(const Frag &f) const override { return tsql::listed(f); }
    // SQLite sorts nulls first too
    QString direction(bool descending) const override { return descending ? QStringLiteral(" DESC") : QString(); }
    // texts group by their keys: equal under the collation, sorted byte-wise
    QString groupTerm(const Frag &f) const override
    {
        return f.type.isNumber() ? f.sql : QStringLiteral("tsql_key(") + f.sql + u')';
    }
    QString groupedText(const QString &sql) const override { return sql; }
    // computed texts in the list keep the collation
    QString selectDistinct(const QList<Frag> &, const QStringList &) const override { return QStringLiteral("SELECT DISTINCT "); }
    bool ordersTextsByKey() const override { return false; }
    QString derivedName() const override { return {}; }
    // the collation of the left side holds for the whole IN
    QString comparableList(const QString &list, const Frag &, const SqlType &) const override { return list; }

    // The catalogue as SQL Server's sysobjects shows it: U user table, V view.
    QString sysobjects() const override
    {
        // Maps table to U, view to V, trigger to TR and anything else to K, in both xtype and
        // type, and leaves out names beginning sqlite_; the collated name makes comparisons with
        // it follow the server's rules.
        return QStringLiteral("(SELECT rowid AS id, name") + kCollate
               + QStringLiteral(" AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' "
                                "WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' "
                                "WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type FROM sqlite_master "
                                "WHERE substr(name, 1, 7) <> 'sqlite_')");
    }
    QString objectId(const QString &nameSql) const override
    {
        // Only tables and views match, by a case-blind name; no match gives NULL, as an empty
        // scalar subquery does.
        return QStringLiteral(
                   "(SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname(")
               + nameSql + QStringLiteral(") COLLATE NOCASE)");
    }
    QString objectProperty(const QString &idSql, bool view) const override
    {
        // An id with no row in sqlite_master gives NULL rather than 0.
        const QString test = view ? QStringLiteral("type = 'view'")
                                  : QStringLiteral("type = 'table' AND substr(name, 1, 7) <> 'sqlite_'");
        return QStringLiteral("(SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = %2)")
            .arg(test, idSql);
    }
    QString singleValue(const QString &column, const QString &query) const override
    {
        return QStringLiteral("(SELECT tsql_single(%1) FROM (%2))").arg(column, query);
    }
};

} // namespace

const WriterDialect &sqliteDialect()
{
    // A function-local static: built once on the first call, even when threads race to it, and
    // shared by every caller.
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace tsql
