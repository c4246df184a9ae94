/*
 * Turns the text of a T-SQL batch into a syntax tree of statements, queries and expressions by
 * recursive descent over the tokens that TokenCursor yields. Parser holds the cursor position, and
 * each method consumes exactly the tokens of its construct and then returns a node built with make
 * and wrap. Constructs outside the handled subset go to unsupported, and text that is malformed
 * goes to fail. Two Level counters bound the depth of recursion, and chained bounds the length of
 * operator chains, which are kept as flat nodes. For a SELECT, the tables and conditions are read
 * before the select list, and parse builds one Parser for each call.
 */
#include "Parser.h"

#include "Decimal.h"
#include "FunctionSignatures.h"
#include "TsqlError.h"

#include <QSet>
#include <algorithm>

namespace tsql {

using namespace syntax;

namespace {

// Every node starts empty of arguments and text; callers fill args, text and flags after creating
// it.
ExprPtr make(Expr::Kind kind) { return std::make_unique<Expr>(kind); }

// Builds a node whose first argument is `inner`, the usual shape for unary nodes and for the left
// operand of binary ones.
ExprPtr wrap(Expr::Kind kind, ExprPtr inner)
{
    ExprPtr e = make(kind);
    e->args.push_back(std::move(inner));
    return e;
}

class Parser : private TokenCursor {
public:
    Parser(const QString &text, const Dialect &dialect, Deadline deadline) : TokenCursor(text, deadline), m_dialect(dialect) {}

    // Parses statements until the end of the tokens, so an empty text or one made only of
    // semicolons yields an empty batch.
    Batch batch()
    {
        Batch out;
        while (true) {
            // Semicolons are optional separators, and runs of them are skipped both before and
            // between statements.
            while (acceptSymbol(";")) {}
            if (peek().kind == Token::End) break;
            out.push_back(statement());
        }
        return out;
    }

private:
    const Dialect &m_dialect;
    // Depth of statements, expressions, NOT and signs currently open, bounded by kMaxNesting
    // through deeper().
    int m_nesting = 0;
    // Depth of open queries only, checked apart from m_nesting so that nested subqueries have
    // their own limit, kMaxSubqueryNesting.
    int m_subqueries = 0;

    // One level deeper while it lives; past `limit` the text is refused.
    class Level {
    public:
        // The counter is restored before failing: if fail leaves by throwing, the constructor
        // never completes, so the destructor would not run to undo the increment.
        Level(Parser &parser, int &counter, int limit, const char *what) : m_counter(counter)
        {
            if (++m_counter > limit) {
                --m_counter;
                parser.fail(QStringLiteral("%1 nested deeper than %2 levels").arg(QLatin1String(what)).arg(limit));
            }
        }
        // Leaving the scope in any way, including by an exception, gives back the level that the
        // constructor took.
        ~Level() { --m_counter; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        int &m_counter;
    };

    // Returned by value, and relies on guaranteed copy elision, since Level cannot be copied.
    Level deeper() { return Level(*this, m_nesting, kMaxNesting, "expressions and statements"); }

    // Counts the terms of an operator chain.
    void chained(int &terms)
    {
        // `terms` starts at 1 for the first operand, so the limit counts the first term as well;
        // with a limit of N, the N+1st term is refused.
        if (++terms > kMaxChainTerms)
            fail(QStringLiteral("more than %1 terms in one chain of operators").arg(kMaxChainTerms));
    }

    // ----- statements -----

    Statement statement()
    {
        // Each statement takes a level, so IF and BEGIN nested inside one another are bounded like
        // nested expressions.
        const Level level = deeper();
        const Token &t = peek();
        // An opening parenthesis starts a query, so that a parenthesised union member can begin a
        // statement.
        if (t.is("SELECT") || t.isSymbol("(")) {
            Statement s(Statement::Select);
            s.query = select();
            return s;
        }
        if (t.is("INSERT")) return insert();
        if (t.is("UPDATE")) return update();
        if (t.is("DELETE")) return remove();
        if (t.is("IF")) return ifStatement();
        if (t.is("BEGIN")) return block();
        if (t.is("SET")) return set();
        if (t.is("EXEC") || t.is("EXECUTE")) return exec();
        // Words the dialect reports as engine statements get a message of their own, before the
        // general refusal of an unknown word.
        if (t.kind == Token::Word && m_dialect.isEngineStatement(t.text.toUpper()))
            fail(QStringLiteral("SQLite statement '%1' is refused").arg(t.text.toUpper()));
        if (t.kind == Token::Word) unsupported(t.text.toUpper());
        fail(QStringLiteral("unexpected '%1'").arg(describe(t)));
    }

