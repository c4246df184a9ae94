/*
 * Evaluates report formulas in three stages. ToPostfix turns the text into postfix, with each
 * operator as a single character and each operand followed by a blank. Compile reads that postfix
 * into steps, and Execute runs the steps on a fixed-size value stack. Calculate caches the steps
 * for each formula text. Names go to OnGetValue and unknown functions to OnFunction; function
 * arguments stay text and are evaluated by Calculate only when needed, so IF evaluates just one
 * branch. Each Execute counts in m_depth, which limits how deeply formulas call formulas.
 */
#include "ZrParser.h"

#include <cmath>

namespace {

// Operators that are no single source character travel as control characters.
enum : char16_t {
    // Each code is a single character below the printable range, so every operator takes one
    // character in the postfix text.
    opGreaterEqual = 1, opLessEqual = 2, opNotEqual = 3, opOr = 4, opAnd = 5, opInt = 6, opFrac = 7,
    opNegate = 9, opPlus = 10, opStr = 11, opNot = 12, opMod = 13, opRound = 14
};

// Formulas call formulas (arguments, GETARRAY); deeper nesting than this is refused.
constexpr int MaxDepth = 64;

// These characters end a word outside double quotes; comma, semicolon and ']' do not.
bool IsStop(QChar c)
{
    switch (c.unicode()) {
    case '\r': case ' ': case '(': case ')': case '*': case '+': case '-': case '/': case '<': case '=':
    case '>': case '[':
        return true;
    default:
        return false;
    }
}

bool StartsNumeral(const QString &w)
{
    return !w.isEmpty() && ((w[0] >= QLatin1Char('0') && w[0] <= QLatin1Char('9')) || w[0] == QLatin1Char('.') || w[0] == QLatin1Char(','));
}

char16_t KeywordCode(const QString &token)
{
    const QString u = token.toUpper();
    if (u == QLatin1String("INT")) return opInt;
    if (u == QLatin1String("FRAC")) return opFrac;
    if (u == QLatin1String("ROUND")) return opRound;
    if (u == QLatin1String("OR")) return opOr;
    if (u == QLatin1String("AND")) return opAnd;
    if (u == QLatin1String("NOT")) return opNot;
    if (u == QLatin1String("STR")) return opStr;
    if (u == QLatin1String("MOD")) return opMod;
    return 0;
}

bool IsInfix(QChar c)
{
    switch (c.unicode()) {
    case opGreaterEqual: case opLessEqual: case opNotEqual: case opOr: case opAnd: case opMod:
    case '*': case '+': case '-': case '/': case '<': case '=': case '>':
        return true;
    default:
        return false;
    }
}

bool IsPrefix(QChar c)
{
    switch (c.unicode()) {
    case opNegate: case opPlus: case opNot: case opInt: case opFrac: case opRound: case opStr:
        return true;
    default:
        return false;
    }
}

// The stack is a string with its top at index 0. A lower Priority number binds tighter, and an
// operator first moves out every stacked operator of the same or a tighter priority. Equal
// priorities therefore go left to right: "1-2-3" gives 1, 2, -, 3, -. '(' has priority 5 and is
// never moved out here.
void PushOperator(QString &stack, QString &out, QChar op)
{
    const int p = TZrParser::Priority(op);
    if (stack.isEmpty() || p < TZrParser::Priority(stack[0])) {
        stack.prepend(op);
        return;
    }
    while (!stack.isEmpty() && p >= TZrParser::Priority(stack[0])) {
        out += stack[0];
        stack.remove(0, 1);
    }
    stack.prepend(op);
}

// The numeral rule: "," and "." are decimal points; a text that does not read is 0.
double Numeral(QString w)
{
    // Example: "1,5" reads as 1.5.
    if (w.contains(QLatin1Char(',')))
        w.replace(QLatin1Char(','), QLatin1Char('.'));
    double d;
    return ZrTexts::TextToFloat(w, d) ? d : 0.0;
}

TZrVariant ApplyInfix(QChar op, const TZrVariant &x, const TZrVariant &y)
{
    switch (op.unicode()) {
    // OR is addition and AND is multiplication, so on 0/1 truth values AND gives 0 or 1 and OR
    // gives the count of true ones.
    case '+': case opOr: return ZrOps::Add(x, y);
    case '-': return ZrOps::Subtract(x, y);
    case '*': case opAnd: return ZrOps::Multiply(x, y);
    case '/': return ZrOps::Divide(x, y);
    case opMod: return ZrOps::Modulo(x, y);
    default: break;
    }
    bool holds;
    if (op == QLatin1Char('='))
        holds = x == y;
    else if (op == opNotEqual)
        holds = x != y;
    else {
        // An order with Null involved never holds.
        if (x.IsNull() || y.IsNull())
            return TZrVariant(0);
        const int c = ZrOps::Compare(x, y);
        switch (op.unicode()) {
        case '<': holds = c < 0; break;
        case '>': holds = c > 0; break;
        case opGreaterEqual: holds = c >= 0; break;
        default: holds = c <= 0; break;
        }
    }
    // Comparisons give the integer 1 or 0, not a boolean.
    return TZrVariant(holds ? 1 : 0);
}

double NearWhole(double v)
{
    const double r = std::nearbyint(v);
    // A value within 1e-10 of a whole number counts as that number, so INT((0.7 + 0.1) * 10),
    // which computes 7.999999999999999, gives 8.
    return std::fabs(v - r) < 1e-10 ? r : v;
}

TZrVariant ApplyPrefix(QChar op, const TZrVariant &y)
{
    switch (op.unicode()) {
    case opNegate: return ZrOps::Negate(y);
    case opPlus: return y;
    // NOT gives 1 only for a value equal to 0.
    case opNot: return TZrVariant(y == TZrVariant(0) ? 1 : 0);
    // INT truncates toward zero, so INT(-2.5) is -2.
    case opInt: return TZrVariant(std::trunc(NearWhole(y.ToDouble())));
    case opFrac: {
        const double v = NearWhole(y.ToDouble());
        return TZrVariant(v - std::trunc(v));
    }
    case opRound: {
        // Rounds in the current rounding mode, where by default halves go to the even neighbour,
        // so ROUND(2.5) is 2. The negated test also rejects NaN.
        const double r = std::nearbyint(y.ToDouble());
        if (!(std::fabs(r) <= 2147483647.0))
            throw EZrError(QStringLiteral("数值超出整数范围"));
        return TZrVariant(int(r));
    }
    // STR gives the value as text, and Null as empty text.
    default: return TZrVariant(y.IsNull() ? QString() : y.ToText());
    }
}

struct DepthGuard
{
    explicit DepthGuard(int &d) : depth(d)
    {
        if (++depth > MaxDepth) {
            // The constructor undoes its own count before throwing, because no destructor runs for
            // an object whose constructor throws.
            --depth;
            throw EZrError(QStringLiteral("公式嵌套过深"));
        }
    }
    ~DepthGuard() { --depth; }
    int &depth;
};

} // namespace

