/*
 * Supplies the parser's reserved-word and select-list tests and the TokenCursor steps it builds
 * on. The cursor walks a token vector that tokenize always ends with an End token: peek clamps to
 * that last token and next never moves past it, so reading beyond the text keeps returning End.
 * accept and expect consume only a match, and expect and name turn a mismatch into an error naming
 * the token found and its position. Every next counts toward a periodic deadline check.
 */
#include "TokenCursor.h"

#include "Database.h"
#include "TsqlError.h"

#include <algorithm>

namespace tsql {

// Words that end an expression or a list, so they never become aliases. Sorted, and
// searched without making an upper-case copy of every name the parser meets.
bool isReservedWord(const QString &word)
{
    // Built once, on first use, then searched by binary search.
    static const std::vector<QLatin1StringView> words = [] {
        static const char *const kWords[] = {
            "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "CHECK",
            "COLLATE", "COMMIT", "CREATE", "CROSS", "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT",
            "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FROM", "FULL",
            "GOTO", "GROUP", "HAVING", "IF", "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN",
            "LEFT", "LIKE", "NOT", "NULL", "ON", "OR", "ORDER", "OUTER", "PRINT", "RETURN", "RIGHT",
            "ROLLBACK", "SELECT", "SET", "TOP", "TRUNCATE", "UNION", "UPDATE", "VALUES", "WHEN",
            "WHERE", "WHILE", "WITH", "THEN", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "GO"};
        std::vector<QLatin1StringView> list;
        for (const char *w : kWords) list.emplace_back(w);
        std::sort(list.begin(), list.end());   // upper-case letters: the case-blind order too
        return list;
    }();
    constexpr qsizetype kLongest = 9;   // INTERSECT
    if (word.size() > kLongest) return false;
    // Finds the first entry not below the word, case-blind; the word is reserved only when that
    // entry equals it, so 'select' lands on SELECT and matches.
    const auto at = std::lower_bound(words.begin(), words.end(), word, [](QLatin1StringView w, const QString &text) {
        return QString::compare(w, text, Qt::CaseInsensitive) < 0;
    });
    return at != words.end() && QString::compare(*at, word, Qt::CaseInsensitive) == 0;
}

QString quoteString(const QString &text)
{
    QString out = text;
    // Doubling each quote lets the result read back as one SQL string: it's becomes 'it''s'.
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// Words that stop the search for a query's FROM: the list has ended without one.
bool endsSelectList(const Token &t)
{
    // Matched case-blind through Token::is, so only Word tokens count.
    static const char *const words[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "ELSE", "BEGIN", "SET", "EXEC",
                                        "EXECUTE", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                        "INTO", "DECLARE", "RETURN", "PRINT", "GO", "WHILE", "COMMIT", "ROLLBACK"};
    for (const char *w : words)
        if (t.is(w)) return true;
    return t.isSymbol(";");
}

const Token &TokenCursor::peek(size_t ahead) const
{
    // Clamped to the last index, which holds End; this needs a non-empty vector, which tokenize
    // ensures by always pushing End.
    const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

const Token &TokenCursor::next()
{
    const Token &t = peek();
    // Stays on End once reached, so repeated calls keep returning it.
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    checkDeadline();
    return t;
}

void TokenCursor::checkDeadline()
{
    // The clock every thousand tokens: cheap, and prompt enough for a statement limit.
    constexpr unsigned kTokensBetweenChecks = 1024;
    // A default Deadline means no limit; otherwise the clock is read only on every 1024th step.
    if (m_deadline == Deadline{} || ++m_steps % kTokensBetweenChecks != 0) return;
    if (std::chrono::steady_clock::now() > m_deadline)
        throw Error(QStringLiteral("interrupted while translating"), server::DbError::Fault::Interrupted);
}

bool TokenCursor::accept(const char *word)
{
    if (!peek().is(word)) return false;
    next();
    return true;
}

bool TokenCursor::acceptSymbol(const char *s)
{
    if (!peek().isSymbol(s)) return false;
    next();
    return true;
}

void TokenCursor::fail(const QString &what) const
{
    const Token &t = peek();
    const QString at = t.kind == Token::End ? QStringLiteral("at the end of the text")
                                            : QStringLiteral("at position %1").arg(t.pos);
    throw Error(QStringLiteral("%1 %2").arg(what, at));
}

void TokenCursor::unsupported(const QString &construct) const
{
    fail(QStringLiteral("unsupported construct '%1'").arg(construct));
}

QString TokenCursor::describe(const Token &t) const
{
    switch (t.kind) {
    case Token::End: return QStringLiteral("end of text");
    case Token::String: return quoteString(t.text);
    case Token::QuotedName: return u'[' + t.text + u']';
    default: return t.text;
    }
}

void TokenCursor::expect(const char *word)
{
    if (!accept(word)) fail(QStringLiteral("expected %1 but found '%2'").arg(QLatin1String(word), describe(peek())));
}

void TokenCursor::expectSymbol(const char *s)
{
    if (!acceptSymbol(s)) fail(QStringLiteral("expected '%1' but found '%2'").arg(QLatin1String(s), describe(peek())));
}

bool TokenCursor::isReserved(const Token &t) const
{
    return t.kind == Token::Word && isReservedWord(t.text);
}

bool TokenCursor::isName(const Token &t) const
{
    // A bracketed or double-quoted name is a name even when reserved, as [select] is; a bare word
    // is one only when not reserved.
    return t.kind == Token::QuotedName || (t.kind == Token::Word && !isReserved(t));
}

QString TokenCursor::name()
{
    if (!isName(peek())) fail(QStringLiteral("expected a name but found '%1'").arg(describe(peek())));
    return next().text;
}

} // namespace tsql
