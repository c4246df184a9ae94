#pragma once
// The salary formula engine: runs a formula of assignment lines and IF / ELSE IF / ELSE /
// END blocks once per employee. Expressions are reduced by operator priority over a flat
// item list, not parsed into a tree; what that gives for odd input (equal operators chain
// from the left, a leading operator works as a sign, division by 0 gives 0) is relied on
// by stored formulas. No widgets: the host passes the row through Params and reads Results.

#include "SalaryFormulaItems.h"

#include <QString>
#include <optional>
#include <vector>

// Where a formula cannot be run: its line (from 1) and the engine's message.
struct TCaleProblem {
    int Line = 0;
    QString Message;
    QString Item;   // the name not found, for an undefined item
};

// "第N行：" and the message; an undefined item is named with what a formula may read.
QString CaleProblemText(const TCaleProblem &problem);

struct TDefFun {
    QString Name;
    TCaleMethod Method;
};

class TCale
{
public:
    TCaleStringList Source;        // the formula lines
    TCaleStringList Params;        // set by the host before each run
    std::vector<TDefFun> Functions;
    std::vector<TResult> Results;  // the last run's assignments, in the order they ran

    void RegisterFunction(const QString &name, const TCaleMethod &method);
    // Runs Source; false when an expression could not be evaluated. A malformed expression
    // throws ECale, leaving the results assigned before it.
    bool Calculate();
    // Names are compared with ASCII letters folded; the first match wins.
    bool FindFunction(QStringView name, const TCaleMethod *&method) const;
    bool GetResultValue(QStringView name, long double &value) const;
    // Runs the lines, consuming them; false when an evaluation failed.
    bool RunLines(TCaleStringList &lines);
    // Reads every line of Source as Calculate would, on both sides of every condition, each
    // name readable from the line after the first that assigns it: the first line whose
    // expression cannot be evaluated (a syntax error, an undefined item, no value); nothing
    // when each can.
    std::optional<TCaleProblem> Check() const;
};

// Evaluates one expression; false when it gives no value.
bool EvaluateCaleExpression(const TCale &engine, QStringView text, long double &value);

// Reduces an item list to one value (the list is consumed); false when there is none.
bool ReduceCaleItems(TCaleList &items, long double &value);

enum class TCaleFindRule {
    Top, // the first of the highest-priority operators or brackets
    Low  // the last operator of the lowest priority
};
int FindTopCaleItem(const TCaleList &items, TCaleFindRule rule);

// Ranges are inclusive; a range whose last index lies before its first is empty.
TCaleStringList ExtractCaleLines(TCaleStringList &lines, int first, int last);
void DeleteCaleLines(TCaleStringList &lines, int first, int last);
TCaleList ExtractCaleItems(TCaleList &items, int first, int last);
// Removes the lines up to and including the END that closes the current block.
void SkipToBlockEnd(TCaleStringList &lines);
// True when the whole token reads as a decimal number (point, fraction, exponent optional).
bool ParseCaleNumber(QStringView token, long double &value);
