/*
 * Parses a filter text once into a tree of Nodes and evaluates that tree against one record at a
 * time. Lexer produces tokens on demand, and Parser reads one token ahead. Parser builds the tree
 * by recursive descent with OR binding loosest, then AND, then NOT, then comparisons. Field names
 * are resolved to indexes through the lookup at parse time. Evaluator walks the tree with a reader
 * that returns a field's value by that index. A blank text leaves no root and matches every
 * record. Comparisons that meet a null or an unconvertible value are false rather than errors.
 */
#include "FilterExpression.h"
#include "GbkText.h"

#include <QRegularExpression>

#include <optional>

namespace {

// End is the default kind, so a default Token{} means the input is used up.
enum class Tok { End, Name, Text, Number, LParen, RParen, Comma, Op };

struct Token
{
    Tok kind = Tok::End;
    QString text;
};

class Lexer
{
public:
    // Only a reference to the text is kept, so the text must outlive the Lexer; in Parse the
    // caller's string does.
    explicit Lexer(const QString &s) : m_s(s) {}

    Token Next()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_s.size())
            return {};
        const QChar c = m_s[m_pos];
        if (c == u'(' || c == u')' || c == u',') {
            ++m_pos;
            return {c == u'(' ? Tok::LParen : c == u')' ? Tok::RParen : Tok::Comma, QString(c)};
        }
        // Single quotes make text literals, while double quotes and brackets make names, so a
        // field name may contain spaces.
        if (c == u'\'')
            return {Tok::Text, Quoted(u'\'')};
        if (c == u'"')
            return {Tok::Name, Quoted(u'"')};
        if (c == u'[') {
            const qsizetype end = m_s.indexOf(u']', m_pos);
            // A bracketed name has no escape: the first ']' closes it.
            if (end < 0)
                Fail(QStringLiteral("missing ]"));
            Token t{Tok::Name, m_s.mid(m_pos + 1, end - m_pos - 1)};
            m_pos = end + 1;
            return t;
        }
        // Digits and dots are taken together as one token; their conversion to a number happens in
        // the parser.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_s.size() && m_s[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
                ++m_pos;
            return {Tok::Number, m_s.mid(start, m_pos - start)};
        }
        // Two-character operators are tried before the one-character operators they begin with, so
        // "<=" is not read as "<" followed by "=". The tokens "-" and "+" come out as operators,
        // and the parser decides that they are signs.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">", "-", "+"}) {
            const QLatin1String o(op);
            if (QStringView(m_s).mid(m_pos).startsWith(o)) {
                m_pos += o.size();
                return {Tok::Op, o};
            }
        }
        // Characters above 0x7F count as name characters, so non-ASCII field names need no
        // brackets.
        if (c.isLetter() || c == u'_' || c.unicode() > 0x7f) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size()
                   && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == u'_' || m_s[m_pos].unicode() > 0x7f))
                ++m_pos;
            return {Tok::Name, m_s.mid(start, m_pos - start)};
        }
        Fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    [[noreturn]] void Fail(const QString &why) const
    {
        throw EDatabaseError(QStringLiteral("Filter expression \"%1\": %2").arg(m_s, why));
    }

private:
    QString Quoted(QChar q)
    {
        QString out;
        ++m_pos;
        while (m_pos < m_s.size()) {
            if (m_s[m_pos] == q) {
                // A doubled quote stands for one quote: 'O''Brien' reads as O'Brien. This holds
                // for double-quoted names too.
                if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == q) {
                    out += q;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return out;
            }
            out += m_s[m_pos++];
        }
        Fail(QStringLiteral("unterminated quote"));
    }

    const QString &m_s;
    qsizetype m_pos = 0;
};

// Bool counts as numeric, so it is ordered by its float value. Decimal is a custom type and is
// recognised by its meta type.
bool IsNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Decimal>();
    }
}

bool IsDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

} // namespace

// Compare and Like use both left and right. Not, Negate, Func and IsNull use only left. A Literal
// holding no value is the NULL literal.
struct TFilterExpression::Node
{
    enum Kind { Literal, Field, Func, Compare, Like, IsNull, And, Or, Not, Negate } kind;
    QVariant value;       // Literal
    int field = -1;       // Field
    QString name;         // Func name, Compare operator
    bool negated = false; // Like, IsNull
    std::unique_ptr<Node> left, right;

