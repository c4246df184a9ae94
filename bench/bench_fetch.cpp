// A 100,000-row, 10-column query as the user waits for it: OpenQuery, the fetch of every
// chunk and the client's TClientDataSet filled, the client in this process and the server
// in its own (build/release/bin/VornServerAll) as on an office's network, on loopback;
// beside it a plain C reader of the same rows straight from SQLite (step, read every
// column, keep the values), the floor any server can aim at. The query runs over a plain
// connection (tls:0) and over TLS (tls:1), as a client on another machine has it.
//
//   build/release/bench/bench_fetch

#include "BenchClient.h"
#include "BenchMain.h"
#include "ChildServer.h"
#include "PairedRounds.h"

#include "Frame.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;
const QString kQuery = QStringLiteral("select * from Rows");

// Stopped before the application goes.
std::unique_ptr<ChildServer> g_server;

ChildServer &server()
{
    if (!g_server)
        g_server = std::make_unique<ChildServer>(QStringLiteral("Fetch"), QStringLiteral("Rows"), kRows);
    return *g_server;
}

void BM_OpenQueryIntoClientDataSet(benchmark::State &state)
{
    TDataModule1 dm;
    QTemporaryDir trust;
    const QString fingerprint = state.range(0) ? server().fingerprint() : QString();
    if (!ConnectAsAdministrator(dm, server().port(), QStringLiteral("Fetch"), fingerprint,
                                trust.filePath(QStringLiteral("trust.dat")))
        || dm.ComConnect->Encrypted() != bool(state.range(0))) {
        state.SkipWithError("no server");
        return;
    }

    for (auto _ : state) {
        if (!OpenSqlIntoDataSet(kQuery, dm.QueryDataSet)) {
            state.SkipWithError("query failed");
            return;
        }
        if (dm.QueryDataSet->RecordCount() != kRows || dm.QueryDataSet->FieldCount() != 10)
            state.SkipWithError("wrong shape");
    }
    dm.QueryDataSet->Last();
    benchmark::DoNotOptimize(dm.QueryDataSet->FieldByName(QStringLiteral("Debit")).AsFloat());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenQueryIntoClientDataSet)->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One row as a C program keeps it: numbers as they are, texts copied.
struct CRow {
    long long id, period;
    double debit, credit, qty;
    char *code, *name, *dept, *memo, *billDate;
};

char *copyText(sqlite3_stmt *st, int column)
{
    const unsigned char *text = sqlite3_column_text(st, column);
    const int size = sqlite3_column_bytes(st, column);
    char *copy = static_cast<char *>(std::malloc(size_t(size) + 1));
    std::memcpy(copy, text, size_t(size));
    copy[size] = 0;
    return copy;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Reads every row into rows (kRows of them); false when the rows did not come.
bool ReadWithC(sqlite3 *db, CRow *rows)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select * from Rows", -1, &st, nullptr);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW && n < kRows) {
        CRow &r = rows[n++];
        r.id = sqlite3_column_int64(st, 0);
        r.code = copyText(st, 1);
        r.name = copyText(st, 2);
        r.debit = sqlite3_column_double(st, 3);
        r.credit = sqlite3_column_double(st, 4);
        r.qty = sqlite3_column_double(st, 5);
        r.dept = copyText(st, 6);
        r.memo = copyText(st, 7);
        r.period = sqlite3_column_int64(st, 8);
        r.billDate = copyText(st, 9);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows[n - 1].debit);
    for (int i = 0; i < n; ++i) {
        for (char *text : {rows[i].code, rows[i].name, rows[i].dept, rows[i].memo, rows[i].billDate})
            std::free(text);
    }
    return n == kRows;
}

// The account set opened read-only for the C reader, and its rows' memory.
struct CReader {
    sqlite3 *db = nullptr;
    CRow *rows = static_cast<CRow *>(std::calloc(kRows, sizeof(CRow)));
    CReader()
    {
        if (sqlite3_open_v2(server().accountSetPath(QStringLiteral("Fetch")).toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~CReader()
    {
        std::free(rows);
        sqlite3_close(db);
    }
    CReader(const CReader &) = delete;
    CReader &operator=(const CReader &) = delete;
};

void BM_PlainSqliteReader(benchmark::State &state)
{
    CReader c;
    if (!c.db) {
        state.SkipWithError("cannot open");
        return;
    }
    for (auto _ : state) {
        if (!ReadWithC(c.db, c.rows))
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteReader)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two above in turns on a plain connection, a pair a round: ours_ms, anchor_ms (the C
// reader) and their ratio, each min/med/max.
void BM_PairedWithCReader(benchmark::State &state)
{
    TDataModule1 dm;
    QTemporaryDir trust;
    CReader c;
    if (!c.db || !ConnectAsAdministrator(dm, server().port(), QStringLiteral("Fetch"), QString(),
                                         trust.filePath(QStringLiteral("trust.dat")))) {
        state.SkipWithError("no server");
        return;
    }
    PairedRounds rounds;
    // Where our side's time goes: the server's processor time and this thread's.
    double serverCpuMs = 0, clientCpuMs = 0;
    for (auto _ : state) {
        const double serverBefore = server().cpuSeconds(), clientBefore = ThreadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        if (!OpenSqlIntoDataSet(kQuery, dm.QueryDataSet) || dm.QueryDataSet->RecordCount() != kRows)
            state.SkipWithError("query failed");
        const double ours = double(clock.nsecsElapsed()) / 1e6;
        serverCpuMs += (server().cpuSeconds() - serverBefore) * 1e3;
        clientCpuMs += (ThreadCpuSeconds() - clientBefore) * 1e3;
        clock.restart();
        if (!ReadWithC(c.db, c.rows))
            state.SkipWithError("wrong row count");
        rounds.Add(ours, double(clock.nsecsElapsed()) / 1e6);
    }
    rounds.Report(state);
    state.counters["server_cpu_ms"] = benchmark::Counter(serverCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["client_cpu_ms"] = benchmark::Counter(clientCpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PairedWithCReader)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    // As the client's main does.
    return RunBenchmarks<QCoreApplication>(argc, argv, wire::keepHeapForLargePackets, [] { g_server.reset(); });
}
