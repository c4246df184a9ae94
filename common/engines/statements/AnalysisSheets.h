#pragma once
// The financial analysis: its sheets and report items as accountants write them
// (data/statements/financial-ratios.txt, read by the server into a new set), and the small
// formula language of the sheets' lines: D001 a report item, C003 the value line 3 of the
// same sheet shows, numbers; "*", "/", "+" and "#" (subtract; "-" is a number's sign) with
// parentheses, products and quotients before sums, left to right.

#include <QList>
#include <QString>
#include <functional>

// One report item that formulas name as D + its number.
struct AnalysisItemDefinition {
    int number = 0;
    int kind = 0;          // statement kind: -1 balance sheet, -2 profit statement, -3 cash flow
    QString cell;          // "D32": stored column letter and row
    QString itemKind;      // "期末", "期初", "本月数" or "上月数"
    QString name;
};

struct AnalysisLineDefinition {
    QString item;          // the name shown
    QString formula;
    bool title = false;
    bool percent = false;
    QString pass;          // "False": first pass only; "True": second only; "" both
};

struct AnalysisSheetDefinition {
    int sheet = 0;         // -1 .. -10
    QString name;
    QList<AnalysisLineDefinition> lines;
};

struct AnalysisDefinitionFile {
    QList<AnalysisItemDefinition> items;
    QList<AnalysisSheetDefinition> sheets;
};

// Throws std::runtime_error naming the line of a text it cannot read.
AnalysisDefinitionFile ReadAnalysisDefinitions(const QString &text);

// What a division by a denominator below 0.001 in size yields; a formula that meets it
// yields it whole, and its cell shows "+∞".
inline constexpr double kZeroDenominator = -987654321.0;

class TAnalysisFormula
{
public:
    // The value of an operand ("D001", "C003"); numbers are read by the evaluator.
    std::function<double(const QString &operand)> OnOperand;
    // Amount decimals: each product, quotient, sum and difference is rounded to them.
    int Decimals = 2;

    double Evaluate(const QString &formula) const;
    // One text without parentheses.
    double EvaluateTerms(QString text) const;
    // The piece split at the first `op`, both operands' values combined.
    double ApplyOperator(const QString &piece, QChar op) const;
    double Operand(const QString &text) const;

    // An amount read as the set reads typed amounts: its leading number, 0 when none.
    static double ReadNumber(const QString &text);
    QString Rounded(double value) const;
};
