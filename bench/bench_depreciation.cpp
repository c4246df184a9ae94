// The period's depreciation over 10,000 assets on a child server over the wire, as the list
// window runs it: the list of the period with each asset's amount, one staged row per asset
// (AAAABKV, sent in batches of 32), then the voucher request that writes the rows, the cards and the voucher in one
// transaction. BM_RunVoucher times that last request alone. Each run starts from a freshly
// filled set.
//
//   build/release/bench/bench_depreciation

#include "BenchClient.h"
#include "BenchMain.h"
#include "ChildServer.h"
#include "DepreciationRun.h"
#include "TsqlEngine.h"

#include <QApplication>

namespace {

constexpr int kToken = 4321;

// Opening cards of the three methods by years, the books opened in period 2 with period 1
// depreciated already, so that every card has its amount for the period.
void fillCards(const ChildServer &child, int cards)
{
    server::Database db;
    db.open(child.accountSetPath(QStringLiteral("Bench")), false);
    tsql::install(db);
    server::ServerWrite serverRows(db);
    db.executeScript(QStringLiteral(
        "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1) "
        "INSERT INTO AAAAAID (CodeName, LongName, OriTotal, Hisdep, Netvalue, Pvalue, Deptype, Pmonth, Amonth, DepatypeID, "
        "\"Date\", Period, isStart, IsBaseInfo, deleted, DoFixDep) "
        "SELECT printf('B%06d', i), '资产' || i, (12000 + i % 97 * 120) * 10000, 0, (12000 + i % 97 * 120) * 10000, 0, "
        "CASE i % 3 WHEN 0 THEN '平均年限法' WHEN 1 THEN '双倍余额递减法' ELSE '年数总和法' END, 60, 0, '0000400007', "
        "'2025-12-31', 0, 0, 0, 0, 1 FROM v;"
        "UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'INIOVER';"
        "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('period', 'OpenPeriod');")
                         .arg(cards));
}

void run(benchmark::State &state, bool whole)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto child = std::make_unique<ChildServer>(QStringLiteral("Bench"), QString(), 0);
        fillCards(*child, int(state.range(0)));
        TDataModule1 dm;
        if (!ConnectAsAdministrator(dm, child->port(), QStringLiteral("Bench")))
            state.SkipWithError("no login");
        if (whole)
            state.ResumeTiming();
        if (stageDepreciation(dm, 1, kToken) != state.range(0))
            state.SkipWithError("a row was refused");
        if (!whole)
            state.ResumeTiming();
        const int origin = makeDepreciationVoucher(dm, QDate(QDate::currentDate().year(), 1, 31), kToken);
        state.PauseTiming();
        if (origin < 1)
            state.SkipWithError("the run was refused");
        child.reset();
        state.ResumeTiming();
    }
    state.counters["assets"] = double(state.range(0));
}

void BM_DepreciationRun(benchmark::State &state)
{
    run(state, true);
}
BENCHMARK(BM_DepreciationRun)->Arg(10000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunVoucher(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_RunVoucher)->Arg(10000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
