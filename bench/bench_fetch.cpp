// Fetching a 100,000-row, 10-column data packet into the client's TClientDataSet: the data
// request on the query provider, the wire decode and the install into the data set, client
// and server (run in this process) on loopback.
//
//   build-client-rel/bench/bench_fetch

#include "BenchMain.h"
#include "InProcessServer.h"

#include "Frame.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <QCoreApplication>

namespace {

constexpr int kRows = 100000;

void BM_FetchIntoClientDataSet(benchmark::State &state)
{
    InProcessServer server(QStringLiteral("Fetch"), QStringLiteral("Rows"), kRows);
    TDataModule1 dm;
    dm.SetServer(QStringLiteral("127.0.0.1"), server.port());
    dm.SetAccountSet(QStringLiteral("Fetch"), QStringLiteral("基准账套"));
    if (!dm.ReconnectServer(false)) {
        state.SkipWithError("no server");
        return;
    }
    TQueryDataSet login;
    login.SetProcedureName(QStringLiteral("AAAABDT"));
    login.FetchProcedureParams();
    login.Params.ParamByName(QStringLiteral("@szOperatorID")).SetAsString(QStringLiteral("00000"));
    login.Execute();

    int result = -1;
    dm.GetAppServer().OpenQuery(QStringLiteral("select * from Rows"), result);
    if (result != 0) {
        state.SkipWithError("query failed");
        return;
    }
    for (auto _ : state) {
        dm.QueryDataSet->Close();
        dm.QueryDataSet->Open();
        if (dm.QueryDataSet->RecordCount() != kRows || dm.QueryDataSet->FieldCount() != 10)
            state.SkipWithError("wrong shape");
    }
    dm.QueryDataSet->Last();
    benchmark::DoNotOptimize(dm.QueryDataSet->FieldByName(QStringLiteral("Debit")).AsFloat());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchIntoClientDataSet)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the client's main does.
    return RunBenchmarks<QCoreApplication>(argc, argv, wire::keepHeapForLargePackets);
}