int TZrParser::Priority(QChar op)
{
    // Unlisted codes such as INT, FRAC, ROUND and STR get 0, so every later operator moves them
    // out at once and they apply only to the operand after them. "INT 3.7 + 1" gives 3.7, INT, 1,
    // + and evaluates to 4.
    switch (op.unicode()) {
    case opOr: case opAnd: case opNot: case opMod: case '*': case '/':
        return 1;
    case opNegate: case opPlus: case '+': case '-':
        return 2;
    case opGreaterEqual: case opLessEqual: case opNotEqual: case '=': case '<': case '>':
        return 3;
    case '(':
        return 5;
    default:
        return 0;
    }
}

// Skips leading characters up to code 32, then reads to the first stop character outside double
// quotes and leaves pos on it. Example: "abc+1" read from 0 gives "abc" with pos 3.
QString TZrParser::ReadWord(const QString &text, qsizetype &pos)
{
    const qsizetype n = text.size();
    while (pos < n && text[pos].unicode() <= 32)
        ++pos;
    const qsizetype start = pos;
    bool inQuotes = false;
    while (pos < n) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (!inQuotes && IsStop(c))
            break;
        ++pos;
    }
    return text.mid(start, pos - start);
}

// pos starts on the opening quote. A doubled quote stays inside the literal, the result keeps both
// outer quotes, and closed stays false when the text ends first.
QString TZrParser::ReadQuoted(const QString &text, qsizetype &pos, bool *closed)
{
    if (closed)
        *closed = false;
    const qsizetype start = pos++;
    const qsizetype n = text.size();
    while (pos < n) {
        if (text[pos] == QLatin1Char('\'')) {
            if (pos + 1 < n && text[pos + 1] == QLatin1Char('\'')) {
                pos += 2;
                continue;
            }
            ++pos;
            if (closed)
                *closed = true;
            break;
        }
        ++pos;
    }
    return text.mid(start, pos - start);
}

