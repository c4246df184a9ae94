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
#include "DataFields.h"
#include "TsqlEngine.h"

#include <QApplication>

namespace {

constexpr int kToken = 4321;
constexpr qsizetype kBatchRows = 32;   // as the window sends them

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

// The list of the period and each asset's amount staged under the token in batches, as
// the window sends them: the rows staged.
int stageRun(TDataModule1 &dm)
{
    int result = 0;
    dm.GetAppServer().PrepareFixedAssetList(QStringLiteral("Z"), 1, 0, 0, result);
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = dm.ComConnect;
    rows.Open();
    TQueryDataSet stage;
    stage.SetProcedureName(QStringLiteral("AAAABKV"));
    stage.Params.Clear();
    stage.FetchProcedureParams();
    const auto set = [&stage](const char *name, const QVariant &value) { stage.Params.ParamByName(QLatin1String(name)).Value = value; };
    QList<wire::Request> batch;
    QList<wire::Reply> replies;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        set("@lPeriod", 1);
        set("@lFixID", rows.FieldByName(QStringLiteral("BillID")).AsLargeInt());
        set("@fMDep", rows.FieldByName(QStringLiteral("CurrentDep")).AsCurrency().toDouble());
        set("@nOrder", kToken);
        set("@lDepAmonth", 1);
        batch << stage.ExecuteRequest();
        if (batch.size() == kBatchRows)
            replies += dm.GetAppServer().CallAll(std::exchange(batch, {}));
    }
    replies += dm.GetAppServer().CallAll(batch);
    int staged = 0;
    for (const wire::Reply &reply : replies)
        staged += DataValue::AsInteger(reply.value().params.value(0).value) == 0 ? 1 : 0;
    return staged;
}

int writeRun(TDataModule1 &dm)
{
    QVariant message;
    int result = 0;
    dm.GetAppServer().MakeFixedAssetVoucher(QStringLiteral("Z"), QDate(QDate::currentDate().year(), 1, 31).toString(Qt::ISODate),
                                            kToken, QStringLiteral("00000"), QString(), Decimal(99999, 0),
                                            QStringLiteral("固定资产名称"), 0, 0, 0, QString(), message, result);
    return result;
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
        if (stageRun(dm) != state.range(0))
            state.SkipWithError("a row was refused");
        if (!whole)
            state.ResumeTiming();
        const int origin = writeRun(dm);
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