    // ELSE binds to the nearest IF, because the inner statement() call consumes it first. Each
    // branch holds one statement; several need a BEGIN ... END block.
    Statement ifStatement()
    {
        expect("IF");
        Statement s(Statement::If);
        s.condition = expr();
        s.body.push_back(statement());
        if (accept("ELSE")) s.otherwise.push_back(statement());
        return s;
    }

    Statement block()
    {
        expect("BEGIN");
        // BEGIN TRAN and BEGIN TRANSACTION are refused here rather than being read as a block
        // whose first statement is TRAN.
        if (peek().is("TRAN") || peek().is("TRANSACTION")) unsupported(QStringLiteral("BEGIN TRANSACTION"));
        Statement s(Statement::Block);
        while (true) {
            while (acceptSymbol(";")) {}
            if (accept("END")) break;
            // Reaching the end of the tokens inside a block is reported as a missing END rather
            // than as an unexpected token.
            if (peek().kind == Token::End) fail(QStringLiteral("BEGIN without END"));
            s.body.push_back(statement());
        }
        return s;
    }

    Statement set()
    {
        expect("SET");
        // The ON or OFF value is checked but not kept; the statement carries only its kind.
        if (accept("NOCOUNT")) {
            if (!accept("ON") && !accept("OFF")) fail(QStringLiteral("expected ON or OFF after SET NOCOUNT"));
            return Statement(Statement::NoCount);
        }
        unsupported(QStringLiteral("SET ") + describe(peek()));
    }

    Statement exec()
    {
        // Consumes EXEC or EXECUTE, which statement() has already checked.
        next();
        if (peek().kind == Token::Variable) unsupported(QStringLiteral("EXEC @variable"));
        if (peek().isSymbol("(")) unsupported(QStringLiteral("EXEC of a text"));
        Statement s(Statement::Exec);
        s.procedure = tableName();
        // A procedure with no arguments ends the statement at a token that cannot start a value,
        // such as a semicolon or a reserved word.
        if (!startsValue()) return s;
        do {
            s.args << execArgument();
        } while (acceptSymbol(","));
        return s;
    }

    // Decides only from the next token whether an argument list follows; a minus sign counts
    // because execArgument accepts it before a number.
    bool startsValue() const
    {
        const Token &t = peek();
        return t.kind == Token::Number || t.kind == Token::String || t.isSymbol("-") || t.is("NULL")
            || t.kind == Token::Variable || (t.kind == Token::Word && !isReserved(t));
    }

