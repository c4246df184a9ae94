// Backup and restore of an account set holding a posted year of 1,000,000 voucher lines,
// through the server's operations on loopback (the server runs in this process). With
// --backend postgresql the set is a database of a throw-away PostgreSQL cluster (its backup a
// SQLite image of its rows, as on SQLite, less the indexes of lookups; so the set holds the
// schema's tables alone); with both, each operation runs in turns on the two engines, a pair
// a round (PostgreSQL over SQLite). On PostgreSQL alone, each also runs in turns with
// PostgreSQL's own tools on the same set's database: `pg_dump -Fc` beside the backup, a new
// database and `pg_restore` of that dump beside the restore (ours over theirs).
//
//   build/release/bench/bench_backup [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "BenchMain.h"
#include "InProcessServer.h"
#include "PairedRounds.h"
#include "PostedYear.h"
#include "WireBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int kLines = 1000000;

// A server per backend, made at its first use; stopped before the application goes.
std::map<std::string, std::unique_ptr<InProcessServer>> g_servers;

InProcessServer &loopback(const BenchBackend &backend)
{
    std::unique_ptr<InProcessServer> &s = g_servers[backend.name];
    if (!s) {
        s = std::make_unique<InProcessServer>(QStringLiteral("Bench"), QString(), 0, backend.connection());
        server::Database set = s->storage().openAccountSet(QStringLiteral("Bench"));
        fillPostedYear(set, kLines, kLines / 200);
    }
    return *s;
}

// A client of one backend's server, with the server's folder for backups, and the names of
// the backups and restored sets it made.
class SetCopies
{
public:
    explicit SetCopies(const BenchBackend &backend)
    {
        LogInToBench(m_client, loopback(backend).port());
        // Backups and restores of the large set take longer than a call's usual timeout.
        m_client.setTimeout(-1);
        const wire::OperationCall folder = m_client.invoke(QStringLiteral("GetServerFolder"), {});
        m_folder = folder.value("Folder").toString();
    }

    // A new backup of the set; false when the server refused it.
    bool backup(const QString &name)
    {
        const wire::OperationCall answered = m_client.invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                                                  {"DBName", QStringLiteral("Bench")},
                                                                                                  {"FileName", name},
                                                                                                  {"Kind", QStringLiteral("Backup")}});
        return answered.value("Result").toInt() == 0;
    }
    // The backup restored as a new set each time (the extraction, checksum, integrity check
    // and swap); false when the server refused it.
    bool restore(const QString &backupName)
    {
        const wire::OperationCall answered = m_client.invoke(QStringLiteral("RestoreAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                                                   {"DBName", QStringLiteral("Copy%1").arg(m_restores++)},
                                                                                                   {"FilePath", m_folder + QStringLiteral("\\Backup\\") + backupName},
                                                                                                   {"Caption", QStringLiteral("副本")},
                                                                                                   {"Kind", QStringLiteral("Backup")}});
        return answered.value("Result").toInt() == 0;
    }
    QString nextBackupName() { return QStringLiteral("b%1").arg(m_backups++); }

private:
    wire::WireClient m_client;
    QString m_folder;
    int m_backups = 0, m_restores = 0;
};

void BM_Backup1MLines(benchmark::State &state, const BenchBackend &backend)
{
    SetCopies copies(backend);
    for (auto _ : state) {
        if (!copies.backup(copies.nextBackupName()))
            state.SkipWithError("backup refused");
    }
}

void BM_Restore1MLines(benchmark::State &state, const BenchBackend &backend)
{
    SetCopies copies(backend);
    if (!copies.backup(QStringLiteral("r")))
        state.SkipWithError("backup refused");
    for (auto _ : state) {
        if (!copies.restore(QStringLiteral("r")))
            state.SkipWithError("restore refused");
    }
}

// Milliseconds that step took; a refusal fails the benchmark.
double timed(benchmark::State &state, const std::function<bool()> &step)
{
    QElapsedTimer clock;
    clock.start();
    if (!step())
        state.SkipWithError("refused");
    return double(clock.nsecsElapsed()) / 1e6;
}

// Backups in turns, a pair a round: ours_ms (PostgreSQL), anchor_ms (SQLite) and their
// ratio, each min/med/max.
void BM_Backup1MLinesPaired(benchmark::State &state, const BenchBackend &sqlite, const BenchBackend &postgres)
{
    SetCopies onSqlite(sqlite), onPostgres(postgres);
    PairedRounds rounds;
    for (auto _ : state) {
        const double ours = timed(state, [&] { return onPostgres.backup(onPostgres.nextBackupName()); });
        rounds.Add(ours, timed(state, [&] { return onSqlite.backup(onSqlite.nextBackupName()); }));
    }
    rounds.Report(state);
}

