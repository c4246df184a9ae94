// The string grid at a million rows by twenty columns: memory per filled cell, time to
// paint one screen (the viewport's paint alone, and the whole widget through
// QWidget::render(): headers, frame and viewport, what a screen costs) and to scroll one
// page, compared with a grid of a thousand rows.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_grid
#include "BenchMain.h"
#include "StringExGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <malloc.h>
#include <map>
#include <memory>

namespace {
constexpr int kCols = 20;

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

struct FilledGrid {
    std::unique_ptr<TStringExGrid> grid;
    double bytesPerCell = 0;
};

// The grids live until the last benchmark has run, and go before the application.
std::map<int, FilledGrid> grids;

// One grid per row count, filled once: an order number, a date, a code, a text and
// sixteen amounts per row, as a voucher list shows them.
FilledGrid &GridWithRows(int rows)
{
    auto it = grids.find(rows);
    if (it != grids.end())
        return it->second;
    FilledGrid &f = grids[rows];
    f.grid = std::make_unique<TStringExGrid>();
    TStringExGrid &g = *f.grid;
    g.resize(1280, 720);
    g.SetColCount(kCols + 1);
    g.SetRowCount(rows + 1);
    for (int c = 5; c <= kCols; ++c)
        g.GridCols()[c]->SetDataTypePro(dpCurrency);
    g.SetDrawFooter(true);
    const size_t empty = HeapInUse();
    g.BeginUpdate();
    for (int r = 1; r <= rows; ++r) {
        g.SetCells(1, r, QString::number(r));
        g.SetCells(2, r, QStringLiteral("2026-12-14"));
        g.SetCells(3, r, QStringLiteral("记-%1").arg(r % 10000));
        g.SetCells(4, r, QStringLiteral("收到货款"));
        for (int c = 5; c <= kCols; ++c)
            g.SetCells(c, r, QString::number((r % 9973) * 1.25 + c, 'f', 2));
    }
    g.EndUpdate();
    f.bytesPerCell = double(HeapInUse() - empty) / (double(rows) * kCols);
    g.show();
    return f;
}

void PaintOnce(TStringExGrid &g, QImage &img)
{
    QPainter p(&img);
    g.Paint(p);
}

void BM_PaintScreen(benchmark::State &state)
{
    FilledGrid &f = GridWithRows(static_cast<int>(state.range(0)));
    TStringExGrid &g = *f.grid;
    QImage img(g.viewport()->size(), QImage::Format_RGB32);
    g.SetTopRow(static_cast<int>(state.range(0)) / 2);
    PaintOnce(g, img);  // the footer sums are cached from here on
    for (auto _ : state)
        PaintOnce(g, img);
    state.counters["bytes_per_cell"] = f.bytesPerCell;
    state.counters["rows_on_screen"] = g.VisibleRowCount();
}

// The whole widget as the screen gets it.
void BM_RenderScreen(benchmark::State &state)
{
    FilledGrid &f = GridWithRows(static_cast<int>(state.range(0)));
    TStringExGrid &g = *f.grid;
    QImage img(g.size(), QImage::Format_RGB32);
    g.SetTopRow(static_cast<int>(state.range(0)) / 2);
    g.render(&img);
    for (auto _ : state)
        g.render(&img);
    state.counters["rows_on_screen"] = g.VisibleRowCount();
}

void BM_ScrollPage(benchmark::State &state)
{
    FilledGrid &f = GridWithRows(static_cast<int>(state.range(0)));
    TStringExGrid &g = *f.grid;
    QImage img(g.viewport()->size(), QImage::Format_RGB32);
    g.FocusCell(5, 1, true);
    PaintOnce(g, img);
    const int last = g.RowCount() - 1;
    for (auto _ : state) {
        // Page down and repaint; start again at the top after the last page.
        if (g.Row() + g.VisibleRowCount() > last)
            g.FocusCell(5, 1, true);
        g.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
        PaintOnce(g, img);
    }
}

void BM_ColumnMove(benchmark::State &state)
{
    FilledGrid &f = GridWithRows(static_cast<int>(state.range(0)));
    TStringExGrid &g = *f.grid;
    for (auto _ : state) {
        g.MoveColumn(5, 9, false);
        g.MoveColumn(9, 5, false);
    }
}

BENCHMARK(BM_PaintScreen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderScreen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnMove)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv, nullptr, [] { grids.clear(); });
}
