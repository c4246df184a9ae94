// The statement formula evaluator as the statement computation uses it: 1,000 cells
// (10 columns x 100 rows), each after the first row a formula over three cells of the row
// above, computed row by row with the shown text written back. Target: under 20 ms (Release).
//
//   build/release/bench/bench_statements

#include "NumberRoutines.h"
#include "StatementFormula.h"

#include <QVector>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCols = 10, kRows = 100;

class Grid : public TFormulaGrid
{
public:
    Grid() : cells_((kCols + 1) * (kRows + 1)) {}
    int ColCount() const override { return kCols + 1; }
    int RowCount() const override { return kRows + 1; }
    QString CellText(int col, int row) const override { return cells_.at(row * (kCols + 1) + col); }
    double ReadAmount(const QString &text) const override { return StrToFloatKind(dkAmount, text); }
    QString AmountText(double value) const override { return FloatToStrKind(dkAmount, value); }
    QString &Cell(int col, int row) { return cells_[row * (kCols + 1) + col]; }

private:
    QVector<QString> cells_;
};

QString Letter(int col)
{
    return QChar(u'A' + col - 1);
}

void StatementCells(benchmark::State &state)
{
    QVector<QString> formulas((kCols + 1) * (kRows + 1));
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const int other = c % kCols + 1;
            formulas[r * (kCols + 1) + c] =
                r == 1 ? QString::number(1000 + c * 17)
                       : QStringLiteral("=%1%2*1.01 + %3%2 / 4 - ROUND(A%2 / 3) + 1.5E1")
                             .arg(Letter(c), QString::number(r - 1), Letter(other));
        }
    }
    TStatementFormula formula;
    Grid grid;
    for (auto _ : state) {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                grid.Cell(c, r) = formulas[r * (kCols + 1) + c];
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                QString shown;
                formula.CalcCellFormula(grid, grid.Cell(c, r), shown);
                grid.Cell(c, r) = shown;
            }
        }
    }
    benchmark::DoNotOptimize(grid.Cell(kCols, kRows));
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(StatementCells)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
