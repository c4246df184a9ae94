// Backup and restore of an account set holding a ledger-like table of 1,000,000 rows, through
// the server's operations on loopback (the server runs in this process).
//
//   build/release/bench/bench_backup

#include "BenchMain.h"
#include "InProcessServer.h"
#include "WireBench.h"

#include <QCoreApplication>

namespace {

constexpr int kRows = 1000000;

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Big"), kRows);
    return server;
}

// Backups and restores of the large set take longer than a call's usual timeout.
void logIn(wire::WireClient &client)
{
    LogInToBench(client, loopback().port());
    client.setTimeout(-1);
}

int backup(wire::WireClient &client, const QString &name)
{
    QVariantList args{QStringLiteral("CW"), QStringLiteral("Bench"), name, QStringLiteral("Backup"), 0};
    client.invoke(QStringLiteral("BackupAccountSet"), args, {4});
    return args[4].toInt();
}

void BM_Backup1MRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    int n = 0;
    for (auto _ : state) {
        if (backup(client, QStringLiteral("b%1").arg(n++)) != 0)
            state.SkipWithError("backup refused");
    }
}
BENCHMARK(BM_Backup1MRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// As a new set each time (the extraction, checksum, integrity check and swap).
void BM_Restore1MRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    if (backup(client, QStringLiteral("r")) != 0)
        state.SkipWithError("backup refused");
    QVariantList folder{0, QVariant()};
    client.invoke(QStringLiteral("GetServerFolder"), folder, {1});
    const QString path = folder[1].toString() + QStringLiteral("\\Backup\\r");
    int n = 0;
    for (auto _ : state) {
        QVariantList args{QStringLiteral("CW"), QStringLiteral("Copy%1").arg(n++), path, QStringLiteral("副本"),
                          QStringLiteral("Backup"), 0};
        client.invoke(QStringLiteral("RestoreAccountSet"), args, {5});
        if (args[5].toInt() != 0)
            state.SkipWithError("restore refused");
    }
}
BENCHMARK(BM_Restore1MRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
