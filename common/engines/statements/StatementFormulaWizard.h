#pragma once
// The formula wizards' table: a statement formula cut into rows of operator, operand and
// amount type, and built back. Only the text is composed and decomposed here; what the
// function calls mean belongs to the formula language.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One statement function the wizard composes: its name and its amount types (entry 1 on).
struct TWizardFunction {
    QString Name;
    QStringList Types;
    // The number of the type word (1 on), 0 when it is not one of them.
    int TypeNumber(const QString &word) const { return int(Types.indexOf(word)) + 1; }
    // The type word of a number, the last one for a number past the end.
    QString TypeWord(int number) const { return Types.value(std::min(number, int(Types.size())) - 1); }
};

// The fixed wizard composes one function per statement kind (-1, -2, -3); the general one
// two, chosen per row by its calculation type (1 余额, 2 发生额).
struct TFormulaWizardStyle {
    bool General = false;
    QList<TWizardFunction> Functions;   // the fixed wizard's one, or calculation types 1 and 2
    static TFormulaWizardStyle Fixed(int kind);   // no functions for another kind
    static TFormulaWizardStyle GeneralStyle();
    // The function of a row: the fixed one, or by calculation type; null when none.
    const TWizardFunction *FunctionOf(int calcType) const;
};

struct TWizardRow {
    QString Operator, Code;
    int CalcType = 0;     // the general wizard's 1 or 2, 0 for none
    int AmountType = 0;   // entry of the row's type list, 0 for none
    bool operator==(const TWizardRow &) const = default;
};

// The rows of a formula; codeOf turns a subject argument (a tree id) into its code, or
// gives back the argument when it names no subject.
QList<TWizardRow> ParseFormulaToRows(const QString &formula, const TFormulaWizardStyle &style,
                                     const std::function<QString(const QString &)> &codeOf);
// The formula of the rows.
QString BuildFormulaFromRows(const QList<TWizardRow> &rows, const TFormulaWizardStyle &style);