// pos starts on '['. Nested brackets are counted, and brackets inside quotes are ignored. The
// inner text is returned with pos on the matching ']', so "[a[1]]" gives "a[1]". Without a
// matching ']', the rest of the text is returned and pos ends at its end.
QString ZrExtractBracketed(const QString &text, qsizetype &pos)
{
    const qsizetype start = pos + 1;
    int depth = 0;
    bool single = false, dbl = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('\'') && !dbl)
            single = !single;
        else if (c == QLatin1Char('"') && !single)
            dbl = !dbl;
        else if (!single && !dbl) {
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                return text.mid(start, pos - start);
        }
    }
    return text.mid(start);
}

void TZrParser::SplitArguments(const QString &text, qsizetype &pos, QString args[3])
{
    args[0].clear();
    args[1].clear();
    args[2].clear();
    int depth = 0, count = 0;
    bool quoted = false;
    // pos starts on the call's '('. Commas at depth 1 split the arguments, and only single quotes
    // hide commas and brackets, so "(a,(b,c),'x,y')" gives a, (b,c) and 'x,y'. pos ends on the
    // closing ')', and a text that never closes throws.
    qsizetype from = pos + 1;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0) {
            const QString last = text.mid(from, pos - from);
            ++count;
            if (count <= 3)
                args[count - 1] = last;
            return;
        } else if (c == QLatin1Char(',') && depth == 1) {
            ++count;
            args[count == 1 ? 0 : 1] = text.mid(from, pos - from);
            from = pos + 1;
        }
    }
    throw EZrError(QString());
}

QString TZrParser::ToPostfix(const QString &text)
{
    QString out, stack;
    // Decides whether a following '-' or '+' is a sign or an operator: "2-1" subtracts, while
    // "(-1)" negates.
    bool lastWasOperand = false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r')) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            stack.prepend(c);
            lastWasOperand = false;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // Operators above the nearest '(' move to the output and the '(' is dropped; a ')'
            // with no '(' on the stack is passed over.
            const qsizetype open = stack.indexOf(QLatin1Char('('));
            if (open >= 0) {
                out += stack.left(open);
                stack.remove(0, open + 1);
            }
            ++i;
        } else if (c == QLatin1Char(';')) {
            // A semicolon ends the formula, and what follows it is not read.
            break;
        } else if (QStringLiteral("*+-/<=>").contains(c)) {
            QChar op = c;
            const QChar next = i + 1 < n ? text[i + 1] : QChar();
            if (c == QLatin1Char('<') && next == QLatin1Char('>'))
                op = QChar(opNotEqual), ++i;
            else if (c == QLatin1Char('>') && next == QLatin1Char('='))
                op = QChar(opGreaterEqual), ++i;
            else if (c == QLatin1Char('<') && next == QLatin1Char('='))
                op = QChar(opLessEqual), ++i;
            if (!lastWasOperand && op == QLatin1Char('-'))
                op = QChar(opNegate);
            else if (!lastWasOperand && op == QLatin1Char('+'))
                op = QChar(opPlus);
            lastWasOperand = false;
            PushOperator(stack, out, op);
            ++i;
        } else {
            // An operand.
            qsizetype start = i;
            // A '%' and the character after it always belong to the operand.
            if (c == QLatin1Char('%'))
                i = qMin(n, i + 2);
            else
                while (start < n && text[start].unicode() <= 32)
                    i = ++start;
            if (i < n && text[i] == QLatin1Char('\''))
                ReadQuoted(text, i);
            else if (i < n && text[i] == QLatin1Char('[')) {
                ZrExtractBracketed(text, i);
                i = qMin(n, i + 1);
            } else {
                ReadWord(text, i);
                if (i < n && text[i] == QLatin1Char('[')) {
                    ZrExtractBracketed(text, i);
                    i = qMin(n, i + 1);
                }
            }
            const QString token = text.mid(start, i - start);
            lastWasOperand = true;
            if (StartsNumeral(token)) {
                out += token + QLatin1Char(' ');
            } else if (const char16_t code = KeywordCode(token)) {
                lastWasOperand = false;
                PushOperator(stack, out, QChar(code));
            } else if (i < n && text[i] == QLatin1Char('(')) {
                QString args[3];
                SplitArguments(text, i, args);
                ++i;
                out += text.mid(start, i - start);
            } else {
                out += token + QLatin1Char(' ');
            }
        }
    }
    // Operators still on the stack follow, the most recent first, so "1+2*3" gives 1, 2, 3, *, +.
    return out + stack;
}

