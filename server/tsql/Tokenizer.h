#pragma once
// Splits SQL Server text into tokens; comments and blanks are dropped.

#include <QString>
#include <vector>

namespace tsql {

struct Token {
    enum Kind { End, Word, QuotedName, String, Number, Variable, Symbol };
    Kind kind = End;
    QString text;     // word, name without brackets, string without quotes, symbol
    int pos = 0;      // offset in the source, for messages

    bool is(const char *word) const;         // a word, case-insensitive
    bool isSymbol(const char *symbol) const;
};

// Throws tsql::Error on an unterminated string, name or comment, or a character
// that has no place in SQL.
std::vector<Token> tokenize(const QString &text);

} // namespace tsql
