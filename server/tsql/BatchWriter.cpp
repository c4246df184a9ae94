/*
 * Turns a parsed T-SQL batch into statements for the target database, writing each statement's SQL
 * text through a WriterDialect that chooses names, conversions, sort keys and calls. writeBatch
 * makes one Writer per batch; statement dispatches on each statement's kind, query, core, from and
 * tableRef write queries, and expr and sql write expressions recursively, calling back into query
 * for subqueries. The Writer gathers per-statement state (tables read, dbo constant calls, dbo
 * list columns), which withSql hands to the Statement and resets. query saves and restores
 * per-query state (grouped texts, aggregate depth) around each nested query. A table with a row
 * filter is read through a filtered derived table.
 */
#include "BatchWriter.h"

#include "FunctionSignatures.h"
#include "TokenCursor.h"

#include <QSet>
#include <optional>
#include <utility>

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

QString joined(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

// A whole number standing alone in ORDER BY: the position of a select-list column.
int orderPosition(const Expr &e)
{
    if (e.kind != Expr::Number || e.typed.type.kind != SqlType::Int) return 0;
    bool ok = false;
    const int position = e.text.toInt(&ok);
    return ok ? position : 0;
}

// Writes the statements of one batch; its members hold state that is filled while one statement or
// query is written and then taken or restored, so one Writer must not write two batches at once.
class Writer {
public:
    // Keeps references only, so the dialect and the filters must outlive the Writer; writeBatch
    // uses it as a temporary within the call.
    Writer(const WriterDialect &dialect, const RowFilters &rowFilters) : d(dialect), m_rowFilters(rowFilters) {}

    // One output statement for each input statement, in order; If and Block bodies come back here
    // recursively.
    std::vector<Statement> statements(const Batch &batch)
    {
        std::vector<Statement> out;
        out.reserve(batch.size());
        for (const syntax::Statement &s : batch) out.push_back(statement(s));
        return out;
    }

private:
    const WriterDialect &d;
    const RowFilters &m_rowFilters;
    // The texts the query being written groups by, and whether an aggregate's argument
    // is being written (where they stand as they are).
    QSet<QString> m_groupedTexts;
    // Greater than zero while an aggregate's arguments are written; expr then leaves grouped texts
    // unreplaced.
    int m_aggregateDepth = 0;
    // The tables read by the statement being written.
    QStringList m_reads;
    // The next query is a statement's own, whose list may hold dbo. columns (DboColumn),
    // and those it holds.
    bool m_listsDbo = false;
    // Output column index and function name of each dbo. call in the list, for the server to
    // compute after the query runs.
    QList<DboColumn> m_dboColumns;
    // The dbo. functions over constants the server computes for the statement being written.
    QList<DboValue> m_dboValues;

    // The arguments are evaluated before this runs, so the SQL written for `sql` has already added
    // its tables to m_reads. Exchanging them out here starts the next statement with an empty list
    // of reads and dbo values.
    Statement withSql(Statement::Kind kind, const QString &sql, const QString &writes = {})
    {
        Statement s(kind);
        s.sql = sql.toUtf8();
        s.reads = std::exchange(m_reads, {});
        s.writes = writes;
        s.dboValues = std::exchange(m_dboValues, {});
        return s;
    }

    // The value stored into a column of `type`: exact columns take their scale, an exact
    // value going elsewhere becomes what that column holds.
    QString assigned(const Frag &value, const SqlType &type) const
    {
        // For example, an Int value going into an Exact column, or an Exact value going into a
        // Float column, goes through converted; an Int value into a Float column is written
        // unchanged.
        if (type.kind == SqlType::Exact || value.type.kind == SqlType::Exact) return d.converted(value, type);
        return value.sql;
    }

    Statement statement(const syntax::Statement &s)
    {
        switch (s.kind) {
        case syntax::Statement::Select: {
            // query consumes this flag on its first call. The statement's own list sees it, and
            // subqueries written inside it see it cleared.
            m_listsDbo = true;
            Statement out = withSql(Statement::Query, query(*s.query));
            // Taken only after query has written the list that fills m_dboColumns.
            out.dboColumns = std::exchange(m_dboColumns, {});
            out.answer = s.answer;
            if (s.query->typed)
                for (const Catalog::Column &c : s.query->columns) out.columns << c.type;
            return out;
        }
        // The reads of an INSERT ... SELECT come from that query's table references.
        case syntax::Statement::Insert: return withSql(Statement::Change, insert(s), s.table);
        case syntax::Statement::Update: {
            QStringList sets;
            for (const Assignment &a : s.sets)
                sets << d.name(a.column) + QStringLiteral(" = ") + assigned(expr(*a.value), a.columnType);
            QString sql = QStringLiteral("UPDATE ") + d.name(s.table) + QStringLiteral(" SET ") + joined(sets);
            if (s.condition) sql += QStringLiteral(" WHERE ") + expr(*s.condition).sql;
            m_reads << s.table;   // its values and condition read the row
            return withSql(Statement::Change, sql, s.table);
        }
        case syntax::Statement::Delete: {
            QString sql = QStringLiteral("DELETE FROM ") + d.name(s.table);
            if (s.condition) {
                sql += QStringLiteral(" WHERE ") + expr(*s.condition).sql;
                // A DELETE without WHERE records no read of its table.
                m_reads << s.table;
            }
            return withSql(Statement::Change, sql, s.table);
        }
        case syntax::Statement::If: {
            // The condition becomes a query that yields 1 or 0. withSql takes the condition's
            // reads before the body is written, so each body statement keeps its own reads.
            Statement out = withSql(Statement::If, QStringLiteral("SELECT CASE WHEN ") + expr(*s.condition).sql
                                                       + QStringLiteral(" THEN 1 ELSE 0 END"));
            out.body = statements(s.body);
            out.otherwise = statements(s.otherwise);
            return out;
        }
        case syntax::Statement::Block: {
            Statement out(Statement::Block);
            out.body = statements(s.body);
            return out;
        }
        // Nothing is sent to the database for this statement.
        case syntax::Statement::NoCount: return Statement(Statement::NoOp);
        // The procedure name and its arguments are passed on unwritten, for the caller to run.
        case syntax::Statement::Exec: {
            Statement out(Statement::Exec);
            out.procedure = s.procedure;
            out.args = s.args;
            return out;
        }
        }
        // Reached only for a kind that no case matches; it yields a default Statement.
        return {};
    }

    QString insert(const syntax::Statement &s)
    {
        QString sql = QStringLiteral("INSERT INTO ") + d.name(s.table);
        if (!s.columns.isEmpty()) {
            QStringList columns;
            for (const QString &c : s.columns) columns << d.name(c);
            sql += QStringLiteral(" (") + joined(columns) + u')';
        }
        // Past the end of the target types, a value's type is unknown, so only an Exact value is
        // converted there.
        const auto typeAt
            = [&s](size_t i) { return qsizetype(i) < s.targets.size() ? s.targets[qsizetype(i)] : SqlType::unknown(); };
        if (s.defaultValues) return sql + QStringLiteral(" DEFAULT VALUES");
        // The target types make the select list convert each column to the column it fills.
        if (s.query) return sql + u' ' + query(*s.query, s.targets);
        QStringList rows;
        for (const std::vector<ExprPtr> &row : s.rows) {
            QStringList values;
            // Each value is matched by position to the type of its target column.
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
        // The outer query's grouped texts and aggregate depth must not act inside this query; for
        // example, a subquery inside count(...) would otherwise keep the depth above zero. Both
        // are restored at the end.
        const QSet<QString> outerGroups = std::exchange(m_groupedTexts, {});
        const int outerDepth = std::exchange(m_aggregateDepth, 0);
        const QList<SqlType> &types = targets.isEmpty() ? q.unionTypes : targets;
        // Not restored at the end, so only the first query after a Select statement sees it set.
        const bool listsDbo = std::exchange(m_listsDbo, false);
        QString sql;
        if (q.cores.size() == 1) {
            const Core &c = q.cores[0];
            // For example, SELECT DISTINCT name ... ORDER BY name. The ORDER BY terms are written
            // first so they can lead DISTINCT's comparison. When any term is still a bare
            // position, the core gets neither the terms nor its value list.
            if (c.distinct && c.groupBy.empty() && d.ordersTextsByKey() && !q.order.empty()) {
                // the database wants the terms it sorts by first among those it tells rows apart by
                const QList<WrittenTerm> terms = orderTerms(q);
                QStringList leading;
                for (const WrittenTerm &t : terms) leading << t.sql;
                const bool positions = std::any_of(terms.begin(), terms.end(), [](const WrittenTerm &t) { return t.position; });
                sql = core(c, types, positions, listsDbo, positions ? QStringList() : leading) + orderBy(terms);
            } else {
                // ORDER BY sees what the core groups by
                sql = core(c, types, !q.order.empty(), listsDbo) + orderBy(orderTerms(q));
            }
            // TOP becomes LIMIT after the ORDER BY.
            if (!c.top.isEmpty()) sql += QStringLiteral(" LIMIT ") + c.top;
        } else {
            // When the union is keyed, every operator is written as UNION ALL and duplicates are
            // removed afterwards by distinctByKeys.
            const bool keyedUnion = unionByKeys(q);
            for (size_t i = 0; i < q.cores.size(); ++i) {
                if (i > 0) sql += keyedUnion ? setOperator(Query::UnionAll) : setOperator(q.ops[qsizetype(i) - 1]);
                const QString member = core(q.cores[i], types, false);
                // Cleared after each member so that one member's grouped texts do not rewrite the
                // next member or the union's ORDER BY.
                m_groupedTexts.clear();
                // A member's TOP limits that member alone, so the member is wrapped in a derived
                // table that carries its own LIMIT.
                const QString rows = q.cores[i].top.isEmpty()
                                         ? member
                                         : QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(member, q.cores[i].top)
                                               + d.derivedName();
                // each member's rows numbered by the member (distinctByKeys)
                sql += keyedUnion ? QStringLiteral("SELECT *, %1 FROM (%2) AS %3")
                                        .arg(QString::number(i), rows, d.name(QStringLiteral("m%1").arg(i)))
                                  : rows;
            }
            if (keyedUnion) sql = distinctByKeys(q, sql);
            sql = unionOrdered(q, sql);
        }
        m_groupedTexts = outerGroups;
        m_aggregateDepth = outerDepth;
        return sql;
    }

    // An ORDER BY term written: `position` when it is a position in the list as written.
    struct WrittenTerm {
        QString sql;
        bool descending;
        bool position;
    };

    // For a single-core query in a dialect that sorts texts by key, each term is replaced by the
    // list expression it names, so that the key can be applied. A term is marked as a position
    // only when it is a whole number that was not replaced; for example, ORDER BY 2 naming a
    // numeric column stays "2".
    QList<WrittenTerm> orderTerms(const Query &q)
    {
        QList<WrittenTerm> terms;
        for (const OrderTerm &term : q.order) {
            const Expr *listed = d.ordersTextsByKey() && q.cores.size() == 1 ? listedTerm(q.cores[0], *term.expr) : nullptr;
            terms.append({d.orderTerm(expr(listed ? *listed : *term.expr)), term.descending,
                          !listed && orderPosition(*term.expr) > 0});
        }
        return terms;
    }

    QString orderBy(const QList<WrittenTerm> &terms) const
    {
        // Empty for no terms, so callers can append the result whether or not there is an ORDER
        // BY.
        if (terms.isEmpty()) return {};
        QStringList out;
        for (const WrittenTerm &t : terms) out << t.sql + d.direction(t.descending);
        return QStringLiteral(" ORDER BY ") + joined(out);
    }

    // Where texts sort by a key of them, the list's expression that an ORDER BY term names:
    // a position of a text column (sorted by the column's key), or an alias (the database
    // takes an alias only standing alone, not inside the key).
    static const Expr *listedTerm(const Core &c, const Expr &term)
    {
        const int position = orderPosition(term);
        if (position > 0 && size_t(position) <= c.items.size()) {
            const Item &item = c.items[size_t(position - 1)];
            return !item.star && !item.expr->typed.type.isNumber() ? item.expr.get() : nullptr;
        }
        if (term.kind != Expr::Column || term.qualified) return nullptr;
        for (const Item &item : c.items)
            if (!item.star && item.alias.compare(term.text, Qt::CaseInsensitive) == 0) return item.expr.get();
        return nullptr;
    }

    // A union's ORDER BY names its columns; where the dialect cannot order a union by keys
    // of them, the union is ordered as a derived table.
    QString unionOrdered(const Query &q, const QString &members)
    {
        if (q.order.empty()) return members;
        // Without key ordering, the union's ORDER BY is appended directly to the members.
        if (!d.ordersTextsByKey()) return members + orderBy(orderTerms(q));
        QStringList terms;
        const QString table = d.name(QStringLiteral("u"));
        for (const OrderTerm &term : q.order) {
            const int position = orderPosition(*term.expr);
            Frag f = expr(*term.expr);
            // A position naming a named column becomes "u.<name>" with that column's type, so
            // orderTerm can apply the key. Any other term is written as its own expression.
            if (position > 0 && position <= q.columns.size() && !q.columns[position - 1].name.isEmpty()) {
                const Catalog::Column &c = q.columns[position - 1];
                f = Frag(table + u'.' + d.name(c.name), c.type);
            }
            terms << d.orderTerm(f) + d.direction(term.descending);
        }
        return QStringLiteral("SELECT * FROM (%1) AS %2 ORDER BY %3").arg(members, table, joined(terms));
    }

    // A UNION of texts, where the database would tell them apart as they are: its members
    // joined by UNION ALL, each row with the number of its member, then told apart by their
    // keys (distinctByKeys).
    bool unionByKeys(const Query &q) const
    {
        // Only plain UNION qualifies; UNION ALL, EXCEPT or INTERSECT anywhere in the chain keeps
        // the chain as written.
        const auto isUnion = [](Query::SetOp op) { return op == Query::Union; };
        // At least one non-numeric column is needed; a union of numbers only is left to the
        // database as it stands.
        const auto isText = [](const Catalog::Column &c) { return !c.type.isNumber(); };
        return d.ordersTextsByKey() && std::all_of(q.ops.begin(), q.ops.end(), isUnion)
               && std::any_of(q.columns.begin(), q.columns.end(), isText);
    }

    // The derived table's column list renames the members' columns to c1..cn and adds the member
    // number as the last column. The list gives back each column's original name.
    QString distinctByKeys(const Query &q, const QString &members) const
    {
        QStringList names, keys, listed;
        for (qsizetype i = 0; i < q.columns.size(); ++i) {
            const QString column = d.name(QStringLiteral("c%1").arg(i + 1));
            names << column;
            keys << d.orderTerm(Frag(column, q.columns[i].type));
            listed << column + QStringLiteral(" AS ") + d.name(q.columns[i].name);
        }
        // of rows equal under the collation the last member's stands, as in SQLite's union
        const QString member = d.name(QStringLiteral("member"));
        // DISTINCT ON keeps the first row of each group of equal keys in the ORDER BY's order.
        // Ordering by member DESC puts the highest-numbered member's row first within each group.
        return QStringLiteral("SELECT DISTINCT ON (%1) %2 FROM (%3) AS %4(%5, %6) ORDER BY %1, %6 DESC")
            .arg(keys.join(QStringLiteral(", ")), listed.join(QStringLiteral(", ")), members,
                 d.name(QStringLiteral("members")), names.join(QStringLiteral(", ")), member);
    }

    // The operators are padded with spaces so they can be placed directly between members.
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

    // `ordered`: the query has an ORDER BY of its own that DISTINCT leaves to the database;
    // `listsDbo`: it is a statement's own; `leading`: the ORDER BY's terms, which DISTINCT
    // takes first.
    QString core(const Core &c, const QList<SqlType> &targets, bool ordered, bool listsDbo = false,
                 const QStringList &leading = {})
    {
        // A parenthesised core is written as a derived table holding its whole query.
        if (c.parenthesised)
            return QStringLiteral("SELECT * FROM (") + query(*c.parenthesised) + u')' + d.derivedName();
        // the groups first: the list, HAVING and ORDER BY use what they group by
        QStringList groupTerms;
        // Written before the list, so that each non-numeric grouped text is known when the list,
        // HAVING and ORDER BY are written. expr then swaps those texts for d.groupedText.
        for (const ExprPtr &term : c.groupBy) {
            const Frag f = expr(*term);
            groupTerms << d.groupTerm(f);
            if (!f.type.isNumber()) m_groupedTexts.insert(f.sql);
        }
        QStringList items;
        QList<Frag> values;   // what DISTINCT compares, when the list names each column
        bool starred = false;
        // Counts output columns, and a star adds all the columns it expands to, so targets and
        // m_dboColumns indexes line up with the result's positions.
        qsizetype column = 0;
        for (const Item &item : c.items) {
            if (item.star) {
                starred = true;
                items << (item.starTable.isEmpty() ? QStringLiteral("*")
                                                   : d.name(item.starTable) + QStringLiteral(".*"));
                column += item.starColumns.size();
                continue;
            }
            // The dialect carries the call's arguments as the column, and the server computes the
            // function from them. If the dialect returns nothing, the call is written as an
            // ordinary expression below.
            if (listsDbo && item.expr->kind == Expr::Dbo) {
                const QString carried = d.dboArguments(exprs(item.expr->args));
                if (!carried.isEmpty()) {
                    m_dboColumns.append({int(column), item.expr->text});
                    values << Frag(carried, SqlType::unknown());
                    items << carried + QStringLiteral(" AS ") + d.name(item.alias);
                    ++column;
                    continue;
                }
            }
            Frag f = expr(*item.expr);
            // A condition in the list is turned by the dialect into a value.
            if (isCondition(*item.expr)) f.sql = d.conditionValue(f.sql);
            const Typed &written = item.expr->typed; // a grouped column stays named after the column
            // For example, an Int value for a Float target converts, while a Float value for a
            // Float target does not; an Exact on either side always converts.
            const bool converts = column < targets.size()
                                  && (targets[column].kind == SqlType::Exact || f.type.kind == SqlType::Exact
                                      || (targets[column].kind == SqlType::Float && f.type.kind != SqlType::Float));
            const QString sql = converts ? d.converted(f, targets[column]) : d.listed(f);
            values << Frag(sql, converts ? Typed(targets[column]) : Typed(f));
            ++column;
            // An alias names the column. A plain, unconverted column keeps its own name, and any
            // other item is named after the column it was written from, or left unnamed.
            if (!item.alias.isEmpty())
                items << sql + QStringLiteral(" AS ") + d.name(item.alias);
            else if (f.column && !converts)
                items << sql;
            else
                items << sql + QStringLiteral(" AS ")
                             + d.name(written.column ? written.name
                                                     : QString()); // SQL Server leaves expressions unnamed
        }
        // With a star or an ORDER BY of its own, the dialect is given no values to compare.
        QString sql = !c.distinct ? QStringLiteral("SELECT ")
                                  : d.selectDistinct(starred || ordered ? QList<Frag>() : values, leading);
        sql += joined(items);
        {
            // FROM (its joins' conditions) and WHERE come before the groups
            const QSet<QString> groups = std::exchange(m_groupedTexts, {});
            if (!c.from.empty()) sql += QStringLiteral(" FROM ") + from(c.from);
            if (c.where) sql += QStringLiteral(" WHERE ") + expr(*c.where).sql;
            m_groupedTexts = groups;
        }
        if (!groupTerms.isEmpty()) sql += QStringLiteral(" GROUP BY ") + joined(groupTerms);
        // HAVING is written with the grouped texts in place, as the list was.
        if (c.having) sql += QStringLiteral(" HAVING ") + expr(*c.having).sql;
        return sql;
    }

    // The join keyword goes before every table except the first, and each ON follows its table.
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
            sql = d.sysobjects();
            if (alias.isEmpty()) alias = QStringLiteral("sysobjects");
        } else if (const auto filter = m_rowFilters.constFind(ref.table.toUpper()); filter != m_rowFilters.constEnd()) {
            sql = QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(d.name(ref.table), *filter);
            if (alias.isEmpty()) alias = ref.table; // the text names its rows by the table's name still
        } else {
            sql = d.name(ref.table);
        }
        // Base and filtered tables are recorded as reads; a derived table's tables are recorded by
        // its own query's references.
        if (!ref.derived && !ref.sysobjects) m_reads << ref.table;
        return alias.isEmpty() ? sql : sql + u' ' + d.name(alias);
    }

    // ----- expressions -----

    QList<Frag> exprs(const std::vector<ExprPtr> &args, size_t from = 0)
    {
        QList<Frag> out;
        // std::min keeps the reserve at zero when `from` is past the end.
        out.reserve(qsizetype(args.size() - std::min(from, args.size())));
        for (size_t i = from; i < args.size(); ++i) out << expr(*args[i]);
        return out;
    }

    Frag expr(const Expr &e)
    {
        Frag f(sql(e), e.typed);
        // For example, with GROUP BY name, a list item "name" becomes d.groupedText("name"), but
        // the name inside count(name) stays as written. column stays set only when the dialect
        // leaves the text unchanged.
        if (m_aggregateDepth == 0 && !m_groupedTexts.isEmpty() && m_groupedTexts.contains(f.sql)) {
            const QString grouped = d.groupedText(f.sql);
            f.column = f.column && grouped == f.sql;
            f.sql = grouped;
        }
        return f;
    }

    QString sql(const Expr &e)
    {
        switch (e.kind) {
        case Expr::Number: return d.number(e);
        case Expr::String: return quoteString(e.text);
        case Expr::Null: return QStringLiteral("NULL");
        case Expr::Rowcount: return d.rowcount();
        case Expr::Column: return e.qualified ? d.name(e.table) + u'.' + d.name(e.text) : d.name(e.text);
        case Expr::Parens: return u'(' + expr(*e.args[0]).sql + u')';
        case Expr::Negate: return QStringLiteral("(-") + expr(*e.args[0]).sql + u')';
        case Expr::BitNot: return QStringLiteral("(~") + expr(*e.args[0]).sql + u')';
        // A left-to-right fold: the running value is combined with each next argument, and each
        // step's result type types the next step.
        case Expr::Chain: {
            Frag value = expr(*e.args[0]);
            for (size_t i = 0; i < e.steps.size(); ++i) {
                const Arithmetic &step = e.steps[i];
                value = Frag(d.arithmetic(value, step, expr(*e.args[i + 1])), step.result);
            }
            return value.sql;
        }
        case Expr::And:
        case Expr::Or: {
            // one list joined once: the text grows in step with the chain
            const QString joiner = e.kind == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            QString out = u'(' + expr(*e.args[0]).sql;
            for (size_t i = 1; i < e.args.size(); ++i) out += joiner + expr(*e.args[i]).sql;
            return out + u')';
        }
        case Expr::Not: return QStringLiteral("(NOT ") + expr(*e.args[0]).sql + u')';
        case Expr::Compare: {
            // The dialect adjusts both sides so that they compare; the result is read as left and
            // right.
            const QStringList sides = d.comparable(exprs(e.args));
            return u'(' + sides[0] + u' ' + e.text + u' ' + sides[1] + u')';
        }
        case Expr::Like:
            return d.like(expr(*e.args[0]), expr(*e.args[1]), e.args.size() > 2 ? expr(*e.args[2]).sql : QString(),
                          e.negated);
        case Expr::InList: {
            // The first adjusted side is the tested value and the rest are the list.
            QStringList sides = d.comparable(exprs(e.args));
            const QString left = sides.takeFirst();
            return u'(' + left + negation(e) + QStringLiteral(" IN (") + joined(sides) + QStringLiteral("))");
        }
        case Expr::InQuery: return inQuery(e);
        case Expr::Between: {
            const QStringList sides = d.comparable(exprs(e.args));
            return u'(' + sides[0] + negation(e) + QStringLiteral(" BETWEEN ") + sides[1] + QStringLiteral(" AND ")
                   + sides[2] + u')';
        }
        case Expr::IsNull:
            return u'(' + expr(*e.args[0]).sql
                   + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        case Expr::Exists: return QStringLiteral("(EXISTS (") + query(*e.query) + QStringLiteral("))");
        case Expr::Subquery: {
            const Query &sub = *e.query;
            // The query is written as a bare subquery when it yields one row, has no columns, or
            // its first column has no name. Otherwise the dialect wraps it by that column's name.
            if (sub.singleRow || sub.columns.isEmpty() || sub.columns[0].name.isEmpty())
                return u'(' + query(sub) + u')';
            return d.singleValue(d.name(sub.columns[0].name), query(sub));
        }
        case Expr::Call: {
            // An unknown function counts as not an aggregate.
            const FunctionSignature *signature = findFunction(e.text);
            const bool aggregate = signature && signature->aggregate;
            // Raised only while the arguments are written, so grouped texts inside an aggregate
            // stay raw and the depth returns to its value before the call.
            m_aggregateDepth += aggregate;
            const QList<Frag> args = exprs(e.args);
            m_aggregateDepth -= aggregate;
            return d.call(e.text, args, e.distinct, e.typed);
        }
        case Expr::CountStar: return QStringLiteral("count(*)");
        case Expr::DatePart: return d.datePart(e.text, e.table, exprs(e.args));
        case Expr::Dbo: return dbo(e);
        case Expr::ObjectId: return d.objectId(expr(*e.args[0]).sql);
        case Expr::ObjectProperty: return d.objectProperty(expr(*e.args[0]).sql, e.text == QLatin1String("IsView"));
        case Expr::Case: return caseSql(e);
        case Expr::Cast: return d.cast(expr(*e.args[0]), e.dataType, e.text);
        }
        return {};
    }

    static QString negation(const Expr &e) { return e.negated ? QStringLiteral(" NOT") : QString(); }

    // A call over constants the server computes before the statement, where the database
    // cannot call it; each call once, however often the text is written.
    QString dbo(const Expr &e)
    {
        // Calls with equal names and arguments share one bound number, 1-based. For example,
        // f('a') gets 1, f('a') again gets 1, and f('b') gets 2. If the dialect binds nothing, the
        // call is not recorded and is written with its arguments instead.
        if (const std::optional<QVariantList> args = constantValues(e.args)) {
            const DboValue call{e.text, *args};
            const qsizetype known = m_dboValues.indexOf(call);
            const QString bound = d.dboValue(int(known >= 0 ? known : m_dboValues.size()) + 1);
            if (!bound.isEmpty()) {
                if (known < 0) m_dboValues.append(call);
                return bound;
            }
        }
        return d.dbo(e.text, exprs(e.args));
    }

    // The values SQLite hands a function for constant arguments: texts, whole numbers and
    // nulls; none when an argument is anything else.
    static std::optional<QVariantList> constantValues(const std::vector<ExprPtr> &args)
    {
        QVariantList values;
        for (const ExprPtr &a : args) {
            const std::optional<QVariant> v = constantValue(*a);
            // One non-constant argument makes the whole call non-constant.
            if (!v) return std::nullopt;
            values << *v;
        }
        return values;
    }

    static std::optional<QVariant> constantValue(const Expr &e)
    {
        switch (e.kind) {
        case Expr::String: return QVariant(e.text);
        case Expr::Null: return QVariant();
        case Expr::Number: {
            bool whole = false;
            const qint64 n = e.text.toLongLong(&whole);
            // Only Int-typed whole numbers that fit in a qint64 count as constants.
            if (whole && e.typed.type.kind == SqlType::Int) return QVariant(n);
            return std::nullopt;
        }
        case Expr::Negate: {
            const std::optional<QVariant> v = constantValue(*e.args[0]);
            // A negated whole number is folded; a negated text or null is not a constant.
            if (v && v->typeId() == QMetaType::LongLong) return QVariant(-v->toLongLong());
            return std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    static bool isCondition(const Expr &e)
    {
        switch (e.kind) {
        // Parentheses are looked through, so "(a = b)" in a list still counts as a condition.
        case Expr::Parens: return isCondition(*e.args[0]);
        case Expr::And:
        case Expr::Or:
        case Expr::Not:
        case Expr::Compare:
        case Expr::Like:
        case Expr::InList:
        case Expr::InQuery:
        case Expr::Between:
        case Expr::IsNull:
        case Expr::Exists: return true;
        default: return false;
        }
    }

    QString inQuery(const Expr &e)
    {
        const Frag left = expr(*e.args[0]);
        const Query &sub = *e.query;
        const SqlType subType = sub.columns.isEmpty() ? SqlType::unknown() : sub.columns[0].type;
        // The left side is adjusted against the subquery's column type, using an empty fragment
        // for the right side.
        QString leftSql = d.comparable({left, Frag(QString(), subType)})[0];
        QString list;
        // For example, a decimal left side of scale 2 against a subquery column of scale 0: the
        // subquery's column is converted to the left side's type, and the left side is written as
        // it is.
        if (left.type.kind == SqlType::Exact && (subType.kind != SqlType::Exact || subType.scale < left.type.scale)) {
            // the subquery's values take the left side's type
            list = query(sub, {left.type});
            leftSql = left.sql;
        } else {
            list = d.comparableList(query(sub), left, subType);
        }
        return u'(' + leftSql + negation(e) + QStringLiteral(" IN (") + list + QStringLiteral("))");
    }

    // The branches convert to the type of highest precedence; a text that does not
    // convert fails at run time, as in SQL Server.
    QString caseSql(const Expr &e)
    {
        QString out = QStringLiteral("(CASE");
        Frag base;
        if (e.hasBase) {
            base = expr(*e.args[0]);
            out += u' ' + d.caseBase(base);
        }
        const SqlType &type = e.typed.type;
        const bool converts = type.kind == SqlType::Exact || type.kind == SqlType::Int || type.kind == SqlType::Float
                              || type.kind == SqlType::Numeric;
        const auto result = [&](const Expr &r) {
            const Frag f = expr(r);
            return converts ? d.converted(f, type) : f.sql;
        };
        // For example, args [base, w1, t1, w2, t2, else] give 6 - 1 - 1 = 4, so i takes 1 and 3,
        // pairing each test with the result after it.
        const size_t whens = e.args.size() - (e.hasBase ? 1 : 0) - (e.hasElse ? 1 : 0);
        for (size_t i = e.hasBase ? 1 : 0; i < whens + (e.hasBase ? 1 : 0); i += 2) {
            const Frag test = expr(*e.args[i]);
            out += QStringLiteral(" WHEN ") + (e.hasBase ? d.caseTest(base, test) : test.sql) + QStringLiteral(" THEN ")
                   + result(*e.args[i + 1]);
        }
        if (e.hasElse) out += QStringLiteral(" ELSE ") + result(*e.args.back());
        return out + QStringLiteral(" END)");
    }
};

} // namespace

// A fresh Writer per batch, so no reads, dbo values or grouped texts carry from one batch into the
// next.
std::vector<Statement> writeBatch(const Batch &batch, const WriterDialect &dialect, const RowFilters &rowFilters)
{
    return Writer(dialect, rowFilters).statements(batch);
}

} // namespace tsql
