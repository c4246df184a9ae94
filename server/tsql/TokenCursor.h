#pragma once
// Steps through the tokens of a T-SQL text for the translator, and fails with a text that
// names what it found and where.

#include "Tokenizer.h"

#include <QSet>
#include <QString>
#include <vector>

namespace tsql {

// Words that end an expression or a list, so they never become aliases.
const QSet<QString> &reserved();

// 'text' with its quotes doubled.
QString quoteString(const QString &text);
// A name as SQLite reads it: bare when plain, else in backquotes.
QString quoteName(const QString &name);
// A word that ends a select list (the next statement, WHERE, UNION...) or ';'.
bool endsSelectList(const Token &t);

class TokenCursor {
protected:
    explicit TokenCursor(const QString &text) : m_tokens(tokenize(text)) {}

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
};

} // namespace tsql
