// A voucher of 500 lines in the voucher grid: setting every line, recomputing the
// totals and repainting the form, together and one by one; and one keystroke in a
// money cell of that voucher (it rescans the sums).

#include "BenchMain.h"
#include "VoucherGrid.h"
#include "NumberRoutines.h"
#include "Fonts.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

namespace {

constexpr int Lines = 500;

void SetupGrid(TVNAccountGrid &grid)
{
    grid.SetNewFormat(true);
    grid.SetNeedQty(true);
    grid.SetNeedTicket(true);
    grid.SetRowCount(Lines);
}

void SetEveryLine(TVNAccountGrid &grid)
{
    for (int line = 1; line <= Lines; ++line) {
        grid.SetAbstract(line, QStringLiteral("第%1笔 购买办公用品").arg(line));
        grid.SetSubjectCode(line, QStringLiteral("6602"));
        grid.SetSubject(line, QStringLiteral("管理费用"));
        grid.SetSubjectDetail(line, QStringLiteral("行政部"));
        if (line % 2)
            grid.SetDebit(line, Decimal(line * 1025, 2));
        else
            grid.SetLend(line, Decimal(line * 1025, 2));
    }
}

void BM_Voucher500_SetTotalsRepaint(benchmark::State &state)
{
    TVNAccountGrid grid;
    SetupGrid(grid);
    // The image is made once, sized to the grid, so that each round renders into the same buffer
    // and no allocation falls inside the timed loop.
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    // Each round rewrites all 500 lines before totalling and painting, so the three steps are
    // timed together on the same contents every time.
    for (auto _ : state) {
        SetEveryLine(grid);
        grid.CalcTotals();
        grid.render(&image);
    }
    // Reading the debit total after the loop keeps the grid's work observable, so the compiler
    // cannot drop it as unused.
    benchmark::DoNotOptimize(grid.GetDebitTotal());
}
BENCHMARK(BM_Voucher500_SetTotalsRepaint)->Unit(benchmark::kMillisecond);

void BM_Voucher500_SetEveryLine(benchmark::State &state)
{
    TVNAccountGrid grid;
    SetupGrid(grid);
    for (auto _ : state)
        SetEveryLine(grid);
}
BENCHMARK(BM_Voucher500_SetEveryLine)->Unit(benchmark::kMillisecond);

void BM_Voucher500_CalcTotals(benchmark::State &state)
{
    TVNAccountGrid grid;
    SetupGrid(grid);
    // The lines are set once, outside the loop, so only the summing of the same 500 lines is
    // timed.
    SetEveryLine(grid);
    for (auto _ : state)
        grid.CalcTotals();
}
BENCHMARK(BM_Voucher500_CalcTotals)->Unit(benchmark::kMicrosecond);

void BM_Voucher500_Repaint(benchmark::State &state)
{
    TVNAccountGrid grid;
    SetupGrid(grid);
    SetEveryLine(grid);
    grid.CalcTotals();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        grid.render(&image);
}
BENCHMARK(BM_Voucher500_Repaint)->Unit(benchmark::kMillisecond);

void BM_Voucher500_TypeOneDigit(benchmark::State &state)
{
    TVNAccountGrid grid;
    SetupGrid(grid);
    SetEveryLine(grid);
    TTovVoucherEdit *cell = grid.DebitEdit(1);
    for (auto _ : state) {
        // The cell is reset before each keystroke, so every round types the digit into the same
        // starting value rather than into a number that grows round after round.
        cell->SetValue(Decimal(1025, 2));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(cell, &key);
    }
    benchmark::DoNotOptimize(grid.GetDebitTotal());
}
BENCHMARK(BM_Voucher500_TypeOneDigit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv, InstallFontSubstitutes);
}
