#include "SearchCondition.h"

#include "Database.h"
#include "Decimal.h"

#include <QHash>

namespace server {

namespace {

struct Column {
    QString sql;
    bool money = false;
    bool collated = false;   // a text people write (ids and dates compare as the server stores them)
};

// The columns the search window writes, by lower-case name.
const QHash<QString, Column> &columns()
{
    static const QHash<QString, Column> all{
        {QStringLiteral("date"), {QStringLiteral("h.\"DATE\"")}},
        {QStringLiteral("counttype"), {QStringLiteral("h.COUNTTYPE")}},
        {QStringLiteral("voucherno"), {QStringLiteral("h.VoucherNo")}},
        {QStringLiteral("summary"), {QStringLiteral("h.SUMMARY"), false, true}},
        {QStringLiteral("period"), {QStringLiteral("h.Period")}},
        // Either voucher of a red-reversal pair: the reversed one and its reversal.
        {QStringLiteral("oldabolish"), {QStringLiteral("h.OldAbolish")}},
        {QStringLiteral("checke"), {QStringLiteral("h.CHECKE"), false, true}},
        {QStringLiteral("accounte"), {QStringLiteral("h.ACCOUNTE"), false, true}},
        {QStringLiteral("auditingman"), {QStringLiteral("h.AuditingMan"), false, true}},
        {QStringLiteral("clientid"), {QStringLiteral("l.ClientID")}},
        {QStringLiteral("personid"), {QStringLiteral("l.PersonID")}},
        {QStringLiteral("projectid"), {QStringLiteral("l.PROJECTID")}},
        {QStringLiteral("accountid"), {QStringLiteral("l.AccountID")}},
        {QStringLiteral("dacomment"), {QStringLiteral("l.COMMENT"), false, true}},
        {QStringLiteral("debittotal"), {QStringLiteral("l.DEBITTOTAL"), true}},
        {QStringLiteral("lendtotal"), {QStringLiteral("l.LENDTOTAL"), true}}};
    return all;
}

struct Token {
    enum Kind { Name, Column, Text, Number, Symbol, End } kind = End;
    QString text;
};

// Splits the text into tokens; nothing for a character outside the grammar.
std::optional<QList<Token>> tokenize(const QString &s)
{
    QList<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'[') {
            const int end = s.indexOf(u']', i);
            if (end < 0)
                return std::nullopt;
            tokens.append({Token::Column, s.mid(i + 1, end - i - 1).trimmed().toLower()});
            i = end + 1;
        } else if (c == u'\'') {
            QString text;
            for (++i;; ++i) {
                if (i >= s.size())
                    return std::nullopt;
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        text += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i];
            }
            tokens.append({Token::Text, text});
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < s.size() && (s[i + 1].isDigit() || s[i + 1] == u'.'))) {
            int end = i + 1;
            while (end < s.size() && (s[end].isDigit() || s[end] == u'.'))
                ++end;
            tokens.append({Token::Number, s.mid(i, end - i)});
            i = end;
        } else if (c.isLetter()) {
            int end = i + 1;
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_'))
                ++end;
            tokens.append({Token::Name, s.mid(i, end - i).toLower()});
            i = end;
        } else if (QStringLiteral("<>=").contains(c)) {
            int end = i + 1;
            while (end < s.size() && QStringLiteral("<>=").contains(s[end]))
                ++end;
            tokens.append({Token::Symbol, s.mid(i, end - i)});
            i = end;
        } else if (c == u'(' || c == u')' || c == u',') {
            tokens.append({Token::Symbol, QString(c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    tokens.append({Token::End, QString()});
    return tokens;
}

class Parser {
public:
    Parser(QList<Token> tokens, const Database &db) : m_tokens(std::move(tokens)), m_db(db) {}

    std::optional<SqlCondition> parse()
    {
        if (peek().kind == Token::End)
            return SqlCondition{};
        accept(Token::Name, QStringLiteral("and"));   // the window's pieces each begin with " and"
        SqlCondition out;
        if (!expression(out.sql) || peek().kind != Token::End)
            return std::nullopt;
        out.binds = m_binds;
        return out;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    bool accept(Token::Kind kind, const QString &text = QString())
    {
        if (peek().kind != kind || (!text.isNull() && peek().text != text))
            return false;
        ++m_pos;
        return true;
    }

    bool expression(QString &sql)
    {
        if (!conjunction(sql))
            return false;
        while (accept(Token::Name, QStringLiteral("or"))) {
            QString more;
            if (!conjunction(more))
                return false;
            sql = QStringLiteral("(%1 OR %2)").arg(sql, more);
        }
        return true;
    }

    bool conjunction(QString &sql)
    {
        if (!factor(sql))
            return false;
        while (accept(Token::Name, QStringLiteral("and"))) {
            QString more;
            if (!factor(more))
                return false;
            sql = QStringLiteral("(%1 AND %2)").arg(sql, more);
        }
        return true;
    }

    bool factor(QString &sql)
    {
        if (accept(Token::Symbol, QStringLiteral("("))) {
            QString inner;
            if (!expression(inner) || !accept(Token::Symbol, QStringLiteral(")")))
                return false;
            sql = QLatin1Char('(') + inner + QLatin1Char(')');
            return true;
        }
        if (accept(Token::Name, QStringLiteral("left")))
            return prefix(sql);
        return comparison(sql);
    }

    const Column *column()
    {
        if (peek().kind != Token::Column)
            return nullptr;
        const auto it = columns().constFind(peek().text);
        if (it == columns().cend())
            return nullptr;
        ++m_pos;
        return &*it;
    }

    // Left([col], Len('x')) = 'x'
    bool prefix(QString &sql)
    {
        const Column *col = nullptr;
        if (!accept(Token::Symbol, QStringLiteral("(")) || !(col = column()) || !accept(Token::Symbol, QStringLiteral(","))
            || !accept(Token::Name, QStringLiteral("len")) || !accept(Token::Symbol, QStringLiteral("(")))
            return false;
        const QString inner = peek().text;
        if (!accept(Token::Text) || !accept(Token::Symbol, QStringLiteral(")")) || !accept(Token::Symbol, QStringLiteral(")"))
            || !accept(Token::Symbol, QStringLiteral("=")))
            return false;
        const QString outer = peek().text;
        if (!accept(Token::Text))
            return false;
        sql = QStringLiteral("substr(%1, 1, length(?)) = ?").arg(col->sql);
        m_binds << inner << outer;
        return true;
    }

    bool comparison(QString &sql)
    {
        const Column *col = column();
        if (!col)
            return false;
        if (accept(Token::Name, QStringLiteral("like"))) {
            QString pattern = peek().text;
            if (!accept(Token::Text))
                return false;
            while (pattern.endsWith(u' '))
                pattern.chop(1);
            sql = col->collated ? m_db.collatedLike(col->sql, QStringLiteral("?")) : col->sql + QStringLiteral(" LIKE ?");
            m_binds << pattern;
            return true;
        }
        static const QStringList operators{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                                           QStringLiteral("<="), QStringLiteral(">=")};
        const QString op = peek().text;
        if (peek().kind != Token::Symbol || !operators.contains(op))
            return false;
        ++m_pos;
        const Token value = peek();
        if (value.kind == Token::Text) {
            m_binds << value.text;
        } else if (value.kind == Token::Number) {
            const std::optional<Decimal> number = Decimal::parse(value.text);
            if (!number)
                return false;
            if (col->money)
                m_binds << QVariant::fromValue(number->rescaled(Decimal::kMoneyScale));
            else if (number->scale() == 0)
                m_binds << number->units();
            else
                m_binds << number->toDouble();
        } else {
            return false;
        }
        ++m_pos;
        const bool texts = col->collated && value.kind == Token::Text;
        sql = texts ? QStringLiteral("%1 %2 %3").arg(m_db.collated(col->sql), op, m_db.collated(QStringLiteral("?")))
                    : QStringLiteral("%1 %2 ?").arg(col->sql, op);
        return true;
    }

    QList<Token> m_tokens;
    const Database &m_db;
    int m_pos = 0;
    QVariantList m_binds;
};

} // namespace

std::optional<SqlCondition> parseSearchCondition(const QString &text, const Database &db)
{
    auto tokens = tokenize(text);
    if (!tokens)
        return std::nullopt;
    return Parser(*tokens, db).parse();
}

} // namespace server