    explicit Node(Kind k) : kind(k) {}
};

namespace {

using Node = TFilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

class Parser
{
public:
    Parser(const QString &text, const TFilterExpression::FieldLookup &lookup) : m_lex(text), m_lookup(lookup)
    {
        // Loads the first token so that every parse method can look one token ahead.
        Advance();
    }

    NodePtr ParseAll()
    {
        NodePtr n = ParseOr();
        // A complete expression followed by more tokens, such as "a < b < c", fails here on the
        // second "<".
        if (m_tok.kind != Tok::End)
            m_lex.Fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
        return n;
    }

private:
    void Advance() { m_tok = m_lex.Next(); }
    bool IsWord(const char *w) const
    {
        // Keywords are Name tokens matched without regard to case.
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void Expect(Tok kind, const char *what)
    {
        if (m_tok.kind != kind)
            m_lex.Fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        Advance();
    }
    static NodePtr Binary(Node::Kind k, NodePtr l, NodePtr r, const QString &op = {})
    {
        auto n = std::make_unique<Node>(k);
        n->left = std::move(l);
        n->right = std::move(r);
        n->name = op;
        return n;
    }

    NodePtr ParseOr()
    {
        NodePtr n = ParseAnd();
        // The loop makes OR left-associative: "a or b or c" becomes Or(Or(a, b), c). AND below
        // works the same way.
        while (IsWord("or")) {
            Advance();
            n = Binary(Node::Or, std::move(n), ParseAnd());
        }
        return n;
    }
    NodePtr ParseAnd()
    {
        NodePtr n = ParseNot();
        while (IsWord("and")) {
            Advance();
            n = Binary(Node::And, std::move(n), ParseNot());
        }
        return n;
    }
    NodePtr ParseNot()
    {
        // NOT recurses, so "not not x" nests two Not nodes.
        if (IsWord("not")) {
            Advance();
            return Binary(Node::Not, ParseNot(), nullptr);
        }
        return ParseComparison();
    }
    NodePtr ParseComparison()
    {
        NodePtr left = ParseOperand();
        // Any operator other than a sign after an operand starts a comparison, with exactly one
        // operand on each side.
        if (m_tok.kind == Tok::Op && m_tok.text != u"-" && m_tok.text != u"+") {
            const QString op = m_tok.text;
            Advance();
            return Binary(Node::Compare, std::move(left), ParseOperand(), op);
        }
        bool negated = false;
        // After an operand, NOT can only begin NOT LIKE.
        if (IsWord("not")) {
            negated = true;
            Advance();
            if (!IsWord("like"))
                m_lex.Fail(QStringLiteral("LIKE expected after NOT"));
        }
        if (IsWord("like")) {
            Advance();
            NodePtr n = Binary(Node::Like, std::move(left), ParseOperand());
            n->negated = negated;
            return n;
        }
        if (IsWord("is")) {
            Advance();
            auto n = std::make_unique<Node>(Node::IsNull);
            if (IsWord("not")) {
                n->negated = true;
                Advance();
            }
            if (!IsWord("null"))
                m_lex.Fail(QStringLiteral("NULL expected after IS"));
            Advance();
            n->left = std::move(left);
            return n;
        }
        return left;
    }
    NodePtr ParseOperand()
    {
        const Token t = m_tok;
        switch (t.kind) {
        // A parenthesised part starts again at the loosest level.
        case Tok::LParen: {
            Advance();
            NodePtr n = ParseOr();
            Expect(Tok::RParen, ")");
            return n;
        }
        case Tok::Text: {
            Advance();
            auto n = std::make_unique<Node>(Node::Literal);
            n->value = t.text;
            return n;
        }
        case Tok::Number: {
            Advance();
            auto n = std::make_unique<Node>(Node::Literal);
            bool isInt = false;
            // The token is tried as an integer first, then as a double: "42" becomes qlonglong 42
            // and "4.5" becomes 4.5.
            const qlonglong i = t.text.toLongLong(&isInt);
            n->value = isInt ? QVariant(i) : QVariant(t.text.toDouble());
            return n;
        }
        case Tok::Op:
            // "-" wraps its operand in Negate, and "+" is dropped; "--3" nests two Negate nodes.
            if (t.text == u"-" || t.text == u"+") {
                Advance();
                NodePtr operand = ParseOperand();
                return t.text == u"-" ? Binary(Node::Negate, std::move(operand), nullptr) : std::move(operand);
            }
            break;
        case Tok::Name: {
            if (IsWord("null")) {
                Advance();
                return std::make_unique<Node>(Node::Literal);
            }
            if (IsWord("true") || IsWord("false")) {
                auto n = std::make_unique<Node>(Node::Literal);
                n->value = IsWord("true");
                Advance();
                return n;
            }
            Advance();
            // A name followed by "(" is a function call. Only Upper, Lower and Trim are accepted,
            // and the argument may be a full expression.
            if (m_tok.kind == Tok::LParen && t.kind == Tok::Name) {
                const QString fn = t.text.toLower();
                if (fn != u"upper" && fn != u"lower" && fn != u"trim")
                    m_lex.Fail(QStringLiteral("unknown function %1").arg(t.text));
                Advance();
                NodePtr n = Binary(Node::Func, ParseOr(), nullptr, fn);
                Expect(Tok::RParen, ")");
                return n;
            }
            // Unknown fields throw directly instead of through Fail, so their message does not
            // quote the filter text.
            const TField *f = m_lookup(t.text);
            if (!f)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(t.text));
            auto n = std::make_unique<Node>(Node::Field);
            n->field = f->Index;
            return n;
        }
        default:
            break;
        }
        m_lex.Fail(t.kind == Tok::End ? QStringLiteral("operand expected at the end")
                                      : QStringLiteral("unexpected '%1'").arg(t.text));
    }

