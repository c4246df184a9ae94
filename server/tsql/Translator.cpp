#include "Translator.h"

#include "SelectList.h"
#include "TokenCursor.h"
#include "TsqlEngine.h"
#include "Typing.h"
#include "Decimal.h"

#include <QSet>
#include <algorithm>

namespace tsql {

namespace {

// Functions whose first argument is a date part written as a bare word.
struct DateFunction {
    const char *name;
    const char *sqlite;
    int args;
    SqlType::Kind type;
};

const DateFunction kDateFunctions[] = {
    {"DATEADD", "tsql_dateadd", 3, SqlType::Date},
    {"DATEDIFF", "tsql_datediff", 3, SqlType::Int},
    {"DATEPART", "tsql_datepart", 2, SqlType::Int},
};

class Parser : private TokenCursor {
public:
    Parser(const QString &text, const Catalog &catalog, Deadline deadline, const RowFilters &rowFilters)
        : TokenCursor(text, deadline), m_catalog(catalog), m_rowFilters(rowFilters)
    {
    }

    std::vector<Statement> batch()
    {
        std::vector<Statement> out;
        while (true) {
            while (acceptSymbol(";")) {}
            if (peek().kind == Token::End) break;
            out.push_back(statement());
        }
        return out;
    }

private:
    const Catalog &m_catalog;
    const RowFilters &m_rowFilters;
    std::vector<std::vector<Source>> m_scopes;   // innermost last
    int m_nesting = 0;
    int m_subqueries = 0;

    // One level deeper while it lives; past `limit` the text is refused.
    class Level {
    public:
        Level(Parser &parser, int &counter, int limit, const char *what) : m_counter(counter)
        {
            if (++m_counter > limit) {
                --m_counter;
                parser.fail(QStringLiteral("%1 nested deeper than %2 levels").arg(QLatin1String(what)).arg(limit));
            }
        }
        ~Level() { --m_counter; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        int &m_counter;
    };

    Level deeper() { return Level(*this, m_nesting, kMaxNesting, "expressions and statements"); }

    // Counts the terms of an operator chain.
    void chained(int &terms)
    {
        if (++terms > kMaxChainTerms)
            fail(QStringLiteral("more than %1 terms in one chain of operators").arg(kMaxChainTerms));
    }

    // ----- names and their types -----

    Source tableSourceOf(const QString &table, const QString &alias) const
    {
        Source s;
        s.alias = alias.isEmpty() ? table : alias;
        if (const QList<Catalog::Column> *columns = m_catalog.columns(table)) {
            s.columns = *columns;
            s.known = true;
        }
        return s;
    }

    static const Catalog::Column *findColumn(const Source &s, const QString &column)
    {
        for (const Catalog::Column &c : s.columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }

    // The type of a column reference, searched from the innermost query outwards.
    SqlType columnType(const QStringList &parts) const
    {
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            for (const Source &s : *scope) {
                if (parts.size() == 2 && s.alias.compare(parts[0], Qt::CaseInsensitive) != 0) continue;
                if (const Catalog::Column *c = findColumn(s, parts.last())) return c->type;
                if (parts.size() == 2) return SqlType::unknown();
            }
        }
        return SqlType::unknown();
    }

    // ----- statements -----

    Statement statement()
    {
        const Level level = deeper();
        const Token &t = peek();
        if (t.is("SELECT") || t.isSymbol("(")) {
            Statement s(Statement::Query);
            bool answer = false;
            const Query q = select(&answer);
            s.sql = q.sql.toUtf8();
            s.answer = answer;
            if (q.typed)
                for (const Catalog::Column &c : q.columns) s.columns << c.type;
            return s;
        }
        if (t.is("INSERT")) return change(insert());
        if (t.is("UPDATE")) return change(update());
        if (t.is("DELETE")) return change(remove());
        if (t.is("IF")) return ifStatement();
        if (t.is("BEGIN")) return block();
        if (t.is("SET")) return set();
        if (t.is("EXEC") || t.is("EXECUTE")) return exec();
        for (const char *word : {"ATTACH", "DETACH", "PRAGMA", "VACUUM", "REINDEX", "ANALYZE"})
            if (t.is(word)) fail(QStringLiteral("SQLite statement '%1' is refused").arg(t.text.toUpper()));
        if (t.kind == Token::Word) unsupported(t.text.toUpper());
        fail(QStringLiteral("unexpected '%1'").arg(describe(t)));
    }

    static Statement change(const QString &sql)
    {
        Statement s(Statement::Change);
        s.sql = sql.toUtf8();
        return s;
    }

    Statement ifStatement()
    {
        expect("IF");
        Statement s(Statement::If);
        s.sql = (QStringLiteral("SELECT CASE WHEN ") + condition().sql + QStringLiteral(" THEN 1 ELSE 0 END")).toUtf8();
        s.body.push_back(statement());
        if (accept("ELSE")) s.otherwise.push_back(statement());
        return s;
    }

