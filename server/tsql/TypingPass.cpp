/*
 * Walks a parsed batch and stores on every expression node its SQL Server type and flags (Typed),
 * using the same result-type rules as arithmetic and typedCall in Typing.cpp but producing no SQL.
 * A TypingPass keeps a stack of scopes, each a list of Sources (tables with their catalog
 * columns), which column references search from the innermost outward. UPDATE and DELETE open a
 * scope for their table; a query opens one per core, puts FROM sources in scope before the select
 * list, and keeps every core's scope open through ORDER BY. Arithmetic chains record each step's
 * form and operand types, and queries record their column types, union types and whether a single
 * row comes back.
 */
#include "TypingPass.h"

#include "Decimal.h"
#include "FunctionSignatures.h"
#include "ScalarFunctions.h"

#include <algorithm>

namespace tsql {

using namespace syntax;

namespace {

// Dates count as texts for + concatenation.
bool textLike(const SqlType &t) { return t.kind == SqlType::Text || t.kind == SqlType::Date; }

// A number written in the text: an integer, an exact decimal, or a float (with an exponent).
Typed literalOf(const QString &text)
{
    // Floats are not marked literal, so no units or digit-based precision apply to them.
    if (text.contains(u'e') || text.contains(u'E')) return Typed(SqlType::floating());
    Typed t;
    t.literal = true;
    if (!text.contains(u'.')) {
        t.type = SqlType::integer();
        // Units hold the written value so that exactOperand can count its digits.
        t.units = text.toLongLong();
        return t;
    }
    const Decimal d = *Decimal::parse(text);   // the parser refused what does not fit
    int digits = 0;
    // Precision counts every digit written and is never below the scale: "0.05" gives
    // decimal(3,2).
    for (QChar c : text) digits += c.isDigit() ? 1 : 0;
    t.type = SqlType::exact(std::max(digits, d.scale()), d.scale());
    t.units = d.units();
    return t;
}

// The type an operand takes next to an exact one: exact ones keep theirs, whole numbers too
// (written ones count as decimal(digits, 0), as SQL Server types constants: 1.00 / 3 has
// 6 places, not 13, unless money is involved), anything else becomes exact at `like`'s scale.
SqlType exactOperand(const Typed &f, const SqlType &like, bool money)
{
    if (f.type.kind == SqlType::Exact) return f.type;
    if (f.type.kind == SqlType::Int || f.type.kind == SqlType::Null) {
        // Money keeps a written integer as an integer, and so are nulls, columns and computed
        // integers kept as they are.
        if (money || !f.literal || f.type.kind != SqlType::Int) return f.type;
        // A literal's precision is its digit count, at least 1: 250 gives decimal(3,0) and -7
        // gives decimal(1,0).
        return SqlType::exact(std::max<int>(1, int(QString::number(qAbs(f.units)).size())), 0);
    }
    // Floats, text and run-time values become exact at maximum precision and `like`'s scale.
    return SqlType::exact(Decimal::kMaxScale, like.scale);
}

// + - * / % & | with SQL Server's result types.
Arithmetic arithmetic(const Typed &a, QChar op, const Typed &b)
{
    Arithmetic step;
    step.op = op;
    const SqlType &ta = a.type;
    const SqlType &tb = b.type;
    const bool bitwise = op == u'&' || op == u'|';
    // Each exit records the form and the result type on step; left and right are set only on the
    // Exact path.
    const auto result = [&step](Arithmetic::Form form, SqlType type) {
        step.form = form;
        step.result.type = type;
        return step;
    };
    // One side a date and the other not: the date is shifted by days and stays a date.
    if ((op == u'+' || op == u'-') && (ta.kind == SqlType::Date) != (tb.kind == SqlType::Date))
        return result(Arithmetic::DateShift, SqlType::date());
    if (op == u'+' && textLike(ta) && textLike(tb)) return result(Arithmetic::Concat, SqlType::text());
    if (op == u'+' && (ta.kind == SqlType::Null || tb.kind == SqlType::Null) && (textLike(ta) || textLike(tb)))
        return result(Arithmetic::Concat, SqlType::text());
    // Any float makes the step float, except for & and |.
    if (!bitwise && (ta.kind == SqlType::Float || tb.kind == SqlType::Float)) return result(Arithmetic::Float, SqlType::floating());
    if (!bitwise && (ta.kind == SqlType::Exact || tb.kind == SqlType::Exact)) {
        const bool scaled = op == u'*' || op == u'/';
        const bool money = ta.money || tb.money;   // money with a whole number stays money
        // For * and / a non-exact operand takes scale 6; for + - % it takes the other side's type.
        step.left = exactOperand(a, scaled ? SqlType::exact(Decimal::kMaxScale, 6) : tb, money);
        step.right = exactOperand(b, scaled ? SqlType::exact(Decimal::kMaxScale, 6) : ta, money);
        // A NULL operand borrows the other side's type so that the result is typed from two exact
        // types.
        const SqlType tx = step.left.kind == SqlType::Null ? step.right : step.left;
        const SqlType ty = step.right.kind == SqlType::Null ? step.left : step.right;
        const SqlType t = op == u'*' ? multiplyType(tx, ty) : op == u'/' ? divideType(tx, ty) : addType(tx, ty);
        return result(Arithmetic::Exact, t);
    }
    // whole numbers, text that converts to them, and values typed at run time
    const bool ints = (ta.kind == SqlType::Int || ta.kind == SqlType::Text) && (tb.kind == SqlType::Int || tb.kind == SqlType::Text)
                   && (ta.kind == SqlType::Int || tb.kind == SqlType::Int);
    // Int with Int or with text gives an integer; two texts never qualify.
    if (ints) return result(Arithmetic::Whole, SqlType::integer());
    // What is left is settled at run time; / and % are typed numeric, and & and | integer.
    if (op == u'+') return result(Arithmetic::RunTime, textLike(ta) && textLike(tb) ? SqlType::text() : SqlType::unknown());
    if (op == u'/' || op == u'%') return result(Arithmetic::RunTime, SqlType::numeric());
    return result(Arithmetic::RunTime, bitwise ? SqlType::integer() : SqlType::numeric());
}

// A number function's type over a plain argument: whole numbers and floats keep theirs.
SqlType numberResult(const SqlType &arg)
{
    return arg.kind == SqlType::Int || arg.kind == SqlType::Float ? arg : SqlType::numeric();
}

// The result type of a T-SQL function over its typed arguments.
SqlType callType(const FunctionSignature &f, const std::vector<ExprPtr> &args)
{
    const QLatin1String name(f.name);
    // With no arguments the first type is a default one, which is not exact.
    const SqlType first = args.empty() ? SqlType() : args[0]->typed.type;
    const bool exact = first.kind == SqlType::Exact;
    // ISNULL takes the first argument's type unless that argument is NULL.
    if (name == QLatin1String("ISNULL")) return first.kind == SqlType::Null ? args[1]->typed.type : first;
    if (name == QLatin1String("COALESCE")) {
        QList<SqlType> types;
        for (const ExprPtr &a : args) types << a->typed.type;
        return unifiedType(types);
    }
    if (name == QLatin1String("NULLIF")) {
        const SqlType &second = args[1]->typed.type;
        if (exact || second.kind == SqlType::Exact)
            return SqlType::exact(Decimal::kMaxScale, std::max(first.exactScale(), second.exactScale()));
        return first;
    }
    if (exact && (name == QLatin1String("ROUND") || name == QLatin1String("ABS"))) return first;
    // Exact CEILING and FLOOR keep the precision at scale 0.
    if (exact && (name == QLatin1String("CEILING") || name == QLatin1String("FLOOR"))) return SqlType::exact(first.precision, 0);
    if (name == QLatin1String("SUM")) {
        // Money sums stay money; decimal sums widen to the maximum precision at the same scale.
        if (exact) return first.money ? first : SqlType::exact(Decimal::kMaxScale, first.scale);
        return numberResult(first);
    }
    if (name == QLatin1String("AVG")) {
        if (!exact) return numberResult(first);
        // money averages to money; decimal to at least 6 places
        return first.money ? first : SqlType::exact(Decimal::kMaxScale, std::max(first.scale, 6));
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) return first;
    // A signature of Unknown type takes numberResult of the first argument; any other type is used
    // as is.
    if (f.type == SqlType::Unknown) return numberResult(first);
    return SqlType{f.type};
}

// A table or derived table of a query, with the columns it brings.
struct Source {
    QString alias;   // the name the query uses for it
    QList<Catalog::Column> columns;
    // True for catalog tables, sysobjects, and derived tables whose columns were all typed.
    bool known = false;
};

// Column names match without regard to case; the first match wins, and null is returned when none
// matches.
const Catalog::Column *findColumn(const Source &s, const QString &column)
{
    for (const Catalog::Column &c : s.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// The columns a query core gives, by name and type; *typed turns false when a star
// stands for columns of unknown type.
QList<Catalog::Column> columnsOf(const Core &core, bool *typed)
{
    QList<Catalog::Column> columns;
    for (const Item &item : core.items) {
        if (!item.star) {
            // An unnamed item takes its expression's name, which only column references (also in
            // parentheses) carry; other items get an empty name.
            columns.append({item.alias.isEmpty() ? item.expr->typed.name : item.alias, item.expr->typed.type});
            continue;
        }
        // A star adds the columns item() resolved; *typed is only ever cleared, so the caller must
        // set it to true first.
        if (!item.starKnown) *typed = false;
        columns.append(item.starColumns);
    }
    return columns;
}

// Holds the catalog and the scope stack for one batch; a level is pushed around UPDATE and DELETE
// and for each query core.
class TypingPass {
public:
    explicit TypingPass(const Catalog &catalog) : m_catalog(catalog) {}

    void statements(Batch &batch)
    {
        for (Statement &s : batch) statement(s);
    }

private:
    const Catalog &m_catalog;
    std::vector<std::vector<Source>> m_scopes;   // innermost last

    // A table missing from the catalog still gets a Source, with no columns and known false, so
    // references to it type as unknown.
    Source tableSource(const QString &table) const
    {
        Source s;
        s.alias = table;
        if (const QList<Catalog::Column> *columns = m_catalog.columns(table)) {
            s.columns = *columns;
            s.known = true;
        }
        return s;
    }

    SqlType columnType(const Expr &e) const
    {
        // Scopes are searched innermost first, so correlated subqueries see outer tables and inner
        // names shadow outer ones.
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            for (const Source &s : *scope) {
                // A qualified name is settled by the first source with that alias: a column
                // missing there gives unknown without looking further out.
                if (e.qualified && s.alias.compare(e.table, Qt::CaseInsensitive) != 0) continue;
                if (const Catalog::Column *c = findColumn(s, e.text)) return c->type;
                if (e.qualified) return SqlType::unknown();
            }
        }
        // Unresolved names type as unknown rather than failing.
        return SqlType::unknown();
    }

    void statement(Statement &s)
    {
        switch (s.kind) {
        case Statement::Select: {
            query(*s.query);
            const Core &core = s.query->cores[0];
            const Item &item = core.items.front();
            // A SELECT is the batch's answer only as a single core without FROM or TOP, with one
            // item that is neither a star nor namedFirst and is an integer constant or @@ROWCOUNT,
            // such as SELECT -100.
            s.answer = s.query->cores.size() == 1 && !core.parenthesised && core.items.size() == 1 && !item.star
                    && !item.namedFirst && item.expr->typed.answer && !core.hasFrom && core.top.isEmpty();
            break;
        }
        case Statement::Insert: {
            const Source target = tableSource(s.table);
            // Without a column list the targets are all the table's catalog columns in order; with
            // one, each named column's type, unknown for names the catalog lacks.
            if (s.columns.isEmpty()) {
                for (const Catalog::Column &c : target.columns) s.targets << c.type;
            } else {
                for (const QString &column : s.columns) {
                    const Catalog::Column *c = findColumn(target, column);
                    s.targets << (c ? c->type : SqlType::unknown());
                }
            }
            // VALUES rows are typed with no scope for the target table, so column references in
            // them do not resolve to it.
            for (std::vector<ExprPtr> &row : s.rows)
                for (ExprPtr &value : row) expr(*value);
            if (s.query) query(*s.query);
            break;
        }
        case Statement::Update:
            // The target table is the only source in scope for the SET values and the WHERE.
            m_scopes.push_back({tableSource(s.table)});
            for (Assignment &a : s.sets) {
                expr(*a.value);
                // Looked up in the single source pushed just above.
                const Catalog::Column *c = findColumn(m_scopes.back().front(), a.column);
                a.columnType = c ? c->type : SqlType::unknown();
            }
            if (s.condition) expr(*s.condition);
            m_scopes.pop_back();
            break;
        case Statement::Delete:
            m_scopes.push_back({tableSource(s.table)});
            if (s.condition) expr(*s.condition);
            m_scopes.pop_back();
            break;
        case Statement::If:
            expr(*s.condition);
            statements(s.body);
            statements(s.otherwise);
            break;
        case Statement::Block:
            statements(s.body);
            break;
        // SET NOCOUNT and EXEC have nothing to type.
        case Statement::NoCount:
        case Statement::Exec:
            break;
        }
    }

    // Each core's tables stay in scope up to the end of the query: ORDER BY sees them.
    void query(Query &q)
    {
        // The depth is saved so that every core's level can be dropped at once after ORDER BY;
        // cores do not pop their own.
        const size_t scopes = m_scopes.size();
        for (Core &core : q.cores) this->core(core);
        for (OrderTerm &term : q.order) expr(*term.expr);
        m_scopes.resize(scopes);

        // Starts true; columnsOf clears it when a star covers columns of unknown type.
        q.typed = true;
        // The first core names the columns.
        q.columns = columnsOf(q.cores[0], &q.typed);
        if (q.cores.size() > 1) {
            // the members meet in the type of highest precedence
            for (int i = 0; i < q.columns.size(); ++i) {
                QList<SqlType> types;
                for (const Core &c : q.cores) {
                    bool typed = true;
                    const QList<Catalog::Column> columns = columnsOf(c, &typed);
                    types << (typed && i < columns.size() ? columns[i].type : SqlType::unknown());
                }
                q.unionTypes << unifiedType(types);
                q.columns[i].type = q.unionTypes.last();
            }
            // Unions skip the single-row decision.
            return;
        }
        const Core &only = q.cores[0];
        // One row comes back without GROUP BY when every item is an aggregate, or with TOP 1; a
        // star rules out the first case.
        bool aggregates = only.groupBy.empty();
        for (const Item &item : only.items) aggregates = aggregates && !item.star && item.expr->typed.aggregate;
        q.singleRow = aggregates || only.top == QLatin1String("1");
    }

    // The tables first, so that the list knows its columns' types.
    void core(Core &c)
    {
        // This core's level, dropped by the enclosing query.
        m_scopes.emplace_back();
        // A parenthesised core is a nested query: its columns and typedness become the first
        // item's star columns.
        if (c.parenthesised) {
            query(*c.parenthesised);
            c.items.front().starColumns = c.parenthesised->columns;
            c.items.front().starKnown = c.parenthesised->typed;
            return;
        }
        // With FROM, the sources are in scope before the select list; without it, the list is
        // typed first, while this level is still empty.
        if (c.hasFrom) fromAndConditions(c);
        for (Item &item : c.items) this->item(item);
        if (!c.hasFrom) fromAndConditions(c);
    }

    void fromAndConditions(Core &c)
    {
        // Each source is added before its ON is typed, so an ON sees its own table and the earlier
        // ones, not later ones.
        for (TableRef &ref : c.from) {
            Source source;
            // A derived table is typed as a query of its own; its scopes are dropped again,
            // leaving only its result columns.
            if (ref.derived) {
                query(*ref.derived);
                source.columns = ref.derived->columns;
                source.known = ref.derived->typed;
            } else if (ref.sysobjects) {
                source.alias = QStringLiteral("sysobjects");
                source.columns = {{QStringLiteral("id"), SqlType::integer()}, {QStringLiteral("name"), SqlType::text()},
                                  {QStringLiteral("xtype"), SqlType::text()}, {QStringLiteral("type"), SqlType::text()}};
                source.known = true;
            } else {
                source = tableSource(ref.table);
            }
            // An alias replaces the table name for qualified references.
            if (!ref.alias.isEmpty()) source.alias = ref.alias;
            m_scopes.back().push_back(source);
            if (ref.on) expr(*ref.on);
        }
        // WHERE, GROUP BY and HAVING are typed after every source is in scope.
        if (c.where) expr(*c.where);
        for (ExprPtr &term : c.groupBy) expr(*term);
        if (c.having) expr(*c.having);
    }

    void item(Item &item)
    {
        if (!item.star) {
            expr(*item.expr);
            return;
        }
        const Source *only = nullptr;
        // A qualified star takes the source with that alias in this core only; if aliases repeat,
        // the last match wins.
        if (!item.starTable.isEmpty()) {
            for (const Source &s : m_scopes.back())
                if (s.alias.compare(item.starTable, Qt::CaseInsensitive) == 0) only = &s;
            if (!only) return;   // no such table: columns unknown
        }
        // A star is known only if every source it covers is known; an unqualified star covers
        // every source of this core.
        item.starKnown = true;
        for (const Source &s : m_scopes.back()) {
            if (only && &s != only) continue;
            item.starKnown = item.starKnown && s.known;
            item.starColumns.append(s.columns);
        }
    }

    // Stores the type on the node and returns it, so parents read their children's types from
    // e.typed.
    const Typed &expr(Expr &e)
    {
        e.typed = typeOf(e);
        return e.typed;
    }

    Typed typeOf(Expr &e)
    {
        switch (e.kind) {
        case Expr::Number: return literalOf(e.text);
        // A string literal's length is its character count.
        case Expr::String: return Typed(SqlType::text(int(e.text.size())));
        case Expr::Null: return Typed(SqlType::null());
        case Expr::Rowcount: {
            Typed t(SqlType::integer());
            t.answer = true;
            return t;
        }
        case Expr::Column: {
            Typed t(columnType(e));
            t.column = true;
            t.name = e.text;
            return t;
        }
        case Expr::Parens: {
            // Parentheses keep the inner type, name and literal units, but the result is no longer
            // a plain column reference.
            Typed t = expr(*e.args[0]);
            t.column = false;
            return t;
        }
        case Expr::Negate: {
            Typed t = expr(*e.args[0]);
            // Negating a literal negates its units, so -5 counts as decimal(1,0) next to exact
            // operands.
            t.units = -t.units;
            // "Select -100": a negative whole number is the batch's answer
            t.answer = t.literal && t.type.kind == SqlType::Int;
            t.column = false;
            return t;
        }
        case Expr::Chain: {
            // Steps are typed left to right: each step's result becomes the next step's left
            // operand.
            Typed value = expr(*e.args[0]);
            // Steps are rebuilt on every pass rather than appended to.
            e.steps.clear();
            for (int i = 0; i < e.ops.size(); ++i) {
                const Typed &right = expr(*e.args[size_t(i) + 1]);
                Arithmetic step = arithmetic(value, e.ops[i], right);
                // A step is aggregate if either side is, so SUM(x) + 1 stays aggregate.
                step.result.aggregate = value.aggregate || right.aggregate;
                value = step.result;
                e.steps.push_back(std::move(step));
            }
            return value;
        }
        case Expr::Call: {
            for (ExprPtr &a : e.args) expr(*a);
            const FunctionSignature &f = *findFunction(e.text);   // the parser knows it
            Typed t(callType(f, e.args));
            // A call is aggregate if it is an aggregate function or wraps one.
            t.aggregate = f.aggregate || anyAggregate(e.args);
            return t;
        }
        case Expr::CountStar: {
            Typed t(SqlType::integer());
            t.aggregate = true;
            return t;
        }
        case Expr::DatePart:
            for (ExprPtr &a : e.args) expr(*a);
            return Typed(SqlType{findDatePartFunction(e.text)->type});
        case Expr::Dbo:
            for (ExprPtr &a : e.args) expr(*a);
            // A dbo call is money only when its scalar result is Money; otherwise its type is
            // settled at run time.
            return Typed(scalarFunctionResult(e.text) == ScalarResult::Money ? SqlType::moneyType() : SqlType::unknown());
        case Expr::Subquery:
            query(*e.query);
            // A scalar subquery takes its first column's type, or unknown when it has no columns.
            return Typed(e.query->columns.isEmpty() ? SqlType::unknown() : e.query->columns[0].type);
        case Expr::Case: {
            for (ExprPtr &a : e.args) expr(*a);
            // the results: every THEN and the ELSE
            QList<SqlType> types;
            bool aggregate = false;
            // After an optional base the arguments alternate WHEN, THEN, so the results sit at odd
            // indices, or at even ones from 2 with a base; an ELSE is last.
            for (size_t i = e.hasBase ? 2 : 1; i < e.args.size(); i += 2) {
                types << e.args[i]->typed.type;
                aggregate = aggregate || e.args[i]->typed.aggregate;
            }
            if (e.hasElse) {
                types << e.args.back()->typed.type;
                aggregate = aggregate || e.args.back()->typed.aggregate;
            }
            const SqlType type = unifiedType(types);
            // A CASE whose results are all NULL is typed unknown rather than null.
            Typed t(type.kind == SqlType::Null ? SqlType::unknown() : type);
            t.aggregate = aggregate;
            return t;
        }
        case Expr::Cast:
            expr(*e.args[0]);
            // A cast takes the type written, whatever its operand.
            return Typed(e.dataType.type);
        case Expr::And:
        case Expr::Or:
        case Expr::Not:
        // Conditions are integer truth values, aggregate when any operand is.
        case Expr::Compare: {
            for (ExprPtr &a : e.args) expr(*a);
            Typed t(SqlType::integer());
            t.aggregate = anyAggregate(e.args);
            return t;
        }
        case Expr::InQuery:
        case Expr::Exists:
            for (ExprPtr &a : e.args) expr(*a);
            // The subquery is typed after the left operand, in its own core levels.
            query(*e.query);
            return Typed(SqlType::integer());
        case Expr::BitNot:
        case Expr::Like:
        case Expr::InList:
        case Expr::Between:
        case Expr::IsNull:
        case Expr::ObjectId:
        case Expr::ObjectProperty:
            for (ExprPtr &a : e.args) expr(*a);
            return Typed(SqlType::integer());
        }
        return {};
    }

    // Reads the typed flag of each node, so the arguments must be typed first.
    static bool anyAggregate(const std::vector<ExprPtr> &args)
    {
        return std::any_of(args.begin(), args.end(), [](const ExprPtr &a) { return a->typed.aggregate; });
    }
};

} // namespace

void typeBatch(Batch &batch, const Catalog &catalog)
{
    // One pass per batch; TypingPass keeps a reference to the catalog, which must outlive the
    // call.
    TypingPass(catalog).statements(batch);
}

} // namespace tsql
