// Report formulas: a 10-term formula with two field references evaluated on each of
// 100,000 records, once walking the records and evaluating per record (as a list style
// does), once as one sum() aggregate. Target: under 200 ms for the 100,000 records.
//
//   build/release/bench/bench_reportformula

#include "BenchMain.h"

#include "ZrFormulaHost.h"

#include <QGuiApplication>

namespace {

constexpr int Records = 100000;
const QString Formula = QStringLiteral("明细数据.数量*明细数据.单价+1.5-2*3+4/5+6-7+8");

class Report : public TZrFormulaHost
{
public:
    Report() : data(QStringLiteral("cdsDetail"))
    {
        data.AddField(QStringLiteral("数量"), TZrFieldKind::fkNumber);
        data.AddField(QStringLiteral("单价"), TZrFieldKind::fkNumber);
        data.AddField(QStringLiteral("摘要"), TZrFieldKind::fkString);
        for (int i = 0; i < Records; ++i)
            data.AppendRow({i % 97, 1.25 + i % 13, QStringLiteral("摘要%1").arg(i)});
        DataSets().AddDataSet(QStringLiteral("明细数据"), &data);
    }
    bool CellValue(int, int, TZrVariant &) override { return false; }

    TZrMemoryDataSet data;
};

void BM_FormulaPerRecord(benchmark::State &state)
{
    Report report;
    double total = 0;
    for (auto _ : state) {
        for (report.data.First(); !report.data.Eof(); report.data.Next())
            total += report.Parser().Calculate(Formula).ToDouble();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_FormulaPerRecord)->Unit(benchmark::kMillisecond);

void BM_FormulaInSum(benchmark::State &state)
{
    Report report;
    const QString sum = QStringLiteral("sum(明细数据, %1)").arg(Formula);
    for (auto _ : state)
        benchmark::DoNotOptimize(report.Parser().Calculate(sum));
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_FormulaInSum)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
