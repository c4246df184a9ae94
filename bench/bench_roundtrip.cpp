// Round trips per second of a small call on one connection, and the fetch of a large data
// packet, against a real server listening on loopback (run in this process).
//
//   build-rel/bench/bench_roundtrip

#include "BenchMain.h"
#include "InProcessServer.h"
#include "WireBench.h"

#include <QCoreApplication>

namespace {

constexpr int kBigRows = 100000;

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Big"), kBigRows);
    return server;
}

void logIn(wire::WireClient &client)
{
    LogInToBench(client, loopback().port());
}

void BM_RoundTripGetServerTime(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    for (auto _ : state) {
        const wire::OperationCall answered = client.invoke(QStringLiteral("GetServerTime"), {{"Value", 0}});
        benchmark::DoNotOptimize(answered.value("Value"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripGetServerTime)->UseRealTime();

void BM_RoundTripSmallQuery(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    for (auto _ : state) {
        client.invoke(QStringLiteral("OpenQuery"), {{"Sql", QStringLiteral("select PersonID, IsManager from AAAAAHA where PersonID = '00000'")}});
        benchmark::DoNotOptimize(client.dataRequest(QStringLiteral("QueryProvider")));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripSmallQuery)->UseRealTime();

// Prepare (OpenQuery) and fetch and decode 100,000 rows of 10 columns.
void BM_Fetch100kRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    for (auto _ : state) {
        client.invoke(QStringLiteral("OpenQuery"), {{"Sql", QStringLiteral("select * from Big")}});
        const wire::DataPacket packet = client.dataRequest(QStringLiteral("QueryProvider"));
        if (packet.rows.size() != kBigRows)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_Fetch100kRows)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fetch and decode only: the rows are already prepared on the server.
void BM_DataRequest100kRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    client.invoke(QStringLiteral("OpenQuery"), {{"Sql", QStringLiteral("select * from Big")}});
    for (auto _ : state) {
        const wire::DataPacket packet = client.dataRequest(QStringLiteral("QueryProvider"));
        if (packet.rows.size() != kBigRows)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_DataRequest100kRows)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