    Lexer m_lex;
    const TFilterExpression::FieldLookup &m_lookup;
    Token m_tok;
};

struct Evaluator
{
    // The reader is held by reference and is valid only during one Matches call.
    const TFilterExpression::FieldReader &read;
    TFilterOptions options;

    Qt::CaseSensitivity Cs() const { return options.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive; }

    QVariant Value(const Node &n) const
    {
        switch (n.kind) {
        case Node::Literal:
            return n.value;
        case Node::Field:
            return read(n.field);
        case Node::Negate: {
            const QVariant v = Value(*n.left);
            // Negation goes through a float, so an integer or Decimal operand comes back as a
            // double. A null stays null.
            return v.isNull() ? v : QVariant(-DataValue::AsFloat(v));
        }
        case Node::Func: {
            const QVariant v = Value(*n.left);
            // A null passes through the functions unchanged.
            if (v.isNull())
                return v;
            const QString s = DataValue::AsString(v);
            return n.name == u"upper" ? s.toUpper() : n.name == u"lower" ? s.toLower() : s.trimmed();
        }
        default:
            // A condition used as an operand yields a bool, so "(a = 1) = true" compares two
            // booleans.
            return Truth(n);
        }
    }

    // <0, 0, >0; nullopt when the two cannot be ordered (a null, or a text that is no number).
    std::optional<int> Order(const QVariant &a, const QVariant &b) const
    {
        if (a.isNull() || b.isNull())
            return std::nullopt;
        try {
            // amounts compare exactly: 0.1 + 0.2 is 0.3
            if (a.metaType() == QMetaType::fromType<Decimal>() || b.metaType() == QMetaType::fromType<Decimal>()) {
                // If either side is a Decimal, both sides are converted to Decimal. A side that
                // cannot be converted throws, and the catch below turns that into "unordered".
                const Decimal x = DataValue::AsCurrency(a), y = DataValue::AsCurrency(b);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            // The numeric check runs before the date check, so a number against a text such as
            // "12" compares as 12.0.
            if (IsNumeric(a) || IsNumeric(b)) {
                const double x = DataValue::AsFloat(a), y = DataValue::AsFloat(b);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            if (IsDate(a) || IsDate(b)) {
                const QDateTime x = DataValue::AsDateTime(a), y = DataValue::AsDateTime(b);
                return x < y ? -1 : x > y ? 1 : 0;
            }
        } catch (const EDatabaseError &) {
            return std::nullopt;
        }
        // Everything else is compared as text. With CaseInsensitive set, both sides are
        // upper-cased before GbkCompare.
        const QString x = DataValue::AsString(a), y = DataValue::AsString(b);
        if (options.CaseInsensitive)
            return GbkCompare(x.toUpper(), y.toUpper());
        return GbkCompare(x, y);
    }

    bool Compare(const Node &n) const
    {
        const QVariant a = Value(*n.left);
        const QVariant b = Value(*n.right);
        const QString &op = n.name;
        const bool equality = op == u"=" || op == u"<>";
        // Prefix matching applies only when the right side is a literal text ending in '*'. A
        // field value ending in '*' compares normally. Example: Name = 'Sm*' matches "Smith", and
        // Name <> 'Sm*' matches other names; a null name fails both.
        if (equality && !options.NoPartialCompare && n.right->kind == Node::Literal
            && b.typeId() == QMetaType::QString && b.toString().endsWith(u'*')) {
            if (a.isNull())
                return false;
            const QString prefix = b.toString().chopped(1);
            const bool match = DataValue::AsString(a).startsWith(prefix, Cs());
            return op == u"=" ? match : !match;
        }
        const std::optional<int> c = Order(a, b);
        // An unordered pair makes every operator false, "<>" included.
        if (!c)
            return false;
        if (op == u"=")
            return *c == 0;
        if (op == u"<>")
            return *c != 0;
        if (op == u"<")
            return *c < 0;
        if (op == u">")
            return *c > 0;
        if (op == u"<=")
            return *c <= 0;
        // Only ">=" is left at this point.
        return *c >= 0;
    }

    bool Like(const Node &n) const
    {
        const QVariant a = Value(*n.left);
        const QVariant p = Value(*n.right);
        // A null on either side makes LIKE and NOT LIKE both false.
        if (a.isNull() || p.isNull())
            return false;
        QString pattern;
        for (const QChar ch : DataValue::AsString(p)) {
            // % becomes .*, _ becomes ., ASCII punctuation is escaped, and letters, digits and
            // non-ASCII characters stay as they are. For example, 'A_%.txt' becomes A..*\.txt,
            // anchored so the whole value must match.
            if (ch == u'%')
                pattern += QLatin1String(".*");
            else if (ch == u'_')
                pattern += u'.';
            else if (ch.unicode() < 0x80 && !ch.isLetterOrNumber())
                pattern += u'\\' + QString(ch);
            else
                pattern += ch;
        }
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                    options.CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                            : QRegularExpression::NoPatternOption);
        return re.match(DataValue::AsString(a)).hasMatch() != n.negated;
    }

    bool Truth(const Node &n) const
    {
        switch (n.kind) {
        case Node::And:
            // Evaluation short-circuits, so the right side is not read when the left side decides
            // the result.
            return Truth(*n.left) && Truth(*n.right);
        case Node::Or:
            return Truth(*n.left) || Truth(*n.right);
        case Node::Not:
            return !Truth(*n.left);
        case Node::Compare:
            return Compare(n);
        case Node::Like:
            return Like(n);
        case Node::IsNull:
            return Value(*n.left).isNull() != n.negated;
        default: {
            // A field, literal or function result used as a condition is converted to a boolean,
            // and a value that cannot be converted counts as false.
            const QVariant v = Value(n);
            try {
                return DataValue::AsBoolean(v);
            } catch (const EDatabaseError &) {
                return false;
            }
        }
        }
    }
};

} // namespace

// These members are defined here, where Node is complete, because the header only declares Node
// and the unique_ptr needs its full type to destroy or move it.
TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression &&) noexcept = default;
TFilterExpression &TFilterExpression::operator=(TFilterExpression &&) noexcept = default;

TFilterExpression TFilterExpression::Parse(const QString &text, const FieldLookup &lookup, TFilterOptions options)
{
    TFilterExpression e;
    e.m_options = options;
    if (!text.trimmed().isEmpty())
        e.m_root = Parser(text, lookup).ParseAll();
    return e;
}

bool TFilterExpression::Matches(const FieldReader &read) const
{
    // An expression with no root matches every record. Each call builds a fresh Evaluator around
    // the given reader.
    return !m_root || Evaluator{read, m_options}.Truth(*m_root);
}
