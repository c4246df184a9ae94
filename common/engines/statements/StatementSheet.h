#pragma once
// A statement's cells held in memory, as the check formulas (勾稽关系) and the rounding
// balance (舍位平衡) read them: row 1 the first statement row, column 1 the A column, so that
// a formula's references address them as in the statement.

#include "StatementFormula.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <functional>

class TStatementSheet : public TFormulaGrid
{
public:
    QList<QStringList> Rows;   // each row's cells A, B, ...
    int Columns = 26;          // data columns
    int MinimumRows = 0;       // the row count (with the header) is at least this
    int Decimals = 2;          // amount decimals

    int ColCount() const override;
    int RowCount() const override;
    QString CellText(int colIndex, int row) const override;
    void SetCellText(int colIndex, int row, const QString &text);
    double ReadAmount(const QString &text) const override;
    QString AmountText(double value) const override;
};

// The shown value of one side of a check over its statement's cells: "=" put in front when
// missing; a formula whose references the evaluator refuses shows as written (and reads as
// 0); an evaluation that fails shows its reason.
QString EvaluateCheckSide(const TStatementFormula &evaluator, const TStatementSheet &cells, const QString &formula);

// 舍位平衡: shows the sheet's amounts in a larger unit and moves cents so that the balance
// pairs (a cell and the formula it must equal) agree again.
class TRoundingBalance
{
public:
    explicit TRoundingBalance(TStatementSheet &sheet);

    // Per cell: ">" and the exact scaled value when the shown figure is above it (rounded
    // up), "<" when below, "=" when equal; empty for a cell not scaled.
    QList<QStringList> Marks;

    // Divides every plain number (digits, at most one "." followed by digits) of the amount
    // columns by 10 to the places: the exact value to four decimals (ties to even), shown
    // with two.
    void Scale(int places, const std::function<bool(int colIndex)> &isAmountColumn);
    // Moves cents into the right side's cells that rounding pushed the other way, one a
    // cell, until the sides agree or no cell is left.
    void ApplyBalanceFormula(const TStatementFormula &evaluator, QString left, QString right);
    // Every letter directly followed by digits: (column, row), in the order of the text.
    static QList<QPoint> FormulaCellRefs(const QString &formula);

    // Scales and balances each complete pair of the lines (left, right, left, ...); nothing
    // when places is 0.
    void Run(const TStatementFormula &evaluator, int places, const QStringList &formulaLines,
             const std::function<bool(int colIndex)> &isAmountColumn);

private:
    bool PickCarryCell(bool down, QList<QPoint> &candidates, QPoint &winner) const;
    QString Mark(const QPoint &cell) const;

    TStatementSheet &sheet_;
};