    QVariant execArgument()
    {
        // A minus sign is accepted only before a number. For "-1.5", toLongLong fails,
        // Decimal::parse succeeds, and the negated Decimal is returned.
        const bool negative = acceptSymbol("-");
        const Token &t = next();
        if (t.kind == Token::Number) {
            bool ok = false;
            const qlonglong whole = t.text.toLongLong(&ok);
            // Whole numbers that fit a qlonglong come back as integers, so "42" yields 42 and not
            // a Decimal.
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
        // With "dbo.Orders", parts becomes {dbo, Orders} and "Orders" is returned. With
        // "sales.Orders" or "db.dbo.Orders" the whole dotted name is refused.
        QStringList parts{name()};
        while (acceptSymbol(".")) parts << name();
        const bool dbo = parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        if (parts.size() > 1 && !dbo) unsupported(parts.join(u'.'));
        return parts.last();
    }

    Statement insert()
    {
        expect("INSERT");
        // INTO is optional, as in SQL Server, so "INSERT t VALUES (1)" is read the same as "INSERT
        // INTO t VALUES (1)".
        accept("INTO");
        Statement s(Statement::Insert);
        s.table = tableName();
        // The column list is optional. Without it, s.columns stays empty and the values follow the
        // table's column order downstream.
        if (acceptSymbol("(")) {
            do { s.columns << name(); } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (accept("VALUES")) {
            // Several parenthesised rows separated by commas each become one entry of s.rows; rows
            // are not checked here for equal length.
            do {
                expectSymbol("(");
                std::vector<ExprPtr> values;
                do { values.push_back(expr()); } while (acceptSymbol(","));
                expectSymbol(")");
                s.rows.push_back(std::move(values));
            } while (acceptSymbol(","));
            return s;
        }
        if (accept("DEFAULT")) {
            expect("VALUES");
            s.defaultValues = true;
            return s;
        }
        // Only a query starting with SELECT is taken here; any other token falls through to the
        // EXEC check and then to the error.
        if (peek().is("SELECT")) {
            s.query = select();
            return s;
        }
        if (peek().is("EXEC") || peek().is("EXECUTE")) unsupported(QStringLiteral("INSERT ... EXEC"));
        fail(QStringLiteral("expected VALUES or SELECT but found '%1'").arg(describe(peek())));
    }

    Statement update()
    {
        expect("UPDATE");
        if (peek().is("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
        Statement s(Statement::Update);
        s.table = tableName();
        expect("SET");
        do {
            if (peek().kind == Token::Variable) unsupported(QStringLiteral("SET ") + peek().text);
            Assignment a;
            // For "t.col = 1" or "dbo.t.col = 1", each dot replaces the name read so far, so only
            // the final part, col, is kept.
            a.column = name();
            while (acceptSymbol(".")) a.column = name();   // the target is always the updated table
            expectSymbol("=");
            a.value = expr();
            s.sets.push_back(std::move(a));
        } while (acceptSymbol(","));
        // The WHERE clause is optional; without it s.condition stays empty, and the update applies
        // to every row.
        if (peek().is("FROM")) unsupported(QStringLiteral("UPDATE ... FROM"));
        if (accept("WHERE")) s.condition = expr();
        return s;
    }

    Statement remove()
    {
        expect("DELETE");
        if (peek().is("TOP")) unsupported(QStringLiteral("DELETE TOP"));
        // FROM is optional here, so "DELETE t" and "DELETE FROM t" parse alike. A second FROM,
        // which would join other tables, is refused.
        accept("FROM");
        Statement s(Statement::Delete);
        s.table = tableName();
        if (peek().is("FROM")) unsupported(QStringLiteral("DELETE ... FROM"));
        if (accept("WHERE")) s.condition = expr();
        return s;
    }

    // ----- SELECT -----

    // `nameFirst` gives an unnamed first column a name, so that an outer query can use it.
    QueryPtr select(bool nameFirst = false)
    {
        // A query takes a level from both counters, so it counts toward the general depth and
        // toward the depth of queries.
        const Level level = deeper();
        const Level subquery(*this, m_subqueries, kMaxSubqueryNesting, "queries");
        auto q = std::make_unique<Query>();
        q->cores.push_back(selectCore());
        while (true) {
            // Each set operator is stored in q->ops between the cores it joins, so ops always
            // holds one entry fewer than cores.
            if (accept("UNION")) q->ops << (accept("ALL") ? Query::UnionAll : Query::Union);
            else if (accept("EXCEPT")) q->ops << Query::Except;
            else if (accept("INTERSECT")) q->ops << Query::Intersect;
            else break;
            q->cores.push_back(selectCore());
        }
        // ORDER BY belongs to the whole query, after its last union member, and not to any single
        // core.
        if (accept("ORDER")) {
            expect("BY");
            do {
                OrderTerm term{expr()};
                if (accept("DESC")) term.descending = true;
                else accept("ASC");
                q->order.push_back(std::move(term));
            } while (acceptSymbol(","));
        }
        // Every core has at least one item, because selectCore always pushes one, so front() is
        // valid.
        Item &first = q->cores[0].items.front();
        // A plain column already has a name and a star expands to names, so only a computed first
        // column such as COUNT(*) gets the name tsql_value.
        if (nameFirst && !first.star && first.alias.isEmpty() && first.expr->kind != Expr::Column)
            first.alias = QStringLiteral("tsql_value");
        return q;
    }

    // Where this query's FROM is, skipping what is inside parentheses and CASE ... END;
    // 0 when the list ends without one.
    size_t findFrom() const
    {
        // `depth` counts open parentheses and `cases` counts open CASE words. A FROM inside either
        // belongs to a subquery or an expression, not to this select list.
        int depth = 0, cases = 0;
        // In "SELECT a, (SELECT b FROM t) FROM u", the inner FROM is seen at depth 1 and skipped,
        // and the outer FROM's index is returned.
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
        // Zero can mean "none" because a FROM can never stand at index 0: at least SELECT comes
        // before it.
        return 0;
    }

    void fromAndConditions(Core &core)
    {
        // The clauses are read in their fixed order, and each is optional; a clause out of that
        // order is left for the caller to reject.
        if (accept("FROM")) from(core.from);
        if (accept("WHERE")) core.where = expr();
        if (accept("GROUP")) {
            expect("BY");
            do { core.groupBy.push_back(expr()); } while (acceptSymbol(","));
        }
        if (accept("HAVING")) core.having = expr();
    }

    Core selectCore()
    {
        Core core;
        // The parenthesised query stands behind a single star item, so the outer union sees its
        // columns as one expansion.
        if (acceptSymbol("(")) {   // a parenthesised query as a member of a union
            core.parenthesised = select();
            expectSymbol(")");
            Item star;
            star.star = true;
            core.items.push_back(std::move(star));
            return core;
        }
        expect("SELECT");
        if (accept("DISTINCT")) core.distinct = true;
        else accept("ALL");
        if (accept("TOP")) {
            const bool paren = acceptSymbol("(");
            // TOP takes only a literal whole number, either bare or in parentheses; the text is
            // kept as written.
            if (peek().kind != Token::Number || peek().text.contains(u'.')) unsupported(QStringLiteral("TOP ") + describe(peek()));
            core.top = next().text;
            if (paren) expectSymbol(")");
            if (peek().is("PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"));
            if (peek().is("WITH")) unsupported(QStringLiteral("TOP ... WITH TIES"));
        }
        // The tables first, as the typing pass reads them: a text wrong in both is refused
        // for its tables.
        const size_t listStart = m_pos;
        const size_t fromAt = findFrom();
        size_t listEnd = 0;
        if (fromAt) {
            // The cursor jumps to FROM, reads the clauses through HAVING, records where they
            // ended, and returns to the select list.
            m_pos = fromAt;
            fromAndConditions(core);
            listEnd = m_pos;
            m_pos = listStart;
        }
        // Items are read until there is no further comma; with a FROM found, they must end exactly
        // at its index.
        do { core.items.push_back(selectItem()); } while (acceptSymbol(","));
        if (peek().is("INTO")) unsupported(QStringLiteral("SELECT ... INTO"));
        if (fromAt) {
            // Any token left between the last item and FROM, such as "SELECT a b c FROM t", is
            // reported here.
            if (m_pos != fromAt) fail(QStringLiteral("unexpected '%1'").arg(describe(peek())));
            // Resumes after the clauses read earlier, so the caller continues with UNION, ORDER BY
            // or the end of the query.
            m_pos = listEnd;
        } else {
            fromAndConditions(core);
        }
        // Taken from the scan, because core.from being empty cannot tell a missing FROM apart from
        // one that has not been read.
        core.hasFrom = fromAt != 0;
        return core;
    }

    Item selectItem()
    {
        Item item;
        if (acceptSymbol("*")) {
            item.star = true;
            return item;
        }
        // "t.*" needs three tokens of lookahead, since "t.col" starts the same way but is an
        // ordinary expression.
        if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.star = true;
            item.starTable = next().text;
            next();
            next();
            return item;
        }
        // The SQL Server form "name = expr" is checked before general expressions, which would
        // otherwise read it as a comparison. namedFirst records which spelling was used.
        if (isName(peek()) && peek(1).isSymbol("=")) {   // alias = expression
            item.alias = next().text;
            item.namedFirst = true;
            next();
            item.expr = expr();
            return item;
        }
        item.expr = expr();
        // An alias may be a string or a name, and AS is optional; a following name that is a
        // reserved word, such as FROM, is not taken as an alias.
        if (accept("AS")) {
            if (peek().kind == Token::String) item.alias = next().text;
            else item.alias = name();
        } else if (peek().kind == Token::String || isName(peek())) {
            item.alias = next().text;
        }
        return item;
    }

    void from(std::vector<TableRef> &tables)
    {
        tables.push_back(tableRef(TableRef::First));
        while (true) {
            // Comma-separated tables are pushed without an ON condition, as are CROSS JOINs, while
            // every other join reads one after its table.
            if (acceptSymbol(",")) { tables.push_back(tableRef(TableRef::Comma)); continue; }
            TableRef::Join join;
            if (accept("JOIN")) join = TableRef::Inner;
            else if (accept("INNER")) { expect("JOIN"); join = TableRef::Inner; }
            else if (accept("LEFT")) { accept("OUTER"); expect("JOIN"); join = TableRef::Left; }
            else if (accept("RIGHT")) { accept("OUTER"); expect("JOIN"); join = TableRef::Right; }
            else if (accept("FULL")) { accept("OUTER"); expect("JOIN"); join = TableRef::Full; }
            else if (accept("CROSS")) {
                if (peek().is("APPLY")) unsupported(QStringLiteral("CROSS APPLY"));
                expect("JOIN");
                tables.push_back(tableRef(TableRef::Cross));
                continue;
            } else if (peek().is("OUTER") && peek(1).is("APPLY")) unsupported(QStringLiteral("OUTER APPLY"));
            else break;
            TableRef ref = tableRef(join);
            expect("ON");
            ref.on = expr();
            tables.push_back(std::move(ref));
        }
    }

    TableRef tableRef(TableRef::Join join)
    {
        TableRef ref;
        ref.join = join;
        if (acceptSymbol("(")) {
            // A derived table is a full query, unions and ORDER BY included, and it takes a query
            // level.
            ref.derived = select();
            expectSymbol(")");
        } else {
            ref.table = tableName();
            // sysobjects is kept as a flagged table, while any other name the dialect reports as
            // an engine table is refused.
            ref.sysobjects = ref.table.compare(QLatin1String("sysobjects"), Qt::CaseInsensitive) == 0;
            if (!ref.sysobjects && m_dialect.isEngineTable(ref.table)) unsupported(ref.table);
        }
        if (accept("AS")) ref.alias = name();
        else if (isName(peek()) && !peek().is("WITH")) ref.alias = name();
        if (accept("WITH")) {   // table hints change locking only
            expectSymbol("(");
            do {
                // Only these three hints are allowed, and they are consumed without being recorded
                // in the reference.
                if (!accept("NOLOCK") && !accept("READUNCOMMITTED") && !accept("ROWLOCK"))
                    unsupported(QStringLiteral("table hint ") + describe(peek()));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        return ref;
    }

    // ----- expressions -----

    ExprPtr expr()
    {
        const Level level = deeper();
        // Precedence from loosest to tightest: OR, AND, NOT, predicates, additive operators,
        // multiplicative operators, then unary and primary expressions.
        return logicalChain(Expr::Or, "OR", &Parser::andExpr);
    }

    // "a OR b OR c" as one list: the tree stays flat however long the chain.
    ExprPtr logicalChain(Expr::Kind kind, const char *word, ExprPtr (Parser::*term)())
    {
        ExprPtr left = (this->*term)();
        // A single term is returned unwrapped, so an Or or And node always holds at least two
        // arguments.
        if (!peek().is(word)) return left;
        // "a OR b OR c" becomes one Or node with three arguments, not nested pairs, and chained
        // caps the number of arguments.
        ExprPtr chain = wrap(kind, std::move(left));
        int terms = 1;
        while (accept(word)) {
            chained(terms);
            chain->args.push_back((this->*term)());
        }
        return chain;
    }

    ExprPtr andExpr() { return logicalChain(Expr::And, "AND", &Parser::notExpr); }

    ExprPtr notExpr()
    {
        // Each NOT takes a level, because "NOT NOT NOT x" recurses once per word without passing
        // through expr().
        if (accept("NOT")) {
            const Level level = deeper();
            return wrap(Expr::Not, notExpr());
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        if (accept("EXISTS")) {
            expectSymbol("(");
            ExprPtr e = make(Expr::Exists);
            e->query = select();
            expectSymbol(")");
            return e;
        }
        // Operands of comparisons, LIKE, IN and BETWEEN are additive expressions, so a comparison
        // never chains: "a = b = c" stops after b.
        ExprPtr left = additive();
        static const char *const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
        for (const char *op : ops) {
            if (!acceptSymbol(op)) continue;
            if (peek().is("ALL") || peek().is("ANY") || peek().is("SOME")) unsupported(QStringLiteral("comparison with ALL/ANY"));
            ExprPtr e = wrap(Expr::Compare, std::move(left));
            e->args.push_back(additive());
            e->text = QLatin1String(op);
            // The three spellings are mapped to standard operators so later passes see only =, <>,
            // <, >, <= and >=: for example "a !< b" is stored as "a >= b".
            if (e->text == QLatin1String("!=")) e->text = QStringLiteral("<>");
            else if (e->text == QLatin1String("!<")) e->text = QStringLiteral(">=");
            else if (e->text == QLatin1String("!>")) e->text = QStringLiteral("<=");
            return e;
        }
        // NOT is taken here only as the prefix of LIKE, IN or BETWEEN; a NOT in any other place is
        // refused just below.
        const bool negated = accept("NOT");
        if (accept("LIKE")) {
            ExprPtr e = wrap(Expr::Like, std::move(left));
            e->negated = negated;
            e->args.push_back(additive());
            // With ESCAPE, the Like node has three arguments: the value, the pattern and the
            // escape character.
            if (accept("ESCAPE")) e->args.push_back(additive());
            return e;
        }
        if (accept("IN")) return inList(std::move(left), negated);
        if (accept("BETWEEN")) {
            ExprPtr e = wrap(Expr::Between, std::move(left));
            e->negated = negated;
            // The bounds are additive expressions, so the AND between them is consumed by expect
            // and not by the AND chain of logicalChain.
            e->args.push_back(additive());
            expect("AND");
            e->args.push_back(additive());
            return e;
        }
        if (negated) fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        if (accept("IS")) {
            ExprPtr e = wrap(Expr::IsNull, std::move(left));
            // For "x IS NOT NULL", negated is set on the IsNull node; the node has only its one
            // operand.
            e->negated = accept("NOT");
            expect("NULL");
            return e;
        }
        return left;
    }

    ExprPtr inList(ExprPtr left, bool negated)
    {
        expectSymbol("(");
        ExprPtr e;
        // Only a list starting with SELECT is a subquery; "(1, 2)" and "((SELECT ...))" become an
        // InList whose items are expressions.
        if (peek().is("SELECT")) {
            e = wrap(Expr::InQuery, std::move(left));
            e->query = select();
        } else {
            e = wrap(Expr::InList, std::move(left));
            do { e->args.push_back(expr()); } while (acceptSymbol(","));
        }
        e->negated = negated;
        expectSymbol(")");
        return e;
    }

    // A chain of operators of one precedence, kept as one node: the typing pass and the
    // writer walk it from the left without recursing per term.
    ExprPtr operatorChain(ExprPtr (Parser::*term)(), std::initializer_list<const char *> operators, bool refusesCaret)
    {
        // Operands and operators alternate. For "a - b + c", the node's args are [a, b, c] and its
        // ops are "-+", each op standing between args i and i+1.
        ExprPtr first = (this->*term)();
        ExprPtr chain;
        for (int terms = 1;; chained(terms)) {
            const char *found = nullptr;
            for (const char *op : operators)
                if (acceptSymbol(op)) { found = op; break; }
            // Only the additive level refuses "^", which is left unconsumed by both levels: the
            // multiplicative level stops at it, and the additive level then refuses it.
            if (!found && refusesCaret && peek().isSymbol("^")) unsupported(QStringLiteral("^"));
            if (!found) break;
            // The chain node is made only once a first operator is found, so a lone term comes
            // back as itself.
            if (!chain) chain = wrap(Expr::Chain, std::move(first));
            // Each operator is stored as its first character, which is enough because every
            // operator listed here is a single character.
            chain->ops << QLatin1Char(found[0]);
            chain->args.push_back((this->*term)());
        }
        return chain ? std::move(chain) : std::move(first);
    }

    ExprPtr additive() { return operatorChain(&Parser::multiplicative, {"+", "-", "&", "|"}, true); }

    ExprPtr multiplicative() { return operatorChain(&Parser::unary, {"*", "/", "%"}, false); }

    ExprPtr unary()
    {
        // A sign in front takes the signed path; otherwise the primary is read, and a COLLATE
        // after it is refused.
        if (peek().isSymbol("-") || peek().isSymbol("+") || peek().isSymbol("~")) return signedValue();
        ExprPtr e = primary();
        if (peek().is("COLLATE")) unsupported(QStringLiteral("COLLATE"));
        return e;
    }

    ExprPtr signedValue()
    {
        // Each sign takes a level, because "- - - x" recurses once per sign.
        const Level level = deeper();
        if (acceptSymbol("-")) return wrap(Expr::Negate, unary());
        // A unary plus adds no node, so "+x" yields the same tree as "x".
        if (acceptSymbol("+")) return unary();
        expectSymbol("~");
        return wrap(Expr::BitNot, unary());
    }

    ExprPtr primary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case Token::Number: {
            next();
            // Numbers with a decimal point but no exponent must fit a Decimal, so "1.5" is checked
            // here while "1e5" and "15" pass as text.
            const bool exact = t.text.contains(u'.') && !t.text.contains(u'e') && !t.text.contains(u'E');
            if (exact && !Decimal::parse(t.text))
                throw Error(QStringLiteral("number %1 has more digits than an exact number holds").arg(t.text));
            ExprPtr e = make(Expr::Number);
            e->text = t.text;
            return e;
        }
        case Token::String: {
            next();
            ExprPtr e = make(Expr::String);
            e->text = t.text;
            return e;
        }
        case Token::Variable:
            // Only @@ROWCOUNT is read as a value; every other variable is refused.
            if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0) {
                next();
                return make(Expr::Rowcount);
            }
            unsupported(QStringLiteral("variable ") + t.text);
        case Token::Symbol:
            if (t.isSymbol("(")) {
                next();
                // "(SELECT" is a scalar subquery; any other parenthesis wraps an expression in a
                // Parens node, which keeps the grouping visible to later passes.
                if (peek().is("SELECT")) return scalarSubquery();
                ExprPtr inner = wrap(Expr::Parens, expr());
                expectSymbol(")");
                return inner;
            }
            fail(QStringLiteral("unexpected '%1'").arg(t.text));
        case Token::End:
            fail(QStringLiteral("expression expected"));
        case Token::Word:
        case Token::QuotedName:
            break;
        }
        if (t.is("NULL")) { next(); return make(Expr::Null); }
        if (t.is("CASE")) return caseExpr();
        if (t.is("CAST")) return cast();
        if (t.is("CONVERT")) return convert();
        // LEFT and RIGHT are join words too; followed by '(' they are the functions.
        if (t.kind == Token::Word && peek(1).isSymbol("(") && (!isReserved(t) || t.is("LEFT") || t.is("RIGHT")))
            return function();
        if (isReserved(t)) fail(QStringLiteral("unexpected '%1'").arg(t.text));
        // "dbo.f(" is detected from four tokens of lookahead, because dbo is the second word of
        // dotted column names too.
        if (t.is("dbo") && peek(1).isSymbol(".") && peek(3).isSymbol("(")) return dboFunction();
        QStringList parts{name()};
        while (acceptSymbol(".")) parts << name();
        // "a.b.c" is kept only when the part third from the end is dbo; the last part is the
        // column and the one before it is the table.
        if (parts.size() > 2 && parts[parts.size() - 3].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            unsupported(parts.join(u'.'));
        ExprPtr e = make(Expr::Column);
        e->text = parts.last();
        if (parts.size() > 1) {
            e->qualified = true;
            e->table = parts[parts.size() - 2];
        }
        return e;
    }

    // A subquery used as a value: more than one row is an error, as in SQL Server.
    ExprPtr scalarSubquery()
    {
        ExprPtr e = make(Expr::Subquery);
        // Passing true names a computed first column, so the engine can refer to the subquery's
        // single value.
        e->query = select(true);
        expectSymbol(")");
        return e;
    }

    std::vector<ExprPtr> arguments()
    {
        std::vector<ExprPtr> args;
        expectSymbol("(");
        // An empty "()" returns no arguments; whether that count is allowed is checked by the
        // caller.
        if (acceptSymbol(")")) return args;
        do { args.push_back(expr()); } while (acceptSymbol(","));
        expectSymbol(")");
        return args;
    }

    ExprPtr function()
    {
        const QString fname = next().text.toUpper();
        if (fname == QLatin1String("OBJECT_ID")) {
            ExprPtr e = make(Expr::ObjectId);
            // The argument count is checked after parsing, so "OBJECT_ID()" and "OBJECT_ID(a, b)"
            // are both refused.
            e->args = arguments();
            if (e->args.size() != 1) fail(QStringLiteral("OBJECT_ID takes one argument"));
            return e;
        }
        if (fname == QLatin1String("OBJECTPROPERTY")) return objectProperty();
        if (const DatePartFunction *entry = findDatePartFunction(fname)) {
            ExprPtr e = make(Expr::DatePart);
            e->text = fname;
            expectSymbol("(");
            // The first argument of a date-part function is a bare name, stored lowercased in
            // e->table, and entry->args counts it. An entry of three arguments reads the name and
            // then two expressions.
            e->table = name().toLower();
            for (int i = 1; i < entry->args; ++i) {
                expectSymbol(",");
                e->args.push_back(expr());
            }
            expectSymbol(")");
            return e;
        }
        // peek(0) is still "(", so "*" is looked for one token further; the "(" and "*" are then
        // consumed together.
        if (fname == QLatin1String("COUNT") && peek(1).isSymbol("*")) {
            next(); next(); expectSymbol(")");
            return make(Expr::CountStar);
        }
        ExprPtr e = make(Expr::Call);
        e->text = fname;
        // With DISTINCT, exactly one argument is read; the signature check below then refuses it
        // for functions that are not aggregates.
        if (peek(1).is("DISTINCT")) {
            next(); next();
            e->distinct = true;
            e->args.push_back(expr());
            expectSymbol(")");
        } else {
            e->args = arguments();
        }
        const FunctionSignature *signature = findFunction(fname);
        if (!signature) unsupported(QStringLiteral("function %1").arg(fname));
        const int count = int(e->args.size());
        // A negative maxArgs means no upper bound, so only minArgs limits such functions.
        if (count < signature->minArgs || (signature->maxArgs >= 0 && count > signature->maxArgs))
            fail(QStringLiteral("wrong number of arguments to %1").arg(fname));
        if (e->distinct && !signature->aggregate) fail(QStringLiteral("DISTINCT in %1").arg(fname));
        return e;
    }

    ExprPtr dboFunction()
    {
        // Skips "dbo" and ".", which primary() has already checked; the function name is kept as
        // written, and its arguments are not checked here.
        next();
        next();
        ExprPtr e = make(Expr::Dbo);
        e->text = next().text;
        e->args = arguments();
        return e;
    }

    ExprPtr objectProperty()
    {
        expectSymbol("(");
        ExprPtr e = make(Expr::ObjectProperty);
        e->args.push_back(expr());
        expectSymbol(",");
        // The property must be a string literal, so that it can be checked now against the known
        // names.
        if (peek().kind != Token::String) unsupported(QStringLiteral("OBJECTPROPERTY with a computed property"));
        const QString property = next().text;
        expectSymbol(")");
        for (const char *known : {"IsUserTable", "IsView"})
            if (property.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) e->text = QLatin1String(known);
        if (e->text.isEmpty()) unsupported(QStringLiteral("OBJECTPROPERTY '%1'").arg(property));
        return e;
    }

    ExprPtr caseExpr()
    {
        expect("CASE");
        ExprPtr e = make(Expr::Case);
        // A simple CASE puts its base expression first. For "CASE x WHEN 1 THEN 'a' ELSE 'b' END",
        // args are [x, 1, 'a', 'b'], with hasBase and hasElse set.
        if (!peek().is("WHEN")) {
            e->hasBase = true;
            e->args.push_back(expr());
        }
        if (!peek().is("WHEN")) fail(QStringLiteral("expected WHEN"));
        // Each WHEN adds two arguments, the condition or value and then its result, so hasBase and
        // hasElse are needed to split args again.
        while (accept("WHEN")) {
            e->args.push_back(expr());
            expect("THEN");
            e->args.push_back(expr());
        }
        if (accept("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expect("END");
        return e;
    }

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
            // MAX is stored as length -1; the length also becomes the precision, and a second
            // number becomes the scale.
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
            // char and nchar without a length default to one character, as in SQL Server.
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

    ExprPtr cast()
    {
        expect("CAST");
        expectSymbol("(");
        ExprPtr e = wrap(Expr::Cast, expr());
        expect("AS");
        e->dataType = dataType();
        expectSymbol(")");
        // The text "NULL" marks a cast with no style, which keeps CAST and CONVERT without a style
        // alike.
        e->text = QStringLiteral("NULL");
        return e;
    }

    ExprPtr convert()
    {
        expect("CONVERT");
        expectSymbol("(");
        const DataType d = dataType();
        expectSymbol(",");
        // CONVERT lists the type before the value, the reverse of CAST, but both produce the same
        // Cast node.
        ExprPtr e = wrap(Expr::Cast, expr());
        e->dataType = d;
        e->text = QStringLiteral("NULL");
        if (acceptSymbol(",")) {
            if (peek().kind != Token::Number) unsupported(QStringLiteral("CONVERT with a computed style"));
            // A literal style number, as in CONVERT(varchar, d, 112), is stored as the node's text
            // in place of "NULL".
            e->text = next().text;
        }
        expectSymbol(")");
        return e;
    }
};

} // namespace

Batch parse(const QString &text, const Dialect &dialect, Deadline deadline)
{
    // A fresh Parser is built for each call, so no depth counts or cursor position carry over from
    // one batch to the next.
    return Parser(text, dialect, deadline).batch();
}

} // namespace tsql
