#include "Translator.h"

#include "Tokenizer.h"
#include "Database.h"
#include "TsqlEngine.h"

#include <QSet>
#include <algorithm>

namespace tsql {

namespace {

enum class Type { Unknown, Text, Number, Null };

// A translated expression with what is known of its type.
struct Frag {
    Frag(QString s, Type t, bool isAnswer = false) : sql(std::move(s)), type(t), answer(isAnswer) {}

    QString sql;
    Type type = Type::Unknown;
    bool answer = false;   // an integer constant or @@ROWCOUNT
    bool column = false;   // a plain column reference
};

const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);

// Words that end an expression or a list, so they never become aliases.
const QSet<QString> &reserved()
{
    static const QSet<QString> words = {
        "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "CHECK",
        "COLLATE", "COMMIT", "CREATE", "CROSS", "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT",
        "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FROM", "FULL",
        "GOTO", "GROUP", "HAVING", "IF", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN",
        "LEFT", "LIKE", "NOT", "NULL", "ON", "OR", "ORDER", "OUTER", "PRINT", "RETURN", "RIGHT",
        "ROLLBACK", "SELECT", "SET", "TOP", "TRUNCATE", "UNION", "UPDATE", "VALUES", "WHEN",
        "WHERE", "WHILE", "WITH", "THEN", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "GO"};
    return words;
}

struct FunctionEntry {
    const char *name;     // T-SQL name, upper case
    const char *sqlite;   // function the translation calls
    int minArgs;
    int maxArgs;          // -1: any number
    Type type;
    bool aggregate = false;
};

const FunctionEntry kFunctions[] = {
    {"ISNULL", "ifnull", 2, 2, Type::Unknown},
    {"COALESCE", "coalesce", 2, -1, Type::Unknown},
    {"NULLIF", "nullif", 2, 2, Type::Unknown},
    {"LEN", "tsql_len", 1, 1, Type::Number},
    {"LEFT", "tsql_left", 2, 2, Type::Text},
    {"RIGHT", "tsql_right", 2, 2, Type::Text},
    {"SUBSTRING", "tsql_substring", 3, 3, Type::Text},
    {"CHARINDEX", "tsql_charindex", 2, 3, Type::Number},
    {"UPPER", "tsql_upper", 1, 1, Type::Text},
    {"LOWER", "tsql_lower", 1, 1, Type::Text},
    {"LTRIM", "tsql_ltrim", 1, 1, Type::Text},
    {"RTRIM", "tsql_rtrim", 1, 1, Type::Text},
    {"REPLACE", "tsql_replace", 3, 3, Type::Text},
    {"REPLICATE", "tsql_replicate", 2, 2, Type::Text},
    {"SPACE", "tsql_space", 1, 1, Type::Text},
    {"GETDATE", "tsql_getdate", 0, 0, Type::Text},
    {"YEAR", "tsql_year", 1, 1, Type::Number},
    {"MONTH", "tsql_month", 1, 1, Type::Number},
    {"DAY", "tsql_day", 1, 1, Type::Number},
    {"ROUND", "tsql_round", 2, 3, Type::Number},
    {"ABS", "tsql_abs", 1, 1, Type::Number},
    {"CEILING", "tsql_ceiling", 1, 1, Type::Number},
    {"FLOOR", "tsql_floor", 1, 1, Type::Number},
    {"COUNT", "count", 1, 1, Type::Number, true},
    {"SUM", "sum", 1, 1, Type::Number, true},
    {"AVG", "tsql_avg", 1, 1, Type::Number, true},
    {"MIN", "min", 1, 1, Type::Unknown, true},
    {"MAX", "max", 1, 1, Type::Unknown, true},
};

// Functions whose first argument is a date part written as a bare word.
const FunctionEntry kDateFunctions[] = {
    {"DATEADD", "tsql_dateadd", 3, 3, Type::Text},
    {"DATEDIFF", "tsql_datediff", 3, 3, Type::Number},
    {"DATEPART", "tsql_datepart", 2, 2, Type::Number},
};

// Plain names stay bare (shorter SQL parses faster); keywords of SQLite and names
// with other characters are quoted.
QString quoteName(const QString &name)
{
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

QString quoteString(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

bool isText(Type t) { return t == Type::Text; }

class Parser {
public:
    explicit Parser(const QString &text) : m_tokens(tokenize(text)) {}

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
    std::vector<Token> m_tokens;
    size_t m_pos = 0;

    const Token &peek(size_t ahead = 0) const
    {
        const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    const Token &next() { const Token &t = peek(); if (m_pos < m_tokens.size() - 1) ++m_pos; return t; }
    bool accept(const char *word) { if (peek().is(word)) { next(); return true; } return false; }
    bool acceptSymbol(const char *s) { if (peek().isSymbol(s)) { next(); return true; } return false; }

    [[noreturn]] void fail(const QString &what) const
    {
        const Token &t = peek();
        const QString at = t.kind == Token::End ? QStringLiteral("at the end of the text")
                                                : QStringLiteral("at position %1").arg(t.pos);
        throw Error(QStringLiteral("%1 %2").arg(what, at));
    }
    [[noreturn]] void unsupported(const QString &construct) const
    {
        fail(QStringLiteral("unsupported construct '%1'").arg(construct));
    }
    QString describe(const Token &t) const
    {
        switch (t.kind) {
        case Token::End: return QStringLiteral("end of text");
        case Token::String: return quoteString(t.text);
        case Token::QuotedName: return u'[' + t.text + u']';
        default: return t.text;
        }
    }
    void expect(const char *word)
    {
        if (!accept(word)) fail(QStringLiteral("expected %1 but found '%2'").arg(QLatin1String(word), describe(peek())));
    }
    void expectSymbol(const char *s)
    {
        if (!acceptSymbol(s)) fail(QStringLiteral("expected '%1' but found '%2'").arg(QLatin1String(s), describe(peek())));
    }
    bool isReserved(const Token &t) const
    {
        return t.kind == Token::Word && reserved().contains(t.text.toUpper());
    }
    bool isName(const Token &t) const
    {
        return t.kind == Token::QuotedName || (t.kind == Token::Word && !isReserved(t));
    }
    QString name()
    {
        if (!isName(peek())) fail(QStringLiteral("expected a name but found '%1'").arg(describe(peek())));
        return next().text;
    }

    // ----- statements -----

    Statement statement()
    {
        const Token &t = peek();
        if (t.is("SELECT") || t.isSymbol("(")) {
            Statement s(Statement::Query);
            bool answer = false;
            s.sql = select(&answer).toUtf8();
            s.answer = answer;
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

    QString insert()
    {
        expect("INSERT");
        accept("INTO");
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(tableName());
        if (acceptSymbol("(")) {
            QStringList cols;
            do { cols << quoteName(name()); } while (acceptSymbol(","));
            expectSymbol(")");
            sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
        }
        if (accept("VALUES")) {
            QStringList rows;
            do {
                expectSymbol("(");
                QStringList values;
                do { values << expr().sql; } while (acceptSymbol(","));
                expectSymbol(")");
                rows << u'(' + values.join(QStringLiteral(", ")) + u')';
            } while (acceptSymbol(","));
            return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
        }
        if (accept("DEFAULT")) {
            expect("VALUES");
            return sql + QStringLiteral(" DEFAULT VALUES");
        }
        if (peek().is("SELECT")) return sql + u' ' + select();
        if (peek().is("EXEC") || peek().is("EXECUTE")) unsupported(QStringLiteral("INSERT ... EXEC"));
        fail(QStringLiteral("expected VALUES or SELECT but found '%1'").arg(describe(peek())));
    }

    QString update()
    {
        expect("UPDATE");
        if (peek().is("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
        QString sql = QStringLiteral("UPDATE ") + quoteName(tableName()) + QStringLiteral(" SET ");
        expect("SET");
        QStringList sets;
        do {
            if (peek().kind == Token::Variable) unsupported(QStringLiteral("SET ") + peek().text);
            QString column = name();
            while (acceptSymbol(".")) column = name();   // the target is always the updated table
            expectSymbol("=");
            sets << quoteName(column) + QStringLiteral(" = ") + expr().sql;
        } while (acceptSymbol(","));
        sql += sets.join(QStringLiteral(", "));
        if (peek().is("FROM")) unsupported(QStringLiteral("UPDATE ... FROM"));
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        return sql;
    }

    QString remove()
    {
        expect("DELETE");
        if (peek().is("TOP")) unsupported(QStringLiteral("DELETE TOP"));
        accept("FROM");
        QString sql = QStringLiteral("DELETE FROM ") + quoteName(tableName());
        if (peek().is("FROM")) unsupported(QStringLiteral("DELETE ... FROM"));
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        return sql;
    }

    // ----- SELECT -----

    struct Core {
        QString sql;
        QString top;
    };

    QString select(bool *answer = nullptr)
    {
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
                const Frag f = expr();   // numbers, positions among them, need no collation
                QString term = f.type == Type::Number ? f.sql : f.sql + kCollate;
                if (accept("DESC")) term += QStringLiteral(" DESC");
                else accept("ASC");
                terms << term;
            } while (acceptSymbol(","));
            order = QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        if (cores.size() == 1) {
            QString sql = cores[0].sql + order;
            if (!cores[0].top.isEmpty()) sql += QStringLiteral(" LIMIT ") + cores[0].top;
            return sql;
        }
        QString sql;
        for (size_t i = 0; i < cores.size(); ++i) {
            if (i > 0) sql += ops[int(i) - 1];
            sql += cores[i].top.isEmpty() ? cores[i].sql
                                         : QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(cores[i].sql, cores[i].top);
        }
        return sql + order;
    }

    Core selectCore(bool *answer)
    {
        if (acceptSymbol("(")) {   // a parenthesised query as a member of a union
            Core c{QStringLiteral("SELECT * FROM (") + select() + u')', QString()};
            expectSymbol(")");
            if (answer) *answer = false;
            return c;
        }
        expect("SELECT");
        Core core;
        QString sql = QStringLiteral("SELECT ");
        if (accept("DISTINCT")) sql += QStringLiteral("DISTINCT ");
        else accept("ALL");
        if (accept("TOP")) {
            const bool paren = acceptSymbol("(");
            if (peek().kind != Token::Number || peek().text.contains(u'.')) unsupported(QStringLiteral("TOP ") + describe(peek()));
            core.top = next().text;
            if (paren) expectSymbol(")");
            if (peek().is("PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"));
            if (peek().is("WITH")) unsupported(QStringLiteral("TOP ... WITH TIES"));
        }
        QStringList items;
        bool single = true;
        do {
            bool itemAnswer = false;
            items << selectItem(&itemAnswer);
            single = items.size() == 1 && itemAnswer;
        } while (acceptSymbol(","));
        sql += items.join(QStringLiteral(", "));
        if (peek().is("INTO")) unsupported(QStringLiteral("SELECT ... INTO"));
        const bool hasFrom = accept("FROM");
        if (hasFrom) sql += QStringLiteral(" FROM ") + from();
        if (accept("WHERE")) sql += QStringLiteral(" WHERE ") + condition().sql;
        if (accept("GROUP")) {
            expect("BY");
            QStringList terms;
            do {
                const Frag f = expr();
                terms << (f.type == Type::Number ? f.sql : f.sql + kCollate);
            } while (acceptSymbol(","));
            sql += QStringLiteral(" GROUP BY ") + terms.join(QStringLiteral(", "));
        }
        if (accept("HAVING")) sql += QStringLiteral(" HAVING ") + condition().sql;
        if (answer) *answer = single && !hasFrom && core.top.isEmpty();
        core.sql = sql;
        return core;
    }

    // Texts computed in the select list keep the collation for DISTINCT, UNION and outer queries.
    static QString listed(const Frag &f)
    {
        return f.column || f.type == Type::Number ? f.sql : collated(f);
    }

    QString selectItem(bool *answer)
    {
        if (acceptSymbol("*")) return QStringLiteral("*");
        if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            const QString table = next().text;
            next();
            next();
            return quoteName(table) + QStringLiteral(".*");
        }
        if (isName(peek()) && peek(1).isSymbol("=")) {   // alias = expression
            const QString alias = next().text;
            next();
            return listed(expr()) + QStringLiteral(" AS ") + quoteName(alias);
        }
        const Frag f = expr();
        *answer = f.answer;
        QString alias;
        if (accept("AS")) {
            if (peek().kind == Token::String) alias = next().text;
            else alias = name();
        } else if (peek().kind == Token::String || isName(peek())) {
            alias = next().text;
        } else if (f.column) {
            return f.sql;
        }
        return listed(f) + QStringLiteral(" AS ") + quoteName(alias);   // SQL Server leaves expressions unnamed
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
        if (acceptSymbol("(")) {
            sql = u'(' + select() + u')';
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
            } else if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
                unsupported(table);   // the engine's own tables stay behind sysobjects
            } else {
                sql = quoteName(table);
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
        return alias.isEmpty() ? sql : sql + u' ' + quoteName(alias);
    }

    // ----- expressions -----

    // A search condition (WHERE, ON, HAVING, IF).
    Frag condition() { return expr(); }

    Frag expr() { return orExpr(); }

    Frag orExpr()
    {
        Frag left = andExpr();
        while (accept("OR")) left = Frag{u'(' + left.sql + QStringLiteral(" OR ") + andExpr().sql + u')', Type::Number};
        return left;
    }

    Frag andExpr()
    {
        Frag left = notExpr();
        while (accept("AND")) left = Frag{u'(' + left.sql + QStringLiteral(" AND ") + notExpr().sql + u')', Type::Number};
        return left;
    }

    Frag notExpr()
    {
        if (accept("NOT")) return Frag{QStringLiteral("(NOT ") + notExpr().sql + u')', Type::Number};
        return predicate();
    }

    // Every fragment is a column, literal, call or parenthesised, so COLLATE binds to all of it.
    static QString collated(const Frag &f) { return f.sql + kCollate; }

    // The left side of a compare, under the collation unless a column brings it: text
    // columns are declared with it, and SQLite takes a column's collation from either side.
    static QString compareLeft(const Frag &left, const Frag &right)
    {
        if (left.type == Type::Number || right.type == Type::Number || left.column || right.column) return left.sql;
        return collated(left);
    }

    Frag predicate()
    {
        if (accept("EXISTS")) {
            expectSymbol("(");
            const QString sub = select();
            expectSymbol(")");
            return Frag{QStringLiteral("(EXISTS (") + sub + QStringLiteral("))"), Type::Number};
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
            return Frag{u'(' + compareLeft(left, right) + u' ' + sqlOp + u' ' + right.sql + u')', Type::Number};
        }
        const bool negated = accept("NOT");
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (accept("LIKE")) {
            const Frag pattern = additive();
            QString sql = u'(' + left.sql + notText + QStringLiteral(" LIKE ") + pattern.sql;
            if (accept("ESCAPE")) sql += QStringLiteral(" ESCAPE ") + additive().sql;
            return Frag{sql + u')', Type::Number};
        }
        if (accept("IN")) {
            expectSymbol("(");
            QString list;
            Frag first(QString(), Type::Unknown);
            if (peek().is("SELECT")) {
                list = select();
            } else {
                QStringList items;
                do {
                    const Frag item = expr();
                    if (items.isEmpty()) first = item;
                    items << item.sql;
                } while (acceptSymbol(","));
                list = items.join(QStringLiteral(", "));
            }
            expectSymbol(")");
            return Frag{u'(' + compareLeft(left, first) + notText + QStringLiteral(" IN (") + list + QStringLiteral("))"), Type::Number};
        }
        if (accept("BETWEEN")) {
            const Frag low = additive();
            expect("AND");
            const Frag high = additive();
            return Frag{u'(' + compareLeft(left, low) + notText + QStringLiteral(" BETWEEN ") + low.sql
                            + QStringLiteral(" AND ") + high.sql + u')', Type::Number};
        }
        if (negated) fail(QStringLiteral("expected LIKE, IN or BETWEEN after NOT"));
        if (accept("IS")) {
            const bool isNot = accept("NOT");
            expect("NULL");
            return Frag{u'(' + left.sql + (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")), Type::Number};
        }
        return left;
    }

    Frag additive()
    {
        Frag left = multiplicative();
        while (true) {
            if (acceptSymbol("+")) left = plus(left, multiplicative());
            else if (acceptSymbol("-")) left = arithmetic(left, QStringLiteral(" - "), multiplicative());
            else if (acceptSymbol("&")) left = arithmetic(left, QStringLiteral(" & "), multiplicative());
            else if (acceptSymbol("|")) left = arithmetic(left, QStringLiteral(" | "), multiplicative());
            else if (peek().isSymbol("^")) unsupported(QStringLiteral("^"));
            else return left;
        }
    }

    static Frag arithmetic(const Frag &a, const QString &op, const Frag &b)
    {
        return Frag{u'(' + a.sql + op + b.sql + u')', Type::Number};
    }

    // '+' adds numbers and joins texts; when the types are known only at run time,
    // tsql_add decides row by row as SQL Server's type precedence would.
    static Frag plus(const Frag &a, const Frag &b)
    {
        if (a.type == Type::Number && b.type == Type::Number) return arithmetic(a, QStringLiteral(" + "), b);
        if ((isText(a.type) || a.type == Type::Null) && (isText(b.type) || b.type == Type::Null)
            && (isText(a.type) || isText(b.type)))
            return Frag{u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')', Type::Text};
        const Type type = (isText(a.type) && isText(b.type)) ? Type::Text : Type::Unknown;
        return Frag{QStringLiteral("tsql_add(") + a.sql + QStringLiteral(", ") + b.sql + u')', type};
    }

    Frag multiplicative()
    {
        Frag left = unary();
        while (true) {
            if (acceptSymbol("*")) left = arithmetic(left, QStringLiteral(" * "), unary());
            else if (acceptSymbol("/")) left = Frag{QStringLiteral("tsql_div(") + left.sql + QStringLiteral(", ") + unary().sql + u')', Type::Number};
            else if (acceptSymbol("%")) left = Frag{QStringLiteral("tsql_mod(") + left.sql + QStringLiteral(", ") + unary().sql + u')', Type::Number};
            else return left;
        }
    }

    Frag unary()
    {
        if (acceptSymbol("-")) {
            Frag f = unary();
            // "Select -100": a negative whole number is the batch's answer
            const bool whole = std::all_of(f.sql.cbegin(), f.sql.cend(), [](QChar c) { return c.isDigit(); });
            return Frag{QStringLiteral("(-") + f.sql + u')', Type::Number, whole && !f.sql.isEmpty()};
        }
        if (acceptSymbol("+")) return unary();
        if (acceptSymbol("~")) return Frag{QStringLiteral("(~") + unary().sql + u')', Type::Number};
        Frag f = primary();
        if (peek().is("COLLATE")) unsupported(QStringLiteral("COLLATE"));
        return f;
    }

    Frag primary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case Token::Number: {
            next();
            return Frag{t.text, Type::Number};
        }
        case Token::String:
            next();
            return Frag{quoteString(t.text), Type::Text};
        case Token::Variable:
            if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0) {
                next();
                return Frag{QLatin1String(kRowcountParameter), Type::Number, true};
            }
            unsupported(QStringLiteral("variable ") + t.text);
        case Token::Symbol:
            if (t.isSymbol("(")) {
                next();
                if (peek().is("SELECT")) {
                    const QString sub = select();
                    expectSymbol(")");
                    return Frag{u'(' + sub + u')', Type::Unknown};
                }
                Frag inner = expr();
                expectSymbol(")");
                inner.sql = u'(' + inner.sql + u')';
                return inner;
            }
            fail(QStringLiteral("unexpected '%1'").arg(t.text));
        case Token::End:
            fail(QStringLiteral("expression expected"));
        case Token::Word:
        case Token::QuotedName:
            break;
        }
        if (t.is("NULL")) { next(); return Frag{QStringLiteral("NULL"), Type::Null}; }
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
        Frag f{quoted.join(u'.'), Type::Unknown};
        f.column = true;
        return f;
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

    static QString joinArgs(const QList<Frag> &args)
    {
        QStringList sql;
        for (const Frag &a : args) sql << a.sql;
        return sql.join(QStringLiteral(", "));
    }

    Frag function()
    {
        const QString fname = next().text.toUpper();
        if (fname == QLatin1String("OBJECT_ID")) {
            const QList<Frag> args = arguments();
            if (args.size() != 1) fail(QStringLiteral("OBJECT_ID takes one argument"));
            return Frag{QStringLiteral("(SELECT rowid FROM sqlite_master WHERE type IN ('table', 'view') AND name = tsql_objname(")
                            + args[0].sql + QStringLiteral(") COLLATE NOCASE)"), Type::Number};
        }
        if (fname == QLatin1String("OBJECTPROPERTY")) return objectProperty();
        for (const FunctionEntry &entry : kDateFunctions) {
            if (fname != QLatin1String(entry.name)) continue;
            expectSymbol("(");
            const QString part = name().toLower();
            QString sql = QStringLiteral("%1('%2'").arg(QLatin1String(entry.sqlite), part);
            for (int i = 1; i < entry.minArgs; ++i) {
                expectSymbol(",");
                sql += QStringLiteral(", ") + expr().sql;
            }
            expectSymbol(")");
            return Frag{sql + u')', entry.type};
        }
        for (const FunctionEntry &entry : kFunctions) {
            if (fname != QLatin1String(entry.name)) continue;
            if (fname == QLatin1String("COUNT") && peek(1).isSymbol("*")) {
                next(); next(); expectSymbol(")");
                return Frag{QStringLiteral("count(*)"), Type::Number};
            }
            QString distinct;
            if (peek(1).is("DISTINCT") && entry.aggregate) {
                next(); next();
                distinct = QStringLiteral("DISTINCT ");
                const Frag arg = expr();
                expectSymbol(")");
                return Frag{QLatin1String(entry.sqlite) + u'(' + distinct + arg.sql + u')', entry.type == Type::Unknown ? arg.type : entry.type};
            }
            const QList<Frag> args = arguments();
            if (args.size() < entry.minArgs || (entry.maxArgs >= 0 && args.size() > entry.maxArgs))
                fail(QStringLiteral("wrong number of arguments to %1").arg(fname));
            Type type = entry.type;
            if (type == Type::Unknown)
                for (const Frag &a : args)
                    if (a.type != Type::Null) { type = a.type; break; }
            return Frag{QLatin1String(entry.sqlite) + u'(' + joinArgs(args) + u')', type};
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
        for (const Frag &a : args) sql += QStringLiteral(", ") + a.sql;
        return Frag{sql + u')', Type::Unknown};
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
        return Frag{QStringLiteral("(SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM sqlite_master WHERE rowid = %2)").arg(test, id.sql),
                    Type::Number};
    }

    Frag caseExpr()
    {
        expect("CASE");
        QString sql = QStringLiteral("(CASE");
        if (!peek().is("WHEN")) {
            const Frag base = expr();
            sql += u' ' + (base.type == Type::Number ? base.sql : collated(base));
        }
        Type type = Type::Null;
        auto merge = [&type](Type t) {
            if (t == Type::Null) return;
            type = (type == Type::Null || type == t) ? t : Type::Unknown;
        };
        if (!peek().is("WHEN")) fail(QStringLiteral("expected WHEN"));
        while (accept("WHEN")) {
            sql += QStringLiteral(" WHEN ") + expr().sql;
            expect("THEN");
            const Frag result = expr();
            merge(result.type);
            sql += QStringLiteral(" THEN ") + result.sql;
        }
        if (accept("ELSE")) {
            const Frag result = expr();
            merge(result.type);
            sql += QStringLiteral(" ELSE ") + result.sql;
        }
        expect("END");
        return Frag{sql + QStringLiteral(" END)"), type == Type::Null ? Type::Unknown : type};
    }

    // A data type: its name, length and scale, and whether it holds text or numbers.
    struct DataType {
        QString name;
        int length = -1;
        int scale = -1;
        Type type = Type::Unknown;
    };

    DataType dataType()
    {
        DataType d;
        d.name = name().toLower();
        static const QSet<QString> texts = {"char", "varchar", "nchar", "nvarchar", "text", "ntext"};
        static const QSet<QString> numbers = {"int", "integer", "bigint", "smallint", "tinyint", "bit", "decimal",
                                              "numeric", "money", "smallmoney", "float", "real"};
        static const QSet<QString> dates = {"datetime", "smalldatetime", "date"};
        if (texts.contains(d.name)) d.type = Type::Text;
        else if (numbers.contains(d.name)) d.type = Type::Number;
        else if (dates.contains(d.name)) d.type = Type::Text;
        else unsupported(QStringLiteral("data type %1").arg(d.name));
        if (acceptSymbol("(")) {
            if (accept("MAX")) d.length = -1;
            else {
                if (peek().kind != Token::Number) fail(QStringLiteral("expected a length"));
                d.length = next().text.toInt();
                if (acceptSymbol(",")) {
                    if (peek().kind != Token::Number) fail(QStringLiteral("expected a scale"));
                    d.scale = next().text.toInt();
                }
            }
            expectSymbol(")");
        }
        if ((d.name == QLatin1String("decimal") || d.name == QLatin1String("numeric")) && d.scale < 0) d.scale = 0;
        if ((d.name == QLatin1String("char") || d.name == QLatin1String("nchar")) && d.length < 0) d.length = 1;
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
        return Frag{QStringLiteral("tsql_convert(%1, '%2', %3, %4, NULL)").arg(value.sql, d.name).arg(d.length).arg(d.scale), d.type};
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
        return Frag{QStringLiteral("tsql_convert(%1, '%2', %3, %4, %5)").arg(value.sql, d.name).arg(d.length).arg(d.scale).arg(style), d.type};
    }
};

} // namespace

std::vector<Statement> translate(const QString &text)
{
    return Parser(text).batch();
}

} // namespace tsql
