// Sorting and filtering a string grid of 100,000 rows: a header click on a money column,
// and the quick filter typed as pinyin initials (ZGYH finds 中国银行). Target: under
// 200 ms each.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_stringgrid
#include "BenchMain.h"
#include "StringExGrid.h"

#include <QApplication>
#include <QRandomGenerator>
#include <memory>

namespace {
constexpr int kRows = 100000;
enum { colShuffle = 1, colCode, colName, colAmount, colDate, colCount };

// Company names as a customer list holds them, amounts with two decimals, dates of a year.
std::unique_ptr<TStringExGrid> MakeGrid()
{
    auto grid = std::make_unique<TStringExGrid>();
    TStringExGrid &g = *grid;
    g.SetColCount(colCount);
    const char *const captions[] = {"", "序", "编码", "名称", "金额", "日期"};
    const TDataTypePro kinds[] = {dpString, dpInteger, dpCode, dpString, dpCurrency, dpDate};
    for (int c = 1; c < colCount; ++c) {
        g.GridCols()[c]->SetCaption(QString::fromUtf8(captions[c]));
        g.GridCols()[c]->SetDataTypePro(kinds[c]);
    }
    g.SetRowCount(kRows + 1);
    const QStringList places{"中国", "工商", "建设", "农业", "招商", "北京", "上海", "长安", "华夏", "光大", "深圳", "广州"};
    const QStringList trades{"银行", "科技", "贸易", "实业", "物流", "建材", "食品", "电子"};
    const QStringList tails{"有限公司", "分行", "支行", "股份有限公司", ""};
    QRandomGenerator rng(20261214);
    for (int r = 1; r <= kRows; ++r) {
        g.SetCellAt(colShuffle, r, QString::number(rng.bounded(1000000)));
        g.SetCellAt(colCode, r, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
        g.SetCellAt(colName, r, places[rng.bounded(places.size())] + trades[rng.bounded(trades.size())] +
                                     tails[rng.bounded(tails.size())] + QString::number(rng.bounded(100)));
        g.SetCellAt(colAmount, r, QString::number(rng.bounded(100000000) / 100.0, 'f', 2));
        g.SetCellAt(colDate, r, QDate(2026, 1, 1).addDays(rng.bounded(365)).toString(Qt::ISODate));
    }
    return grid;
}

TStringExGrid &SharedGrid()
{
    static std::unique_ptr<TStringExGrid> grid = MakeGrid();
    return *grid;
}

void BM_SortByMoney(benchmark::State &state)
{
    TStringExGrid &g = SharedGrid();
    for (auto _ : state) {
        state.PauseTiming();
        g.SortOptions().SortStyle = ssNumeric;  // put the rows into a random order first
        g.SortByCol(colShuffle);
        g.SortOptions().SortStyle = ssCustom;
        state.ResumeTiming();
        g.SortByCol(colAmount);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FilterPinyin(benchmark::State &state)
{
    TStringExGrid &g = SharedGrid();
    int kept = 0;
    for (auto _ : state) {
        g.FilterGrid(true, QStringLiteral("ZGYH"));
        kept = g.LocateRow(colName, QString()) - 1;
    }
    g.FilterGrid(true, QString());
    state.counters["rows_kept"] = kept;
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_SortByMoney)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPinyin)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