    Statement block()
    {
        expect("BEGIN");
        if (peek().is("TRAN") || peek().is("TRANSACTION")) unsupported(QStringLiteral("BEGIN TRANSACTION"));
        Statement s(Statement::Block);
        while (true) {
            while (acceptSymbol(";")) {}
            if (accept("END")) break;
            if (peek().kind == Token::End) fail(QStringLiteral("BEGIN without END"));
            s.body.push_back(statement());
        }
        return s;
    }

    Statement set()
    {
        expect("SET");
        if (accept("NOCOUNT")) {
            if (!accept("ON") && !accept("OFF")) fail(QStringLiteral("expected ON or OFF after SET NOCOUNT"));
            return Statement(Statement::NoOp);
        }
        unsupported(QStringLiteral("SET ") + describe(peek()));
    }

    Statement exec()
    {
        next();
        if (peek().kind == Token::Variable) unsupported(QStringLiteral("EXEC @variable"));
        if (peek().isSymbol("(")) unsupported(QStringLiteral("EXEC of a text"));
        Statement s(Statement::Exec);
        s.procedure = tableName();
        if (!startsValue()) return s;
        do {
            s.args << execArgument();
        } while (acceptSymbol(","));
        return s;
    }

    bool startsValue() const
    {
        const Token &t = peek();
        return t.kind == Token::Number || t.kind == Token::String || t.isSymbol("-") || t.is("NULL")
            || t.kind == Token::Variable || (t.kind == Token::Word && !isReserved(t));
    }

    QVariant execArgument()
    {
        const bool negative = acceptSymbol("-");
        const Token &t = next();
        if (t.kind == Token::Number) {
            bool ok = false;
            const qlonglong whole = t.text.toLongLong(&ok);
            if (ok) return negative ? -whole : whole;
            // exact decimals stay exact; only an exponent makes a float
            if (const std::optional<Decimal> d = Decimal::parse(t.text))
                return QVariant::fromValue(negative ? -*d : *d);
            return negative ? -t.text.toDouble() : t.text.toDouble();
        }
        if (negative) fail(QStringLiteral("expected a number after '-'"));
        if (t.kind == Token::String) return t.text;
        if (t.is("NULL")) return QVariant();
        if (t.kind == Token::Variable) unsupported(QStringLiteral("procedure argument %1").arg(t.text));
        if (t.kind == Token::Word && !isReserved(t)) {
            if (peek().isSymbol("=")) unsupported(QStringLiteral("named procedure argument"));
            return t.text;   // a bare word passes as text, as SQL Server does
        }
        fail(QStringLiteral("unexpected '%1' in procedure arguments").arg(describe(t)));
    }

    // A table or procedure name; "dbo." goes, since one account set is one database.
    // Names of other databases or schemas are refused rather than read here.
    QString tableName()
    {
        QStringList parts{name()};
        while (acceptSymbol(".")) parts << name();
        const bool dbo = parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        if (parts.size() > 1 && !dbo) unsupported(parts.join(u'.'));
        return parts.last();
    }

    // The value stored into a column of `type`: exact columns take units at their scale,
    // an exact value going elsewhere becomes what that column holds.
    static QString assigned(const Frag &value, const SqlType &type)
    {
        if (type.kind == SqlType::Exact || value.type.kind == SqlType::Exact) return convertedSql(value, type);
        return value.sql;
    }

    QString insert()
    {
        expect("INSERT");
        accept("INTO");
        const QString table = tableName();
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(table);
        const Source target = tableSourceOf(table, QString());
        QList<SqlType> types;   // of the columns written, in order
        if (acceptSymbol("(")) {
            QStringList cols;
            do {
                const QString column = name();
                const Catalog::Column *c = findColumn(target, column);
                types << (c ? c->type : SqlType::unknown());
                cols << quoteName(column);
            } while (acceptSymbol(","));
            expectSymbol(")");
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        } else {
            for (const Catalog::Column &c : target.columns) types << c.type;
        }
        const auto typeAt = [&types](qsizetype i) { return i < types.size() ? types[i] : SqlType::unknown(); };
        if (accept("VALUES")) {
            QStringList rows;
            do {
                expectSymbol("(");
                QStringList values;
                do { values << assigned(expr(), typeAt(values.size())); } while (acceptSymbol(","));
                expectSymbol(")");
                rows << u'(' + values.join(QStringLiteral(", ")) + u')';
            } while (acceptSymbol(","));
            return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
        }
        if (accept("DEFAULT")) {
            expect("VALUES");
            return sql + QStringLiteral(" DEFAULT VALUES");
        }
        if (peek().is("SELECT")) return sql + u' ' + select(nullptr, types).sql;
        if (peek().is("EXEC") || peek().is("EXECUTE")) unsupported(QStringLiteral("INSERT ... EXEC"));
        fail(QStringLiteral("expected VALUES or SELECT but found '%1'").arg(describe(peek())));
    }