// The postfix text read once into steps: the reading depends on the text alone, so a
// formula evaluated on every record is read only once.
struct TZrParser::Step
{
    enum Kind { Infix, Prefix, Value, Name, Call, GetArray } kind;
    QChar op;
    TZrVariant value;
    QString name;
    QString args[3];
};

QList<TZrParser::Step> TZrParser::Compile(const QString &p)
{
    QList<Step> steps;
    const qsizetype n = p.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (IsInfix(c) || IsPrefix(c)) {
            steps.append({IsInfix(c) ? Step::Infix : Step::Prefix, c, {}, {}, {}});
            ++i;
        } else if (c == QLatin1Char(' ')) {
            ++i;
        } else {
            steps.append(Operand(p, i));
        }
    }
    return steps;
}

TZrParser::Step TZrParser::Operand(const QString &p, qsizetype &i)
{
    const qsizetype n = p.size();
    // A bracketed name keeps its text and case.
    if (p[i] == QLatin1Char('[')) {
        const QString name = ZrExtractBracketed(p, i);
        ++i;
        return {Step::Name, {}, {}, name, {}};
    }
    if (p[i] == QLatin1Char('\'')) {
        bool closed;
        // The quotes are stripped and doubled quotes halved, so 'it''s' gives it's.
        QString literal = ReadQuoted(p, i, &closed).mid(1);
        if (closed)
            literal.chop(1);
        return {Step::Value, {}, TZrVariant(literal.replace(QLatin1String("''"), QLatin1String("'"))), {}, {}};
    }
    const qsizetype start = i;
    const QString w = ReadWord(p, i);
    if (i < n && p[i] == QLatin1Char('(')) {
        Step call{Step::Call, {}, {}, w.toUpper(), {}};
        SplitArguments(p, i, call.args);
        ++i;
        return call;
    }
    if (i < n && p[i] == QLatin1Char('[')) {
        const QString index = ZrExtractBracketed(p, i);
        i = qMin(n, i + 2);
        // An indexed name becomes the text of a GETARRAY call, which Calculate evaluates at run
        // time like any other formula; i moves past ']' and the blank after it.
        return {Step::GetArray, {}, {}, QStringLiteral("GETARRAY(%1, %2)").arg(w, index), {}};
    }
    // i moves at least one character on, so an empty word cannot hold the loop in one place.
    i = qMax(i + 1, start + 1);   // past the blank behind the word
    if (StartsNumeral(w))
        return {Step::Value, {}, TZrVariant(Numeral(w)), {}, {}};
    if (w.size() == 4 && w.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return {Step::Value, {}, TZrVariant(true), {}, {}};
    if (w.size() == 5 && w.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return {Step::Value, {}, TZrVariant(false), {}, {}};
    return {Step::Name, {}, {}, w.toUpper(), {}};
}

TZrVariant TZrParser::Execute(const QList<Step> &steps)
{
    DepthGuard guard(m_depth);
    TZrVariant stack[StackSize];
    // The bottom place starts as 0, so a formula without operands gives 0, and the result is
    // always read from the bottom.
    stack[0] = TZrVariant(0);
    int top = 0;   // places in use above the first; the next operand goes to stack[top]
    const auto missing = [] { return EZrError(QStringLiteral("公式缺少运算数")); };
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Infix:
            if (top < 2)
                throw missing();
            // Example: 1, 2, 3, *, + pushes 1, 2 and 3, then * leaves 6 in the second place and +
            // leaves 7 at the bottom.
            stack[top - 2] = ApplyInfix(step.op, stack[top - 2], stack[top - 1]);
            --top;
            continue;
        case Step::Prefix:
            if (top < 1)
                throw missing();
            stack[top - 1] = ApplyPrefix(step.op, stack[top - 1]);
            continue;
        default:
            break;
        }
        if (top >= StackSize)
            throw EZrError(QStringLiteral("公式过于复杂：待运算的数值超过%1个").arg(StackSize));
        switch (step.kind) {
        case Step::Value: stack[top] = step.value; break;
        case Step::Name: stack[top] = Name(step.name); break;
        case Step::Call: stack[top] = Call(step.name, step.args); break;
        default: stack[top] = Calculate(step.name); break;
        }
        ++top;
    }
    return stack[0];
}

