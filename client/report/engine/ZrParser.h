#pragma once
// The report formula language: infix text to a postfix form with an operator stack, then
// one evaluation over report values. Names and library calls are answered by the owner
// through two callbacks; COPY, IF, STRTODATE and STRTOTIME are computed here.

#include "ZrVariant.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class TZrParser
{
public:
    // Gives the value of a name (bare names arrive in upper case, bracket names as
    // written); false when the name is unknown, which fails the formula.
    using TGetValueEvent = std::function<bool(const QString &name, TZrVariant &value)>;
    // Computes a call the parser does not know, from the unevaluated argument texts (a
    // missing argument is the empty text). An unknown function leaves the value empty.
    using TFunctionEvent = std::function<void(const QString &name, const QString &arg1, const QString &arg2,
                                              const QString &arg3, TZrVariant &value)>;

    TGetValueEvent OnGetValue;
    TFunctionEvent OnFunction;

    // ToPostfix, then EvaluatePostfix. Raises EZrError on a malformed formula (a missing
    // operand, more pending operands than the stack holds, an unclosed call, an unknown
    // name) and on conversion errors.
    TZrVariant Calculate(const QString &text);
    static QString ToPostfix(const QString &text);
    TZrVariant EvaluatePostfix(const QString &postfix);

    // Places on the operand stack.
    static constexpr int StackSize = 8;

    // Scanners shared by both passes; `pos` is a 0-based index moved past what was read.
    // A word up to the next stop character (blanks of code 32 and below skipped first).
    static QString ReadWord(const QString &text, qsizetype &pos);
    // A single-quoted literal with its quotes; `pos` is at the opening quote. A literal
    // without its closing quote runs to the end of the text (*closed false).
    static QString ReadQuoted(const QString &text, qsizetype &pos, bool *closed = nullptr);
    // The argument texts of the call whose "(" is at `pos`; `pos` ends on the ")".
    static void SplitArguments(const QString &text, qsizetype &pos, QString args[3]);
    static int Priority(QChar op);

private:
    struct Step;
    static QList<Step> Compile(const QString &postfix);
    static Step Operand(const QString &p, qsizetype &i);
    TZrVariant Execute(const QList<Step> &steps);
    TZrVariant Call(const QString &name, const QString args[3]);
    TZrVariant Name(const QString &name);

    int m_depth = 0;
    // Recent formulas read into steps: a report evaluates the same few texts on every
    // record, and the reading depends on nothing but the text.
    QHash<QString, std::shared_ptr<const QList<Step>>> m_compiled;
};

// The text between the "[" at `pos` and its matching "]" (nested brackets outside quotes
// counted); `pos` ends on the "]", or at the end of the text when there is none.
QString ZrExtractBracketed(const QString &text, qsizetype &pos);