// Restores in turns, as BM_Backup1MLinesPaired.
void BM_Restore1MLinesPaired(benchmark::State &state, const BenchBackend &sqlite, const BenchBackend &postgres)
{
    SetCopies onSqlite(sqlite), onPostgres(postgres);
    if (!onSqlite.backup(QStringLiteral("r")) || !onPostgres.backup(QStringLiteral("r")))
        state.SkipWithError("backup refused");
    PairedRounds rounds;
    for (auto _ : state) {
        const double ours = timed(state, [&] { return onPostgres.restore(QStringLiteral("r")); });
        rounds.Add(ours, timed(state, [&] { return onSqlite.restore(QStringLiteral("r")); }));
    }
    rounds.Report(state);
}

// One of PostgreSQL's programs on the cluster of the set; false when it failed.
bool pgProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The set's database dumped in PostgreSQL's custom format (compressed, as our backup is).
bool pgDump(const QString &database, const QString &file)
{
    return pgProgram(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), file, QStringLiteral("-d"),
                                                 PostgresCluster::shared()->connectionString(database)});
}

// Backups in turns with pg_dump of the same database: ours_ms, anchor_ms (pg_dump), ratio.
void BM_Backup1MLinesVsPgDump(benchmark::State &state, const BenchBackend &postgres)
{
    SetCopies copies(postgres);
    const QString database = loopback(postgres).storage().storage().location(QStringLiteral("Bench"));
    QTemporaryDir dumps;
    PairedRounds rounds;
    int n = 0;
    for (auto _ : state) {
        const double ours = timed(state, [&] { return copies.backup(copies.nextBackupName()); });
        rounds.Add(ours, timed(state, [&] { return pgDump(database, dumps.filePath(QStringLiteral("d%1").arg(n++))); }));
    }
    rounds.Report(state);
}

// Restores in turns with pg_restore of a dump of the same database into a database made
// for it: ours_ms, anchor_ms (making the database and pg_restore), ratio.
void BM_Restore1MLinesVsPgRestore(benchmark::State &state, const BenchBackend &postgres)
{
    SetCopies copies(postgres);
    const QString database = loopback(postgres).storage().storage().location(QStringLiteral("Bench"));
    QTemporaryDir dumps;
    const QString dump = dumps.filePath(QStringLiteral("d"));
    if (!copies.backup(QStringLiteral("r")) || !pgDump(database, dump))
        state.SkipWithError("backup refused");
    const QString maintenance = PostgresCluster::shared()->connectionString(QStringLiteral("postgres"));
    PairedRounds rounds;
    int n = 0;
    for (auto _ : state) {
        const double ours = timed(state, [&] { return copies.restore(QStringLiteral("r")); });
        const QString target = QStringLiteral("bench_pg_restore_%1").arg(n++);
        rounds.Add(ours, timed(state, [&] {
                       return pgProgram(QStringLiteral("createdb"), {QStringLiteral("--maintenance-db=") + maintenance,
                                                                     QStringLiteral("-T"), QStringLiteral("template0"),
                                                                     QStringLiteral("-E"), QStringLiteral("UTF8"), target})
                              && pgProgram(QStringLiteral("pg_restore"),
                                           {QStringLiteral("-d"), PostgresCluster::shared()->connectionString(target), dump});
                   }));
        server::dropPostgresDatabase(maintenance, target);
    }
    rounds.Report(state);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<BenchBackend> backends = takeBackends(argc, argv);
    if (backends.size() == 2) {
        benchmark::RegisterBenchmark("BM_Backup1MLinesPaired", BM_Backup1MLinesPaired, backends[0], backends[1])
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_Restore1MLinesPaired", BM_Restore1MLinesPaired, backends[0], backends[1])
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    } else {
        const BenchBackend &backend = backends[0];
        benchmark::RegisterBenchmark((std::string("BM_Backup1MLines/") + backend.name).c_str(), BM_Backup1MLines, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_Restore1MLines/") + backend.name).c_str(), BM_Restore1MLines, backend)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        if (backend.onPostgres) {
            // Five rounds: the ratios' spread on a shared machine.
            benchmark::RegisterBenchmark("BM_Backup1MLinesVsPgDump", BM_Backup1MLinesVsPgDump, backend)
                ->Unit(benchmark::kMillisecond)->Iterations(5);
            benchmark::RegisterBenchmark("BM_Restore1MLinesVsPgRestore", BM_Restore1MLinesVsPgRestore, backend)
                ->Unit(benchmark::kMillisecond)->Iterations(5);
        }
    }
    return RunBenchmarks<QCoreApplication>(argc, argv, nullptr, [] { g_servers.clear(); });
}
