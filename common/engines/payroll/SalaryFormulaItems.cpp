/*
 * Holds the runtime side of the formula items. ECale keeps the engine's message and the undefined
 * name beside the standard exception text. TCaleStringList trims every line it stores. Items that
 * are not data throw when read or assigned. An operator's value is computed through a guard that
 * turns a cycle of operands into a syntax error instead of endless recursion.
 */
#include "SalaryFormulaItems.h"

ECale::ECale(const QString &message, const QString &item)
    : std::runtime_error(message.toStdString()), message_(message), item_(item)
{
}

namespace {

// Blanks and control characters at both ends go, as the formula file's lines are read.
QString TrimControl(const QString &line)
{
    // Every character at or below U+0020 counts as blank, so tabs, CR and other C0 controls are
    // trimmed along with spaces.
    qsizetype b = 0, e = line.size();
    while (b < e && line.at(b).unicode() <= ' ')
        ++b;
    while (e > b && line.at(e - 1).unicode() <= ' ')
        --e;
    return line.mid(b, e - b);
}

} // namespace

void TCaleStringList::Add(const QString &line)
{
    lines_.append(TrimControl(line));
}

void TCaleStringList::AddText(const QString &text)
{
    // CR LF ends one line, not two, so "a\r\nb\n" adds "a" and "b"; a final break adds no empty
    // line, but "a\n\nb" keeps the empty middle one.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        Add(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        Add(text.mid(start));
}

void TBase::SetValue(long double)
{
    throw ECale(kCaleNoAssign);
}

long double TBase::GetValue() const
{
    throw ECale(kCaleNoValue);
}

long double TOperator::GetValue() const
{
    // Operands that lead back to this operator (as the chain of "1+++" does) have no value.
    if (computing_)
        throw ECale(kCaleSyntaxError);
    // The flag is cleared by the destructor, so it is reset even when Compute throws and a later
    // evaluation is not mistaken for a cycle.
    computing_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{computing_};
    return Compute();
}

long double TOperator::Compute() const
{
    throw ECale(kCaleNoValue);
}

TBase *TOperator::GetOperand(int index) const
{
    // Any other index gives null, which Left and Right read as 0.
    return index == 0 || index == 1 ? operands_[index] : nullptr;
}

void TOperator::SetOperand(int index, TBase *item)
{
    if (index == 0 || index == 1)
        operands_[index] = item;
}

TBase *TComma::GetOperand(int) const
{
    throw ECale(kCaleNoValue);
}

void TComma::SetOperand(int, TBase *)
{
    throw ECale(kCaleNoAssign);
}