    QString update()
    {
        expect("UPDATE");
        if (peek().is("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
        const QString table = tableName();
        QString sql = QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ");
        m_scopes.push_back({tableSourceOf(table, QString())});
        expect("SET");
        QStringList sets;
        do {
            if (peek().kind == Token::Variable) unsupported(QStringLiteral("SET ") + peek().text);
            QString column = name();
            while (acceptSymbol(".")) column = name();   // the target is always the updated table
            expectSymbol("=");
            const Catalog::Column *c = findColumn(m_scopes.back().front(), column);
            sets << quoteName(column) + QStringLiteral(" = ") + assigned(expr(), c ? c->type : SqlType::unknown());
        } while (acceptSymbol(","));
        sql += sets.join(QStringLiteral(", "));
        if (peek().is("FROM")) unsupported(QStringLiteral("UPDATE ... FROM"));
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        m_scopes.pop_back();
        return sql;
    }

    QString remove()
    {
        expect("DELETE");
        if (peek().is("TOP")) unsupported(QStringLiteral("DELETE TOP"));
        accept("FROM");
        const QString table = tableName();
        QString sql = QStringLiteral("DELETE FROM ") + quoteName(table);
        if (peek().is("FROM")) unsupported(QStringLiteral("DELETE ... FROM"));
        m_scopes.push_back({tableSourceOf(table, QString())});
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        m_scopes.pop_back();
        return sql;
    }

    // ----- SELECT -----

    // `targets`: the types the columns must take (INSERT ... SELECT); a union's members
    // take the type that holds all of them.
    // `nameFirst` gives an unnamed first column a name, so that an outer query can use it.
    Query select(bool *answer = nullptr, QList<SqlType> targets = {}, bool nameFirst = false)
    {
        const Level level = deeper();
        const Level subquery(*this, m_subqueries, kMaxSubqueryNesting, "queries");
        const size_t scopes = m_scopes.size();
        std::vector<Core> cores{selectCore(answer)};
        QStringList ops;
        while (true) {
            QString op;
            if (accept("UNION")) op = accept("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            else if (accept("EXCEPT")) op = QStringLiteral(" EXCEPT ");
            else if (accept("INTERSECT")) op = QStringLiteral(" INTERSECT ");
            else break;
            ops << op;
            cores.push_back(selectCore(nullptr));
            if (answer) *answer = false;
        }
        QString order;
        if (accept("ORDER")) {
            expect("BY");
            QStringList terms;
            do {
                // numbers, positions among them, need no collation; columns bring their own,
                // so that an index on the column gives the order
                const Frag f = expr();
                QString term = listed(f);
                if (accept("DESC")) term += QStringLiteral(" DESC");
                else accept("ASC");
                terms << term;
            } while (acceptSymbol(","));
            order = QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        m_scopes.resize(scopes);
        Item &first = cores[0].items.front();
        if (nameFirst && !first.star && first.alias.isEmpty() && !first.frag.column) first.alias = QStringLiteral("tsql_value");

        Query q;
        q.columns = columnsOf(cores[0], &q.typed);
        if (targets.isEmpty() && cores.size() > 1) {
            // the members meet in the type of highest precedence
            for (int i = 0; i < q.columns.size(); ++i) {
                QList<SqlType> types;
                for (const Core &c : cores) {
                    bool typed = true;
                    const QList<Catalog::Column> columns = columnsOf(c, &typed);
                    if (typed && i < columns.size()) types << columns[i].type;
                    else types << SqlType::unknown();
                }
                targets << unifiedType(types);
                q.columns[i].type = targets.last();
            }
        }
        if (cores.size() == 1) {
            q.sql = coreSql(cores[0], targets) + order;
            if (!cores[0].top.isEmpty()) q.sql += QStringLiteral(" LIMIT ") + cores[0].top;
            bool aggregates = !cores[0].grouped;
            for (const Item &item : cores[0].items) aggregates = aggregates && !item.star && item.frag.aggregate;
            q.singleRow = aggregates || cores[0].top == QLatin1String("1");
            return q;
        }
        for (size_t i = 0; i < cores.size(); ++i) {
            if (i > 0) q.sql += ops[int(i) - 1];
            const QString sql = coreSql(cores[i], targets);
            q.sql += cores[i].top.isEmpty() ? sql : QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(sql, cores[i].top);
        }
        q.sql += order;
        return q;
    }

    // Where this query's FROM is, skipping what is inside parentheses and CASE ... END;
    // 0 when the list ends without one.
    size_t findFrom() const
    {
        int depth = 0, cases = 0;
        for (size_t i = m_pos; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens[i];
            if (t.kind == Token::End) return 0;
            if (t.isSymbol("(")) ++depth;
            else if (t.isSymbol(")")) { if (depth-- == 0) return 0; }
            else if (depth > 0) continue;
            else if (t.is("CASE")) ++cases;
            else if (t.is("END")) { if (cases-- == 0) return 0; }
            else if (cases > 0) continue;
            else if (t.is("FROM")) return i;
            else if (endsSelectList(t)) return 0;
        }
        return 0;
    }

    // FROM, WHERE, GROUP BY and HAVING, with the query's tables put in scope.
    QString fromAndConditions(Core &core)
    {
        QString sql;
        if (accept("FROM")) sql += QStringLiteral(" FROM ") + from();
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        if (accept("GROUP")) {
            expect("BY");
            QStringList terms;
            do {
                // texts group by their keys: equal under the collation, sorted byte-wise
                const Frag f = expr();
                terms << (f.type.isNumber() ? f.sql : QStringLiteral("tsql_key(") + f.sql + u')');
            } while (acceptSymbol(","));
            sql += QStringLiteral(" GROUP BY ") + terms.join(QStringLiteral(", "));
            core.grouped = true;
        }
        if (accept("HAVING")) sql += QStringLiteral(" HAVING ") + condition().sql;
        return sql;
    }

    // Leaves the query's scope open: ORDER BY still sees its tables; select() closes it.
    Core selectCore(bool *answer)
    {
        m_scopes.emplace_back();
        if (acceptSymbol("(")) {   // a parenthesised query as a member of a union
            Core c;
            const Query inner = select();
            c.head = QStringLiteral("SELECT * FROM (") + inner.sql + u')';
            Item star;
            star.star = true;
            star.starColumns = inner.columns;
            star.starKnown = inner.typed;
            c.items.push_back(star);
            expectSymbol(")");
            if (answer) *answer = false;
            return c;
        }
        expect("SELECT");
        Core core;
        core.head = QStringLiteral("SELECT ");
        if (accept("DISTINCT")) core.head += QStringLiteral("DISTINCT ");
        else accept("ALL");
        if (accept("TOP")) {
            const bool paren = acceptSymbol("(");
            if (peek().kind != Token::Number || peek().text.contains(u'.')) unsupported(QStringLiteral("TOP ") + describe(peek()));
            core.top = next().text;
            if (paren) expectSymbol(")");
            if (peek().is("PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"));
            if (peek().is("WITH")) unsupported(QStringLiteral("TOP ... WITH TIES"));
        }
        // The tables first, so that the list knows its columns' types.
        const size_t listStart = m_pos;
        const size_t fromAt = findFrom();
        size_t listEnd = 0;
        if (fromAt) {
            m_pos = fromAt;
            core.tail = fromAndConditions(core);
            listEnd = m_pos;
            m_pos = listStart;
        }
        bool single = true;
        do {
            bool itemAnswer = false;
            core.items.push_back(selectItem(&itemAnswer));
            single = core.items.size() == 1 && itemAnswer;
        } while (acceptSymbol(","));
        if (peek().is("INTO")) unsupported(QStringLiteral("SELECT ... INTO"));
        if (fromAt) {
            if (m_pos != fromAt) fail(QStringLiteral("unexpected '%1'").arg(describe(peek())));
            m_pos = listEnd;
        } else {
            core.tail = fromAndConditions(core);
        }
        if (answer) *answer = single && !fromAt && core.top.isEmpty();
        return core;
    }

    Item starOf(const Source *only)
    {
        Item item;
        item.star = true;
        item.starKnown = true;
        for (const Source &s : m_scopes.back()) {
            if (only && &s != only) continue;
            item.starKnown = item.starKnown && s.known;
            item.starColumns.append(s.columns);
        }
        return item;
    }

    Item selectItem(bool *answer)
    {
        if (acceptSymbol("*")) {
            Item item = starOf(nullptr);
            item.starSql = QStringLiteral("*");
            return item;
        }
        if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            const QString table = next().text;
            next();
            next();
            const Source *source = nullptr;
            for (const Source &s : m_scopes.back())
                if (s.alias.compare(table, Qt::CaseInsensitive) == 0) source = &s;
            Item item = source ? starOf(source) : Item{};
            item.star = true;
            item.starKnown = source && item.starKnown;
            item.starSql = quoteName(table) + QStringLiteral(".*");
            return item;
        }
        Item item;
        if (isName(peek()) && peek(1).isSymbol("=")) {   // alias = expression
            item.alias = next().text;
            next();
            item.frag = expr();
            return item;
        }
        item.frag = expr();
        *answer = item.frag.answer;
        if (accept("AS")) {
            if (peek().kind == Token::String) item.alias = next().text;
            else item.alias = name();
        } else if (peek().kind == Token::String || isName(peek())) {
            item.alias = next().text;
        }
        return item;
    }

    QString from()
    {
        QString sql = tableSource();
        while (true) {
            if (acceptSymbol(",")) { sql += QStringLiteral(", ") + tableSource(); continue; }
            QString join;
            if (accept("JOIN")) join = QStringLiteral(" JOIN ");
            else if (accept("INNER")) { expect("JOIN"); join = QStringLiteral(" JOIN "); }
            else if (accept("LEFT")) { accept("OUTER"); expect("JOIN"); join = QStringLiteral(" LEFT JOIN "); }
            else if (accept("RIGHT")) { accept("OUTER"); expect("JOIN"); join = QStringLiteral(" RIGHT JOIN "); }
            else if (accept("FULL")) { accept("OUTER"); expect("JOIN"); join = QStringLiteral(" FULL JOIN "); }
            else if (accept("CROSS")) {
                if (peek().is("APPLY")) unsupported(QStringLiteral("CROSS APPLY"));
                expect("JOIN");
                sql += QStringLiteral(" CROSS JOIN ") + tableSource();
                continue;
            } else if (peek().is("OUTER") && peek(1).is("APPLY")) unsupported(QStringLiteral("OUTER APPLY"));
            else break;
            sql += join + tableSource();
            expect("ON");
            sql += QStringLiteral(" ON ") + condition().sql;
        }
        return sql;
    }

    QString tableSource()
    {
        QString sql;
        QString defaultAlias;
        Source source;
        if (acceptSymbol("(")) {
            const Query inner = select();
            sql = u'(' + inner.sql + u')';
            source.columns = inner.columns;
            source.known = inner.typed;
            expectSymbol(")");
        } else {
            const QString table = tableName();
            if (table.compare(QLatin1String("sysobjects"), Qt::CaseInsensitive) == 0) {
                // The catalogue as SQL Server's sysobjects shows it: U user table, V view.
                sql = QStringLiteral("(SELECT rowid AS id, name") + kCollate + QStringLiteral(
                    " AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' "
                    "WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' "
                    "WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type FROM sqlite_master "
                    "WHERE substr(name, 1, 7) <> 'sqlite_')");
                defaultAlias = QStringLiteral("sysobjects");
                source.columns = {{QStringLiteral("id"), SqlType::integer()}, {QStringLiteral("name"), SqlType::text()},
                                  {QStringLiteral("xtype"), SqlType::text()}, {QStringLiteral("type"), SqlType::text()}};
                source.known = true;
            } else if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
                unsupported(table);   // the engine's own tables stay behind sysobjects
            } else if (const auto filter = m_rowFilters.constFind(table.toUpper()); filter != m_rowFilters.constEnd()) {
                sql = QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(quoteName(table), *filter);
                source = tableSourceOf(table, QString());
                defaultAlias = table;   // the text names its rows by the table's name still
            } else {
                sql = quoteName(table);
                source = tableSourceOf(table, QString());
            }
        }
        QString alias;
        if (accept("AS")) alias = name();
        else if (isName(peek()) && !peek().is("WITH")) alias = name();
        if (accept("WITH")) {   // table hints change locking only
            expectSymbol("(");
            do {
                if (!accept("NOLOCK") && !accept("READUNCOMMITTED") && !accept("ROWLOCK"))
                    unsupported(QStringLiteral("table hint ") + describe(peek()));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (alias.isEmpty()) alias = defaultAlias;
        if (!alias.isEmpty()) source.alias = alias;
        m_scopes.back().push_back(source);
        return alias.isEmpty() ? sql : sql + u' ' + quoteName(alias);
    }

    // ----- expressions -----

    // A search condition (WHERE, ON, HAVING, IF).
    Frag condition() { return expr(); }

    Frag expr()
    {
        const Level level = deeper();
        return orExpr();
    }

    static Frag logical(const QString &sql, const Frag &a, const Frag &b)
    {
        Frag f(sql, SqlType::integer());
        f.aggregate = a.aggregate || b.aggregate;
        return f;
    }

    // "a OR b OR c" as one list joined once: the text grows in step with the chain.
    Frag logicalChain(const char *word, Frag (Parser::*term)())
    {
        Frag left = (this->*term)();
        if (!peek().is(word)) return left;
        const QString joiner = QStringLiteral(" %1 ").arg(QLatin1String(word));
        QString sql = u'(' + left.sql;
        bool aggregate = left.aggregate;
        int terms = 1;
        while (accept(word)) {
            chained(terms);
            const Frag right = (this->*term)();
            sql += joiner + right.sql;
            aggregate = aggregate || right.aggregate;
        }
        Frag f(sql + u')', SqlType::integer());
        f.aggregate = aggregate;
        return f;
    }

    Frag orExpr() { return logicalChain("OR", &Parser::andExpr); }

    Frag andExpr() { return logicalChain("AND", &Parser::notExpr); }

    Frag notExpr()
    {
        if (accept("NOT")) {
            const Level level = deeper();
            const Frag inner = notExpr();
            return logical(QStringLiteral("(NOT ") + inner.sql + u')', inner, inner);
        }
        return predicate();
    }

    Frag predicate()
    {
        if (accept("EXISTS")) {
            expectSymbol("(");
            const Query sub = select();
            expectSymbol(")");
            return Frag(QStringLiteral("(EXISTS (") + sub.sql + QStringLiteral("))"), SqlType::integer());
        }
        const Frag left = additive();
        static const char *const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char *op : ops) {
            if (!acceptSymbol(op)) continue;
            if (peek().is("ALL") || peek().is("ANY") || peek().is("SOME")) unsupported(QStringLiteral("comparison with ALL/ANY"));
            const Frag right = additive();
            QString sqlOp = QLatin1String(op);
            if (sqlOp == QLatin1String("!=")) sqlOp = QStringLiteral("<>");
            else if (sqlOp == QLatin1String("!<")) sqlOp = QStringLiteral(">=");
            else if (sqlOp == QLatin1String("!>")) sqlOp = QStringLiteral("<=");
            Frag f = comparison(left, sqlOp, right);
            f.aggregate = left.aggregate || right.aggregate;
            return f;
        }
        const bool negated = accept("NOT");
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (accept("LIKE")) {
            const Frag pattern = additive();
            QString sql = u'(' + naturalSql(left) + notText + QStringLiteral(" LIKE ") + naturalSql(pattern);
            if (accept("ESCAPE")) sql += QStringLiteral(" ESCAPE ") + additive().sql;
            return Frag(sql + u')', SqlType::integer());
        }
        if (accept("IN")) return inList(left, notText);
        if (accept("BETWEEN")) {
            const Frag low = additive();
            expect("AND");
            const Frag high = additive();
            const QStringList sides = comparable({left, low, high});
            return Frag(u'(' + sides[0] + notText + QStringLiteral(" BETWEEN ") + sides[1] + QStringLiteral(" AND ") + sides[2] + u')',
                        SqlType::integer());
        }
        if (negated) fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        if (accept("IS")) {
            const bool isNot = accept("NOT");
            expect("NULL");
            return Frag(u'(' + left.sql + (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")), SqlType::integer());
        }
        return left;
    }

    Frag inList(const Frag &left, const QString &notText)
    {
        expectSymbol("(");
        QString list;
        QString leftSql;
        if (peek().is("SELECT")) {
            const size_t start = m_pos;
            Query sub = select();
            const SqlType subType = sub.columns.isEmpty() ? SqlType::unknown() : sub.columns[0].type;
            leftSql = comparable({left, Frag(QString(), subType)})[0];
            if (left.type.kind == SqlType::Exact && subType.kind != SqlType::Exact) {
                // the subquery's values take the left side's type
                m_pos = start;
                sub = select(nullptr, {left.type});
                leftSql = left.sql;
            } else if (left.type.kind == SqlType::Exact && subType.scale < left.type.scale) {
                m_pos = start;
                sub = select(nullptr, {left.type});
                leftSql = left.sql;
            }
            list = sub.sql;
        } else {
            QList<Frag> operands{left};
            do { operands << expr(); } while (acceptSymbol(","));
            QStringList sides = comparable(operands);
            leftSql = sides.takeFirst();
            list = sides.join(QStringLiteral(", "));
        }
        expectSymbol(")");
        return Frag(u'(' + leftSql + notText + QStringLiteral(" IN (") + list + QStringLiteral("))"), SqlType::integer());
    }

    static Frag binary(const Frag &a, QChar op, const Frag &b)
    {
        Frag f = arithmetic(a, op, b);
        f.aggregate = a.aggregate || b.aggregate;
        return f;
    }

    Frag additive()
    {
        Frag left = multiplicative();
        for (int terms = 1;; chained(terms)) {
            if (acceptSymbol("+")) left = binary(left, u'+', multiplicative());
            else if (acceptSymbol("-")) left = binary(left, u'-', multiplicative());
            else if (acceptSymbol("&")) left = binary(left, u'&', multiplicative());
            else if (acceptSymbol("|")) left = binary(left, u'|', multiplicative());
            else if (peek().isSymbol("^")) unsupported(QStringLiteral("^"));
            else return left;
        }
    }

    Frag multiplicative()
    {
        Frag left = unary();
        for (int terms = 1;; chained(terms)) {
            if (acceptSymbol("*")) left = binary(left, u'*', unary());
            else if (acceptSymbol("/")) left = binary(left, u'/', unary());
            else if (acceptSymbol("%")) left = binary(left, u'%', unary());
            else return left;
        }
    }

    Frag unary()
    {
        if (peek().isSymbol("-") || peek().isSymbol("+") || peek().isSymbol("~")) return signedValue();
        Frag f = primary();
        if (peek().is("COLLATE")) unsupported(QStringLiteral("COLLATE"));
        return f;
    }

    Frag signedValue()
    {
        const Level level = deeper();
        if (acceptSymbol("-")) {
            Frag f = unary();
            f.sql = QStringLiteral("(-") + f.sql + u')';
            f.units = -f.units;
            // "Select -100": a negative whole number is the batch's answer
            f.answer = f.literal && f.type.kind == SqlType::Int;
            f.column = false;
            return f;
        }
        if (acceptSymbol("+")) return unary();
        expectSymbol("~");
        return Frag(QStringLiteral("(~") + unary().sql + u')', SqlType::integer());
    }

    Frag primary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case Token::Number:
            next();
            return numberLiteral(t.text);
        case Token::String:
            next();
            return Frag(quoteString(t.text), SqlType::text(int(t.text.size())));
        case Token::Variable:
            if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0) {
                next();
                Frag f(QLatin1String(kRowcountParameter), SqlType::integer());
                f.answer = true;
                return f;
            }
            unsupported(QStringLiteral("variable ") + t.text);
        case Token::Symbol:
            if (t.isSymbol("(")) {
                next();
                if (peek().is("SELECT")) return scalarSubquery();
                Frag inner = expr();
                expectSymbol(")");
                inner.sql = u'(' + inner.sql + u')';
                inner.column = false;
                return inner;
            }
            fail(QStringLiteral("unexpected '%1'").arg(t.text));
        case Token::End:
            fail(QStringLiteral("expression expected"));
        case Token::Word:
        case Token::QuotedName:
            break;
        }
        if (t.is("NULL")) { next(); return Frag(QStringLiteral("NULL"), SqlType::null()); }
        if (t.is("CASE")) return caseExpr();
        if (t.is("CAST")) return cast();
        if (t.is("CONVERT")) return convert();
        // LEFT and RIGHT are join words too; followed by '(' they are the functions.
        if (t.kind == Token::Word && peek(1).isSymbol("(") && (!isReserved(t) || t.is("LEFT") || t.is("RIGHT")))
            return function();
        if (isReserved(t)) fail(QStringLiteral("unexpected '%1'").arg(t.text));
        if (t.is("dbo") && peek(1).isSymbol(".") && peek(3).isSymbol("(")) return dboFunction();
        QStringList parts{name()};
        while (acceptSymbol(".")) parts << name();
        if (parts.size() > 2 && parts[parts.size() - 3].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            unsupported(parts.join(u'.'));
        if (parts.size() > 2) parts = parts.mid(parts.size() - 2);
        QStringList quoted;
        for (const QString &p : parts) quoted << quoteName(p);
        Frag f(quoted.join(u'.'), columnType(parts));
        f.column = true;
        f.name = parts.last();
        return f;
    }

    // A subquery used as a value: more than one row is an error, as in SQL Server.
    Frag scalarSubquery()
    {
        const Query sub = select(nullptr, {}, true);
        expectSymbol(")");
        const SqlType type = sub.columns.isEmpty() ? SqlType::unknown() : sub.columns[0].type;
        if (sub.singleRow || sub.columns.isEmpty() || sub.columns[0].name.isEmpty())
            return Frag(u'(' + sub.sql + u')', type);
        return Frag(QStringLiteral("(SELECT tsql_single(%1) FROM (%2))").arg(quoteName(sub.columns[0].name), sub.sql), type);
    }

    QList<Frag> arguments()
    {
        QList<Frag> args;
        expectSymbol("(");
        if (acceptSymbol(")")) return args;
        do { args << expr(); } while (acceptSymbol(","));
        expectSymbol(")");
        return args;
    }

    Frag function()
    {
        const QString fname = next().text.toUpper();
        if (fname == QLatin1String("OBJECT_ID")) {
            const QList<Frag> args = arguments();
            if (args.size() != 1) fail(QStringLiteral("OBJECT_ID takes one argument"));
            return Frag(QStringLiteral("(SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname(")
                            + args[0].sql + QStringLiteral(") COLLATE NOCASE)"), SqlType::integer());
        }
        if (fname == QLatin1String("OBJECTPROPERTY")) return objectProperty();
        for (const DateFunction &entry : kDateFunctions) {
            if (fname != QLatin1String(entry.name)) continue;
            expectSymbol("(");
            const QString part = name().toLower();
            QString sql = QStringLiteral("%1('%2'").arg(QLatin1String(entry.sqlite), part);
            for (int i = 1; i < entry.args; ++i) {
                expectSymbol(",");
                sql += QStringLiteral(", ") + naturalSql(expr());
            }
            expectSymbol(")");
            return Frag(sql + u')', SqlType{entry.type});
        }
        if (fname == QLatin1String("COUNT") && peek(1).isSymbol("*")) {
            next(); next(); expectSymbol(")");
            Frag f(QStringLiteral("count(*)"), SqlType::integer());
            f.aggregate = true;
            return f;
        }
        bool distinct = false;
        QList<Frag> args;
        if (peek(1).is("DISTINCT")) {
            next(); next();
            distinct = true;
            args << expr();
            expectSymbol(")");
        } else {
            args = arguments();
        }
        try {
            if (std::optional<Frag> f = functionCall(fname, args, distinct)) return *f;
        } catch (const Error &e) {
            fail(e.text());
        }
        unsupported(QStringLiteral("function %1").arg(fname));
    }

    Frag dboFunction()
    {
        next();
        next();
        const QString fname = next().text;
        const QList<Frag> args = arguments();
        QString sql = QStringLiteral("tsql_dbo(") + quoteString(fname);
        for (const Frag &a : args) sql += QStringLiteral(", ") + naturalSql(a);
        const bool money = scalarFunctionResult(fname) == ScalarResult::Money;
        return Frag(sql + u')', money ? SqlType::moneyType() : SqlType::unknown());
    }

    Frag objectProperty()
    {
        expectSymbol("(");
        const Frag id = expr();
        expectSymbol(",");
        if (peek().kind != Token::String) unsupported(QStringLiteral("OBJECTPROPERTY with a computed property"));
        const QString property = next().text;
        expectSymbol(")");
        QString test;
        if (property.compare(QLatin1String("IsUserTable"), Qt::CaseInsensitive) == 0)
            test = QStringLiteral("type = 'table' AND substr(name, 1, 7) <> 'sqlite_'");
        else if (property.compare(QLatin1String("IsView"), Qt::CaseInsensitive) == 0)
            test = QStringLiteral("type = 'view'");
        else
            unsupported(QStringLiteral("OBJECTPROPERTY '%1'").arg(property));
        return Frag(QStringLiteral("(SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = %2)").arg(test, id.sql),
                    SqlType::integer());
    }

    // The branches convert to the type of highest precedence; a text that does not
    // convert fails at run time, as in SQL Server.
    Frag caseExpr()
    {
        expect("CASE");
        QString sql = QStringLiteral("(CASE");
        std::optional<Frag> base;
        if (!peek().is("WHEN")) {
            base = expr();
            sql += u' ' + (base->type.isNumber() ? base->sql : base->sql + kCollate);
        }
        if (!peek().is("WHEN")) fail(QStringLiteral("expected WHEN"));
        QStringList tests;
        QList<Frag> results;
        while (accept("WHEN")) {
            const Frag test = expr();
            tests << (base && base->type.kind == SqlType::Exact ? exactSql(test, base->type.scale) : test.sql);
            expect("THEN");
            results << expr();
        }
        const bool hasElse = accept("ELSE");
        if (hasElse) results << expr();
        expect("END");
        QList<SqlType> types;
        for (const Frag &r : results) types << r.type;
        const SqlType type = unifiedType(types);
        const bool converts = type.kind == SqlType::Exact || type.kind == SqlType::Int || type.kind == SqlType::Float
                           || type.kind == SqlType::Numeric;
        for (int i = 0; i < tests.size(); ++i)
            sql += QStringLiteral(" WHEN ") + tests[i] + QStringLiteral(" THEN ") + (converts ? convertedSql(results[i], type) : results[i].sql);
        if (hasElse) sql += QStringLiteral(" ELSE ") + (converts ? convertedSql(results.last(), type) : results.last().sql);
        Frag f(sql + QStringLiteral(" END)"), type.kind == SqlType::Null ? SqlType::unknown() : type);
        for (const Frag &r : results) f.aggregate = f.aggregate || r.aggregate;
        return f;
    }

    // A data type: its name as written, its length, and what SQL Server type it is.
    struct DataType {
        QString name;
        int length = -1;
        SqlType type;
    };

    DataType dataType()
    {
        DataType d;
        d.name = name().toLower();
        static const QSet<QString> texts = {"char", "varchar", "nchar", "nvarchar", "text", "ntext"};
        static const QSet<QString> whole = {"int", "integer", "bigint", "smallint", "tinyint", "bit"};
        static const QSet<QString> floats = {"float", "real"};
        static const QSet<QString> exacts = {"decimal", "numeric", "money", "smallmoney"};
        static const QSet<QString> dates = {"datetime", "smalldatetime", "date"};
        int precision = -1, scale = 0;
        if (acceptSymbol("(")) {
            if (accept("MAX")) d.length = -1;
            else {
                if (peek().kind != Token::Number) fail(QStringLiteral("expected a length"));
                d.length = precision = next().text.toInt();
                if (acceptSymbol(",")) {
                    if (peek().kind != Token::Number) fail(QStringLiteral("expected a scale"));
                    scale = next().text.toInt();
                }
            }
            expectSymbol(")");
        }
        if (texts.contains(d.name)) {
            if ((d.name == QLatin1String("char") || d.name == QLatin1String("nchar")) && d.length < 0) d.length = 1;
            d.type = SqlType::text(d.length);
        } else if (whole.contains(d.name)) {
            d.type = SqlType::integer();
        } else if (floats.contains(d.name)) {
            d.type = SqlType::floating();
        } else if (exacts.contains(d.name)) {
            if (d.name.endsWith(QLatin1String("money"))) d.type = typeOfDeclaration(d.name);
            else if (scale > Decimal::kMaxScale) unsupported(QStringLiteral("scale %1").arg(scale));
            else d.type = SqlType::exact(precision < 0 ? 18 : std::min(precision, 18), scale);
        } else if (dates.contains(d.name)) {
            d.type = SqlType::date();
        } else {
            unsupported(QStringLiteral("data type %1").arg(d.name));
        }
        return d;
    }

    Frag cast()
    {
        expect("CAST");
        expectSymbol("(");
        const Frag value = expr();
        expect("AS");
        const DataType d = dataType();
        expectSymbol(")");
        return castFrag(value, d.type, d.name, d.length, QStringLiteral("NULL"));
    }

    Frag convert()
    {
        expect("CONVERT");
        expectSymbol("(");
        const DataType d = dataType();
        expectSymbol(",");
        const Frag value = expr();
        QString style = QStringLiteral("NULL");
        if (acceptSymbol(",")) {
            if (peek().kind != Token::Number) unsupported(QStringLiteral("CONVERT with a computed style"));
            style = next().text;
        }
        expectSymbol(")");
        return castFrag(value, d.type, d.name, d.length, style);
    }
};

} // namespace

std::vector<Statement> translate(const QString &text, const Catalog &catalog, Deadline deadline,
                                 const RowFilters &rowFilters)
{
    return Parser(text, catalog, deadline, rowFilters).batch();
}

} // namespace tsql
