#include "SqliteWriter.h"

#include "FunctionSignatures.h"
#include "SqliteExpressions.h"
#include "TokenCursor.h"

namespace tsql {

using syntax::Arithmetic;
using syntax::Assignment;
using syntax::Batch;
using syntax::Core;
using syntax::Expr;
using syntax::ExprPtr;
using syntax::Item;
using syntax::OrderTerm;
using syntax::Query;
using syntax::TableRef;

namespace {

class SqliteDialect : public Dialect {
public:
    bool isEngineStatement(const QString &upperWord) const override
    {
        for (const char *word : {"ATTACH", "DETACH", "PRAGMA", "VACUUM", "REINDEX", "ANALYZE"})
            if (upperWord == QLatin1String(word)) return true;
        return false;
    }

    // The engine's own tables stay behind sysobjects.
    bool isEngineTable(const QString &table) const override { return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); }
};

// The value stored into a column of `type`: exact columns take units at their scale,
// an exact value going elsewhere becomes what that column holds.
QString assigned(const Frag &value, const SqlType &type)
{
    if (type.kind == SqlType::Exact || value.type.kind == SqlType::Exact) return convertedSql(value, type);
    return value.sql;
}

QString joined(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

class Writer {
public:
    explicit Writer(const RowFilters &rowFilters) : m_rowFilters(rowFilters) {}

    std::vector<Statement> statements(const Batch &batch)
    {
        std::vector<Statement> out;
        out.reserve(batch.size());
        for (const syntax::Statement &s : batch) out.push_back(statement(s));
        return out;
    }

private:
    const RowFilters &m_rowFilters;

    static Statement withSql(Statement::Kind kind, const QString &sql)
    {
        Statement s(kind);
        s.sql = sql.toUtf8();
        return s;
    }

    Statement statement(const syntax::Statement &s)
    {
        switch (s.kind) {
        case syntax::Statement::Select: {
            Statement out = withSql(Statement::Query, query(*s.query));
            out.answer = s.answer;
            if (s.query->typed)
                for (const Catalog::Column &c : s.query->columns) out.columns << c.type;
            return out;
        }
        case syntax::Statement::Insert: return withSql(Statement::Change, insert(s));
        case syntax::Statement::Update: {
            QStringList sets;
            for (const Assignment &a : s.sets) sets << quoteName(a.column) + QStringLiteral(" = ") + assigned(expr(*a.value), a.columnType);
            QString sql = QStringLiteral("UPDATE ") + quoteName(s.table) + QStringLiteral(" SET ") + joined(sets);
            if (s.condition) sql += QStringLiteral(" WHERE ") + expr(*s.condition).sql;
            return withSql(Statement::Change, sql);
        }
        case syntax::Statement::Delete: {
            QString sql = QStringLiteral("DELETE FROM ") + quoteName(s.table);
            if (s.condition) sql += QStringLiteral(" WHERE ") + expr(*s.condition).sql;
            return withSql(Statement::Change, sql);
        }
        case syntax::Statement::If: {
            Statement out =
                withSql(Statement::If, QStringLiteral("SELECT CASE WHEN ") + expr(*s.condition).sql + QStringLiteral(" THEN 1 ELSE 0 END"));
            out.body = statements(s.body);
            out.otherwise = statements(s.otherwise);
            return out;
        }
        case syntax::Statement::Block: {
            Statement out(Statement::Block);
            out.body = statements(s.body);
            return out;
        }
        case syntax::Statement::NoCount: return Statement(Statement::NoOp);
        case syntax::Statement::Exec: {
            Statement out(Statement::Exec);
            out.procedure = s.procedure;
            out.args = s.args;
            return out;
        }
        }
        return {};
    }

    QString insert(const syntax::Statement &s)
    {
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(s.table);
        if (!s.columns.isEmpty()) {
            QStringList columns;
            for (const QString &c : s.columns) columns << quoteName(c);
            sql += QStringLiteral(" (") + joined(columns) + u')';
        }
        const auto typeAt = [&s](size_t i) { return qsizetype(i) < s.targets.size() ? s.targets[qsizetype(i)] : SqlType::unknown(); };
        if (s.defaultValues) return sql + QStringLiteral(" DEFAULT VALUES");
        if (s.query) return sql + u' ' + query(*s.query, s.targets);
        QStringList rows;
        for (const std::vector<ExprPtr> &row : s.rows) {
            QStringList values;
            for (size_t i = 0; i < row.size(); ++i) values << assigned(expr(*row[i]), typeAt(i));
            rows << u'(' + joined(values) + u')';
        }
        return sql + QStringLiteral(" VALUES ") + joined(rows);
    }

    // ----- queries -----

    // `targets`: the types the columns must take (INSERT ... SELECT, IN); otherwise a
    // union's members take the type that holds all of them.
    QString query(const Query &q, const QList<SqlType> &targets = {})
    {
        const QList<SqlType> &types = targets.isEmpty() ? q.unionTypes : targets;
        QString order;
        if (!q.order.empty()) {
            QStringList terms;
            for (const OrderTerm &term : q.order) {
                // numbers, positions among them, need no collation; columns bring their own,
                // so that an index on the column gives the order
                QString sql = listed(expr(*term.expr));
                if (term.descending) sql += QStringLiteral(" DESC");
                terms << sql;
            }
            order = QStringLiteral(" ORDER BY ") + joined(terms);
        }
        if (q.cores.size() == 1) {
            QString sql = core(q.cores[0], types) + order;
            if (!q.cores[0].top.isEmpty()) sql += QStringLiteral(" LIMIT ") + q.cores[0].top;
            return sql;
        }
        QString sql;
        for (size_t i = 0; i < q.cores.size(); ++i) {
            if (i > 0) sql += setOperator(q.ops[qsizetype(i) - 1]);
            const QString member = core(q.cores[i], types);
            sql += q.cores[i].top.isEmpty() ? member : QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(member, q.cores[i].top);
        }
        return sql + order;
    }

    static QString setOperator(Query::SetOp op)
    {
        switch (op) {
        case Query::Union: return QStringLiteral(" UNION ");
        case Query::UnionAll: return QStringLiteral(" UNION ALL ");
        case Query::Except: return QStringLiteral(" EXCEPT ");
        case Query::Intersect: return QStringLiteral(" INTERSECT ");
        }
        return {};
    }

    QString core(const Core &c, const QList<SqlType> &targets)
    {
        if (c.parenthesised) return QStringLiteral("SELECT * FROM (") + query(*c.parenthesised) + u')';
        QStringList items;
        qsizetype column = 0;
        for (const Item &item : c.items) {
            if (item.star) {
                items << (item.starTable.isEmpty() ? QStringLiteral("*") : quoteName(item.starTable) + QStringLiteral(".*"));
                column += item.starColumns.size();
                continue;
            }
            const Frag f = expr(*item.expr);
            const bool converts = column < targets.size()
                               && (targets[column].kind == SqlType::Exact || f.type.kind == SqlType::Exact
                                   || (targets[column].kind == SqlType::Float && f.type.kind != SqlType::Float));
            const QString sql = converts ? convertedSql(f, targets[column]) : listed(f);
            ++column;
            if (!item.alias.isEmpty()) items << sql + QStringLiteral(" AS ") + quoteName(item.alias);
            else if (f.column && !converts) items << sql;
            else items << sql + QStringLiteral(" AS ") + quoteName(f.column ? f.name : QString());   // SQL Server leaves expressions unnamed
        }
        QString sql = c.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
        sql += joined(items);
        if (!c.from.empty()) sql += QStringLiteral(" FROM ") + from(c.from);
        if (c.where) sql += QStringLiteral(" WHERE ") + expr(*c.where).sql;
        if (!c.groupBy.empty()) {
            QStringList terms;
            for (const ExprPtr &term : c.groupBy) {
                // texts group by their keys: equal under the collation, sorted byte-wise
                const Frag f = expr(*term);
                terms << (f.type.isNumber() ? f.sql : QStringLiteral("tsql_key(") + f.sql + u')');
            }
            sql += QStringLiteral(" GROUP BY ") + joined(terms);
        }
        if (c.having) sql += QStringLiteral(" HAVING ") + expr(*c.having).sql;
        return sql;
    }

    QString from(const std::vector<TableRef> &tables)
    {
        QString sql;
        for (const TableRef &ref : tables) {
            switch (ref.join) {
            case TableRef::First: break;
            case TableRef::Comma: sql += QStringLiteral(", "); break;
            case TableRef::Inner: sql += QStringLiteral(" JOIN "); break;
            case TableRef::Left: sql += QStringLiteral(" LEFT JOIN "); break;
            case TableRef::Right: sql += QStringLiteral(" RIGHT JOIN "); break;
            case TableRef::Full: sql += QStringLiteral(" FULL JOIN "); break;
            case TableRef::Cross: sql += QStringLiteral(" CROSS JOIN "); break;
            }
            sql += tableRef(ref);
            if (ref.on) sql += QStringLiteral(" ON ") + expr(*ref.on).sql;
        }
        return sql;
    }

    QString tableRef(const TableRef &ref)
    {
        QString sql;
        QString alias = ref.alias;
        if (ref.derived) {
            sql = u'(' + query(*ref.derived) + u')';
        } else if (ref.sysobjects) {
            // The catalogue as SQL Server's sysobjects shows it: U user table, V view.
            sql = QStringLiteral("(SELECT rowid AS id, name") + kCollate + QStringLiteral(
                " AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' "
                "WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' "
                "WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type FROM sqlite_master "
                "WHERE substr(name, 1, 7) <> 'sqlite_')");
            if (alias.isEmpty()) alias = QStringLiteral("sysobjects");
        } else if (const auto filter = m_rowFilters.constFind(ref.table.toUpper()); filter != m_rowFilters.constEnd()) {
            sql = QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(quoteName(ref.table), *filter);
            if (alias.isEmpty()) alias = ref.table;   // the text names its rows by the table's name still
        } else {
            sql = quoteName(ref.table);
        }
        return alias.isEmpty() ? sql : sql + u' ' + quoteName(alias);
    }

    // ----- expressions -----

    QList<Frag> exprs(const std::vector<ExprPtr> &args, size_t from = 0)
    {
        QList<Frag> out;
        out.reserve(qsizetype(args.size() - std::min(from, args.size())));
        for (size_t i = from; i < args.size(); ++i) out << expr(*args[i]);
        return out;
    }

    Frag expr(const Expr &e) { return Frag(sql(e), e.typed); }

    QString sql(const Expr &e)
    {
        const QString notText = e.negated ? QStringLiteral(" NOT") : QString();
        switch (e.kind) {
        case Expr::Number: return e.typed.type.kind == SqlType::Exact ? QString::number(e.typed.units) : e.text;
        case Expr::String: return quoteString(e.text);
        case Expr::Null: return QStringLiteral("NULL");
        case Expr::Rowcount: return QLatin1String(kRowcountParameter);
        case Expr::Column: return e.qualified ? quoteName(e.table) + u'.' + quoteName(e.text) : quoteName(e.text);
        case Expr::Parens: return u'(' + sql(*e.args[0]) + u')';
        case Expr::Negate: return QStringLiteral("(-") + sql(*e.args[0]) + u')';
        case Expr::BitNot: return QStringLiteral("(~") + sql(*e.args[0]) + u')';
        case Expr::Chain: {
            Frag value = expr(*e.args[0]);
            for (size_t i = 0; i < e.steps.size(); ++i) {
                const Arithmetic &step = e.steps[i];
                value = Frag(arithmeticSql(value, step, expr(*e.args[i + 1])), step.result);
            }
            return value.sql;
        }
        case Expr::And:
        case Expr::Or: {
            // one list joined once: the text grows in step with the chain
            const QString joiner = e.kind == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            QString out = u'(' + sql(*e.args[0]);
            for (size_t i = 1; i < e.args.size(); ++i) out += joiner + sql(*e.args[i]);
            return out + u')';
        }
        case Expr::Not: return QStringLiteral("(NOT ") + sql(*e.args[0]) + u')';
        case Expr::Compare: {
            const QStringList sides = comparable(exprs(e.args));
            return u'(' + sides[0] + u' ' + e.text + u' ' + sides[1] + u')';
        }
        case Expr::Like: {
            QString out = u'(' + naturalSql(expr(*e.args[0])) + notText + QStringLiteral(" LIKE ") + naturalSql(expr(*e.args[1]));
            if (e.args.size() > 2) out += QStringLiteral(" ESCAPE ") + sql(*e.args[2]);
            return out + u')';
        }
        case Expr::InList: {
            QStringList sides = comparable(exprs(e.args));
            const QString left = sides.takeFirst();
            return u'(' + left + notText + QStringLiteral(" IN (") + joined(sides) + QStringLiteral("))");
        }
        case Expr::InQuery: return inQuery(e, notText);
        case Expr::Between: {
            const QStringList sides = comparable(exprs(e.args));
            return u'(' + sides[0] + notText + QStringLiteral(" BETWEEN ") + sides[1] + QStringLiteral(" AND ") + sides[2] + u')';
        }
        case Expr::IsNull:
            return u'(' + sql(*e.args[0]) + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        case Expr::Exists: return QStringLiteral("(EXISTS (") + query(*e.query) + QStringLiteral("))");
        case Expr::Subquery: {
            // more than one row is an error, as in SQL Server
            const Query &sub = *e.query;
            if (sub.singleRow || sub.columns.isEmpty() || sub.columns[0].name.isEmpty()) return u'(' + query(sub) + u')';
            return QStringLiteral("(SELECT tsql_single(%1) FROM (%2))").arg(quoteName(sub.columns[0].name), query(sub));
        }
        case Expr::Call: return callSql(e.text, exprs(e.args), e.distinct, e.typed);
        case Expr::CountStar: return QStringLiteral("count(*)");
        case Expr::DatePart: {
            QString out = QStringLiteral("tsql_%1('%2'").arg(e.text.toLower(), e.table);
            for (const ExprPtr &a : e.args) out += QStringLiteral(", ") + naturalSql(expr(*a));
            return out + u')';
        }
        case Expr::Dbo: {
            QString out = QStringLiteral("tsql_dbo(") + quoteString(e.text);
            for (const ExprPtr &a : e.args) out += QStringLiteral(", ") + naturalSql(expr(*a));
            return out + u')';
        }
        case Expr::ObjectId:
            return QStringLiteral("(SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname(")
                 + sql(*e.args[0]) + QStringLiteral(") COLLATE NOCASE)");
        case Expr::ObjectProperty: {
            const QString test = e.text == QLatin1String("IsView") ? QStringLiteral("type = 'view'")
                                                                   : QStringLiteral("type = 'table' AND substr(name, 1, 7) <> 'sqlite_'");
            return QStringLiteral("(SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = %2)").arg(test, sql(*e.args[0]));
        }
        case Expr::Case: return caseSql(e);
        case Expr::Cast: return castSql(expr(*e.args[0]), e.dataType, e.text);
        }
        return {};
    }

    QString inQuery(const Expr &e, const QString &notText)
    {
        const Frag left = expr(*e.args[0]);
        const Query &sub = *e.query;
        const SqlType subType = sub.columns.isEmpty() ? SqlType::unknown() : sub.columns[0].type;
        QString leftSql = comparable({left, Frag(QString(), subType)})[0];
        QString list;
        if (left.type.kind == SqlType::Exact && (subType.kind != SqlType::Exact || subType.scale < left.type.scale)) {
            // the subquery's values take the left side's type
            list = query(sub, {left.type});
            leftSql = left.sql;
        } else {
            list = query(sub);
        }
        return u'(' + leftSql + notText + QStringLiteral(" IN (") + list + QStringLiteral("))");
    }

    // The branches convert to the type of highest precedence; a text that does not
    // convert fails at run time, as in SQL Server.
    QString caseSql(const Expr &e)
    {
        QString out = QStringLiteral("(CASE");
        const Frag *base = nullptr;
        Frag baseFrag;
        if (e.hasBase) {
            baseFrag = expr(*e.args[0]);
            base = &baseFrag;
            out += u' ' + (base->type.isNumber() ? base->sql : base->sql + kCollate);
        }
        const SqlType &type = e.typed.type;
        const bool converts = type.kind == SqlType::Exact || type.kind == SqlType::Int || type.kind == SqlType::Float
                           || type.kind == SqlType::Numeric;
        const auto result = [&](const Expr &r) {
            const Frag f = expr(r);
            return converts ? convertedSql(f, type) : f.sql;
        };
        const size_t whens = e.args.size() - (e.hasBase ? 1 : 0) - (e.hasElse ? 1 : 0);
        for (size_t i = e.hasBase ? 1 : 0; i < whens + (e.hasBase ? 1 : 0); i += 2) {
            const Frag test = expr(*e.args[i]);
            out += QStringLiteral(" WHEN ") + (base && base->type.kind == SqlType::Exact ? exactSql(test, base->type.scale) : test.sql)
                 + QStringLiteral(" THEN ") + result(*e.args[i + 1]);
        }
        if (e.hasElse) out += QStringLiteral(" ELSE ") + result(*e.args.back());
        return out + QStringLiteral(" END)");
    }
};

} // namespace

const Dialect &sqliteDialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

std::vector<Statement> writeSqlite(const Batch &batch, const RowFilters &rowFilters)
{
    return Writer(rowFilters).statements(batch);
}

} // namespace tsql