TZrVariant TZrParser::EvaluatePostfix(const QString &postfix)
{
    return Execute(Compile(postfix));
}

TZrVariant TZrParser::Name(const QString &name)
{
    TZrVariant value;
    if (!OnGetValue || !OnGetValue(name, value))
        throw EZrError(QStringLiteral("未知的名称：%1").arg(name));
    return value;
}

TZrVariant TZrParser::Call(const QString &name, const QString args[3])
{
    if (name == QLatin1String("COPY")) {
        const QString text = Calculate(args[0]).ToText();
        // The position and count are read as text first, then converted to whole numbers.
        const qint64 from = TZrVariant(Calculate(args[1]).ToText()).ToInteger();
        const qint64 count = TZrVariant(Calculate(args[2]).ToText()).ToInteger();
        return TZrVariant(ZrTexts::ByteCopy(text, from, count));
    }
    if (name == QLatin1String("IF")) {
        const TZrVariant cond = Calculate(args[0]);
        bool yes;
        if (cond.Kind() == TZrVariant::vkBoolean)
            yes = cond.ToBoolean();
        else {
            double d;
            // A non-boolean condition holds when it reads as a number whose whole part is above 0:
            // "1.2" holds, but "0.5", "-3" and non-numeric text do not. Only the chosen branch is
            // evaluated.
            yes = ZrTexts::TextToFloat(cond.ToText(), d) && std::trunc(d) > 0;
        }
        return Calculate(args[yes ? 1 : 2]);
    }
    if (name == QLatin1String("STRTODATE"))
        return TZrVariant::DateTime(ZrTexts::TextToDate(Calculate(args[0]).ToText()));
    if (name == QLatin1String("STRTOTIME"))
        return TZrVariant::DateTime(ZrTexts::TextToTime(Calculate(args[0]).ToText()));
    TZrVariant value;
    // Other names go to OnFunction with the arguments still as text; without a handler the result
    // is a default TZrVariant.
    if (OnFunction)
        OnFunction(name, args[0], args[1], args[2], value);
    return value;
}

TZrVariant TZrParser::Calculate(const QString &text)
{
    auto found = m_compiled.constFind(text);
    if (found == m_compiled.cend()) {
        // At 512 formulas the whole cache is emptied rather than trimmed.
        if (m_compiled.size() >= 512)
            m_compiled.clear();
        found = m_compiled.insert(text, std::make_shared<const QList<Step>>(Compile(ToPostfix(text))));
    }
    const std::shared_ptr<const QList<Step>> steps = *found;   // a nested call may clear the cache
    return Execute(*steps);
}
