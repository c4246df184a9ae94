#pragma once
// Steps through the tokens of a T-SQL text for the parser, and fails with a text that
// names what it found and where.

#include "Tokenizer.h"

#include <QString>
#include <chrono>
#include <vector>

namespace tsql {

// Words that end an expression or a list, so they never become aliases (any case).
bool isReservedWord(const QString &word);

// 'text' with its quotes doubled.
QString quoteString(const QString &text);
// A word that ends a select list (the next statement, WHERE, UNION...) or ';'.
bool endsSelectList(const Token &t);

// How deep a text may nest (parentheses, subqueries, CASE, NOT and sign chains, IF and
// BEGIN): the parser recurses per level, and a hostile text must not exhaust its stack.
inline constexpr int kMaxNesting = 200;
// Subqueries inside one another, as SQL Server allows.
inline constexpr int kMaxSubqueryNesting = 32;
// Terms of one chain of operators (a + b + ...): SQLite refuses deeper expression trees
// anyway, and each term copies the text built so far.
inline constexpr int kMaxChainTerms = 1000;

using Deadline = std::chrono::steady_clock::time_point;

class TokenCursor {
protected:
    // Past `deadline` (when given) the parse stops with the engine's interrupt.
    explicit TokenCursor(const QString &text, Deadline deadline = {}) : m_tokens(tokenize(text)), m_deadline(deadline) {}

    const Token &peek(size_t ahead = 0) const;
    const Token &next();
    bool accept(const char *word);
    bool acceptSymbol(const char *s);
    void expect(const char *word);
    void expectSymbol(const char *s);

    // Throws tsql::Error with `what` and the position of the next token.
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] void unsupported(const QString &construct) const;
    QString describe(const Token &t) const;

    bool isReserved(const Token &t) const;
    bool isName(const Token &t) const;
    QString name();

    std::vector<Token> m_tokens;
    size_t m_pos = 0;

private:
    void checkDeadline();

    Deadline m_deadline;
    unsigned m_steps = 0;
};

} // namespace tsql
