/*
 * Splits a T-SQL text in one pass into Word, Number, String, QuotedName, Variable and Symbol
 * tokens, each with its start position, skipping spaces and comments and closing with an End token
 * at the text's length. Each branch moves the index past its own token; quoted runs share
 * readQuoted. Any unterminated run, stray character or number running into a letter throws
 * tsql::Error.
 */
#include "Tokenizer.h"

#include "TsqlError.h"

namespace tsql {

bool Token::is(const char *word) const
{
    // Only Word tokens match, case-blind: a bracketed [select] is never SELECT.
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    return kind == Symbol && text == QLatin1String(symbol);
}

namespace {

bool isWordStart(QChar c)
{
    // # may begin a word, so a name such as #t reads as a word.
    return c.isLetter() || c == u'_' || c == u'#';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@';
}

// Reads a quoted run that ends at `close`, where a doubled `close` stands for itself.
QString readQuoted(const QString &s, int &i, QChar close, const char *what)
{
    const int start = i;
    QString out;
    ++i;
    while (true) {
        if (i >= s.size())
            throw Error(QStringLiteral("unterminated %1 at position %2").arg(QLatin1String(what)).arg(start));
        if (s[i] == close) {
            // A doubled closer stands for one: 'it''s' gives it's.
            if (i + 1 < s.size() && s[i + 1] == close) {
                out += close;
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        out += s[i++];
    }
}

} // namespace

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = s.size();
    auto push = [&](Token::Kind kind, QString text, int pos) { tokens.push_back(Token{kind, std::move(text), pos}); };
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 0;   // comments nest in SQL Server
            do {
                if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') { ++depth; i += 2; }
                else if (i + 1 < n && s[i] == u'*' && s[i + 1] == u'/') { --depth; i += 2; }
                else if (i < n) ++i;
                else throw Error(QStringLiteral("unterminated comment at position %1").arg(start));
            } while (depth > 0);
        } else if (c == u'\'') {
            push(Token::String, readQuoted(s, i, u'\'', "string literal"), start);
        } else if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            // Skips the N, so N'...' yields the same String token, positioned at the N.
            ++i;
            push(Token::String, readQuoted(s, i, u'\'', "string literal"), start);
        } else if (c == u'[') {
            push(Token::QuotedName, readQuoted(s, i, u']', "bracketed name"), start);
        } else if (c == u'"') {
            push(Token::QuotedName, readQuoted(s, i, u'"', "quoted name"), start);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit()) ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                // The exponent counts only when digits follow; in 1e+ the index stays on e, which
                // the check below then rejects.
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            // A letter, _ or # right after the number is an error, as in 12abc, whose message
            // quotes 12a.
            if (i < n && isWordStart(s[i]))
                throw Error(QStringLiteral("malformed number '%1'").arg(s.mid(start, i - start + 1)));
            push(Token::Number, s.mid(start, i - start), start);
        } else if (c == u'@') {
            ++i;
            if (i < n && s[i] == u'@') ++i;
            while (i < n && isWordPart(s[i])) ++i;
            push(Token::Variable, s.mid(start, i - start), start);
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(s[i])) ++i;
            push(Token::Word, s.mid(start, i - start), start);
        } else {
            // A two-character operator wins over its first character: <= is one symbol, not < and
            // =.
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "!<", "!>"};
            QString sym(c);
            for (const char *p : pairs)
                if (i + 1 < n && c == QLatin1Char(p[0]) && s[i + 1] == QLatin1Char(p[1])) sym = QLatin1String(p);
            if (sym.size() == 1 && !QStringLiteral("(),.;*+-/%=<>~&|^").contains(c))
                throw Error(QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(start));
            i += sym.size();
            push(Token::Symbol, sym, start);
        }
    }
    // End sits at the text's length, so an error at the end has a position too.
    push(Token::End, QString(), n);
    return tokens;
}

} // namespace tsql
