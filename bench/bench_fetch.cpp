// A 100,000-row, 10-column query as the user waits for it: OpenQuery, the fetch of every
// chunk and the client's TClientDataSet filled, the client in this process and the server
// in its own (build/release/bin/VornServerAll) as on an office's network, on loopback;
// beside it a plain C reader of the same rows straight from SQLite (step, read every
// column, keep the values), the floor any server can aim at. The query runs over a plain
// connection (tls:0) and over TLS (tls:1), as a client on another machine has it.
// With --backend postgresql the same rows come from a server on a throw-away PostgreSQL
// cluster, and in turns with bench_pq_floor (libpq alone reading the same rows); with both,
// from each, and in turns from the two (PostgreSQL over SQLite).
//
//   build/release/bench/bench_fetch [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "BenchClient.h"
#include "BenchMain.h"
#include "ChildServer.h"
#include "PairedRounds.h"

#include "Frame.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;
const QString kQuery = QStringLiteral("select * from Rows");

// A server per backend, made at its first use; stopped before the application goes.
std::map<std::string, std::unique_ptr<ChildServer>> g_servers;

ChildServer &server(const BenchBackend &backend = {"sqlite", false})
{
    std::unique_ptr<ChildServer> &s = g_servers[backend.name];
    if (!s)
        s = std::make_unique<ChildServer>(QStringLiteral("Fetch"), QStringLiteral("Rows"), kRows, backend.connection());
    return *s;
}

bool connect(TDataModule1 &dm, const QTemporaryDir &trust, ChildServer &on, bool tls = false)
{
    return ConnectAsAdministrator(dm, on.port(), QStringLiteral("Fetch"), tls ? on.fingerprint() : QString(),
                                  trust.filePath(QStringLiteral("trust.dat")))
        && dm.ComConnect->Encrypted() == tls;
}

void BM_OpenQueryIntoClientDataSet(benchmark::State &state, const BenchBackend &backend)
{
    TDataModule1 dm;
    QTemporaryDir trust;
    if (!connect(dm, trust, server(backend), state.range(0) != 0)) {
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

// The two above in turns on a plain connection, a pair a round: ours_ms, anchor_ms (the C
// reader) and their ratio, each min/med/max.
void BM_PairedWithCReader(benchmark::State &state)
{
    TDataModule1 dm;
    QTemporaryDir trust;
    CReader c;
    if (!c.db || !connect(dm, trust, server())) {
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

// The whole query from the PostgreSQL server and from the SQLite one in turns, a pair a
// round: ours_ms (PostgreSQL), anchor_ms (SQLite) and their ratio, each min/med/max, and
// each server's processor time.
void BM_PairedPostgresWithSqlite(benchmark::State &state, const BenchBackend &sqlite, const BenchBackend &postgres)
{
    TDataModule1 onSqlite, onPostgres;
    QTemporaryDir trust;
    ChildServer &sqliteServer = server(sqlite), &postgresServer = server(postgres);
    if (!connect(onSqlite, trust, sqliteServer) || !connect(onPostgres, trust, postgresServer)) {
        state.SkipWithError("no server");
        return;
    }
    PairedRounds rounds;
    double sqliteCpuMs = 0, postgresCpuMs = 0;
    const auto fetch = [&state](TDataModule1 &dm, ChildServer &from, double &cpuMs) {
        MakeCurrent(dm);
        const double before = from.cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        if (!OpenSqlIntoDataSet(kQuery, dm.QueryDataSet) || dm.QueryDataSet->RecordCount() != kRows)
            state.SkipWithError("query failed");
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        cpuMs += (from.cpuSeconds() - before) * 1e3;
        return ms;
    };
    for (auto _ : state) {
        const double ours = fetch(onPostgres, postgresServer, postgresCpuMs);
        rounds.Add(ours, fetch(onSqlite, sqliteServer, sqliteCpuMs));
    }
    rounds.Report(state);
    state.counters["postgres_server_cpu_ms"] = benchmark::Counter(postgresCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["sqlite_server_cpu_ms"] = benchmark::Counter(sqliteCpuMs, benchmark::Counter::kAvgIterations);
}

// The libpq floor: bench_pq_floor reading the same rows from the set's database, its own
// time in ms (the connection made before its clock starts).
double ReadWithLibpq(const BenchBackend &postgres)
{
    const QString conninfo = PostgresCluster::shared()->connectionString(
        server(postgres).storage().storage().location(QStringLiteral("Fetch")));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_pq_floor"),
                  {QStringLiteral("fetch"), conninfo, kQuery});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    // "rows <n> in <seconds> s"
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 5 || words[0] != "rows" || words[1].toInt() != kRows)
        return -1;
    return words[3].toDouble() * 1e3;
}

// The whole query from the PostgreSQL server into the client's data set, and the libpq
// reader of the same rows, in turns, a pair a round: ours_ms, anchor_ms and their ratio.
void BM_PairedPostgresWithLibpq(benchmark::State &state, const BenchBackend &postgres)
{
    TDataModule1 dm;
    QTemporaryDir trust;
    ChildServer &on = server(postgres);
    if (!connect(dm, trust, on)) {
        state.SkipWithError("no server");
        return;
    }
    PairedRounds rounds;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!OpenSqlIntoDataSet(kQuery, dm.QueryDataSet) || dm.QueryDataSet->RecordCount() != kRows)
            state.SkipWithError("query failed");
        const double ours = double(clock.nsecsElapsed()) / 1e6;
        const double floor = ReadWithLibpq(postgres);
        if (floor < 0)
            state.SkipWithError("bench_pq_floor failed");
        rounds.Add(ours, floor);
    }
    rounds.Report(state);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<BenchBackend> backends = takeBackends(argc, argv);
    for (const BenchBackend &backend : backends)
        benchmark::RegisterBenchmark((std::string("BM_OpenQueryIntoClientDataSet/") + backend.name).c_str(),
                                     BM_OpenQueryIntoClientDataSet, backend)
            ->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    // The C reader reads the SQLite file.
    if (!backends[0].onPostgres) {
        benchmark::RegisterBenchmark("BM_PlainSqliteReader", BM_PlainSqliteReader)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PairedWithCReader", BM_PairedWithCReader)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(9);
    }
    if (backends.back().onPostgres)
        benchmark::RegisterBenchmark("BM_PairedPostgresWithLibpq", BM_PairedPostgresWithLibpq, backends.back())
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(7);
    if (backends.size() == 2)
        benchmark::RegisterBenchmark("BM_PairedPostgresWithSqlite", BM_PairedPostgresWithSqlite, backends[0], backends[1])
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    // As the client's main does.
    return RunBenchmarks<QCoreApplication>(argc, argv, wire::keepHeapForLargePackets, [] { g_servers.clear(); });
}
