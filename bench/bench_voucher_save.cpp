// Four-line vouchers saved per second through the wire, on one connection and on eight,
// against a real server on loopback (run in this process):
//  - one call after the other: head, four lines, finish, each waiting for its answer;
//  - pipelined: the six requests sent together, the lines and the finish naming the head by
//    0, then the six answers read;
// beside bench_voucher_save_floor (plain C on sqlite3, a process of its own) writing the same
// rows into an account set file of its own, and on PostgreSQL beside bench_pq_floor (plain C
// on libpq) writing them into a database of its own under the same write lock. Each round measures the three in turn, so the
// ratios are paired; the summary gives min/median/max over the rounds. At the end the
// server's set is checked against what was sent: every voucher there with its four lines,
// balanced, numbered uniquely, and the debit total to the cent.
//
// With --backend postgresql or both, the same saves go to a server on a throw-away PostgreSQL
// cluster too (beside the SQLite one with both), and on eight connections also through two
// servers on that cluster, four connections each (SQLite's files are served by one server).
//
//   build/release/bench/bench_voucher_save [rounds, default 5] [seconds per case, default 2]
//                                          [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "PostgresCluster.h"
#include "InProcessServer.h"
#include "KnownIds.h"
#include "WireBench.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the benchmark saved into one set: vouchers and the sum of their debit amounts in cents.
struct Saved {
    std::atomic<qint64> vouchers{0};
    std::atomic<qint64> debitCents{0};
};

class VoucherWriter {
public:
    VoucherWriter(quint16 port, Saved &saved) : m_saved(saved)
    {
        LogInToBench(m_client, port);
        // The window's line data set fetches its parameters once.
        m_line = m_client.getParams(QStringLiteral("DataSetProvider"), m_lineOwner);
    }

    void saveOneByOne(int seed)
    {
        const qint64 cents = centsOf(seed);
        wire::OperationCall head = headCall();
        const qint64 id = m_client.invoke(head).result.toLongLong();
        for (int i = 0; i < 4; ++i)
            m_client.execute(QStringLiteral("DataSetProvider"), m_lineOwner, lineParams(id, i, cents));
        const wire::OperationCall finish = m_client.invoke(QStringLiteral("FinishVoucher"), {{"BillID", id}});
        if (finish.result().toInt() != 0)
            throw std::runtime_error(finish.value("Message").toString().toStdString());
        counted(cents);
    }

    void savePipelined(int seed)
    {
        const qint64 cents = centsOf(seed);
        QList<wire::Request> batch{headCall().request()};
        for (int i = 0; i < 4; ++i) {
            wire::Request line;
            line.call = wire::Call::Execute;
            line.provider = QStringLiteral("DataSetProvider");
            line.ownerData = m_lineOwner;
            line.params = lineParams(0, i, cents);
            batch << line;
        }
        batch << wire::OperationCall::named(QStringLiteral("FinishVoucher"), {}).request();
        const QList<wire::Reply> replies = m_client.callAll(batch);
        for (qsizetype i = 1; i <= 4; ++i)
            if (replies[i].value().params.value(0).value.toInt() < 0)
                throw std::runtime_error("a line was refused");
        const wire::Answer &finished = replies.back().value();
        if (replies[0].value().result.toLongLong() <= 0 || finished.result.toInt() != 0)
            throw std::runtime_error(finished.refs.value(3).toString().toStdString());
        counted(cents);
    }

private:
    static qint64 centsOf(int seed) { return (1 + seed % 1000) * 100 + seed % 100; }

    static wire::OperationCall headCall()
    {
        const QString date = QDate(QDate::currentDate().year(), 1, 15).toString(Qt::ISODate);
        return wire::OperationCall::named(QStringLiteral("SaveVoucherHead"), {{"Date", date},
                                                                              {"KindCode", 1000},
                                                                              {"CountType", 1},
                                                                              {"OperatorID", knownid::kAdministrator}});
    }

    // Two debit lines on cash and two credit lines on income, each of the amount.
    QList<wire::Param> lineParams(qint64 id, int line, qint64 cents)
    {
        const double amount = double(cents) / 100.0;
        set(QStringLiteral("@BillID"), id);
        set(QStringLiteral("@AccountID"), line < 2 ? QStringLiteral("0000100003") : QStringLiteral("0000300001"));
        set(QStringLiteral("@debittotal"), line < 2 ? amount : 0.0);
        set(QStringLiteral("@lendtotal"), line < 2 ? 0.0 : amount);
        return m_line;
    }

    void set(const QString &name, const QVariant &value)
    {
        for (wire::Param &p : m_line)
            if (p.name == name)
                p.value = value;
    }

    void counted(qint64 cents)
    {
        ++m_saved.vouchers;
        m_saved.debitCents += 2 * cents;
    }

    Saved &m_saved;
    wire::WireClient m_client;
    const QVariant m_lineOwner = wire::procedureOwnerData(QStringLiteral("AAAABFN"));
    QList<wire::Param> m_line;
};

// What a case made: vouchers per second, and the process's CPU time (server and clients
// alike, as both run here) per voucher. Beside the wall time a voucher takes on its
// connection, it tells time spent working from time spent waiting.
struct SaveRate {
    double perSecond = 0;
    double cpuMsPerVoucher = 0;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Vouchers per second of `connections` writers spread over the servers' ports, each saving
// with `save` until the time is up.
SaveRate savesPerSecond(const std::vector<quint16> &ports, Saved &into, int connections, double seconds,
                        void (VoucherWriter::*save)(int))
{
    std::atomic<long> total = 0;
    // The writers log in first; the clock starts when the last one has.
    std::latch ready(connections), go(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            VoucherWriter writer(ports[size_t(t) % ports.size()], into);
            ready.count_down();
            go.wait();
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
            int seed = t * 1000000;
            long n = 0;
            for (; Clock::now() < end; ++n)
                (writer.*save)(seed++);
            total += n;
        });
    }
    ready.wait();
    const auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    go.count_down();
    for (std::thread &t : threads)
        t.join();
    const double cpu = processCpuSeconds() - cpuStart;
    const double saved = double(std::max<long>(total, 1));
    return {double(total) / std::chrono::duration<double>(Clock::now() - start).count(), cpu * 1000 / saved};
}

// A floor: a plain C program saving the same vouchers into an account set of its own, made
// as the server makes one: bench_voucher_save_floor on a SQLite file, or bench_pq_floor on a
// database of the cluster given its connection.
class Floor {
public:
    explicit Floor(const QString &postgres = {})
        : m_storage(m_dir.path(), postgres, QStringLiteral("ledrafloor"))
    {
        m_storage.prepare();
        m_storage.createAccountSet(QStringLiteral("Floor"), QStringLiteral("基准账套"));
        if (postgres.isEmpty()) {
            m_program = QStringLiteral("bench_voucher_save_floor");
            m_arguments = {m_storage.storage().location(QStringLiteral("Floor"))};
        } else {
            m_program = QStringLiteral("bench_pq_floor");
            m_arguments = {QStringLiteral("save"), PostgresCluster::shared()->connectionString(
                                                       m_storage.storage().location(QStringLiteral("Floor")))};
        }
    }

    double savesPerSecond(int threads, double seconds) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + u'/' + m_program,
                      m_arguments + QStringList{QString::number(threads), QString::number(seconds)});
        if (!process.waitForFinished(int(seconds * 1000) + 30000) || process.exitCode() != 0)
            throw std::runtime_error(m_program.toStdString() + " failed");
        // "saved <vouchers> in <seconds> s"
        const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
        if (words.size() != 5 || words[0] != "saved")
            throw std::runtime_error(m_program.toStdString() + " answered something else");
        return words[1].toDouble() / words[3].toDouble();
    }

private:
    QTemporaryDir m_dir;
    server::DataFolder m_storage;
    QString m_program;
    QStringList m_arguments;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSpread(const char *what, const std::vector<double> &values)
{
    std::printf("  %-34s min %8.3f  median %8.3f  max %8.3f\n", what, *std::min_element(values.begin(), values.end()),
                median(values), *std::max_element(values.begin(), values.end()));
}

// The set holds exactly what the clients were told was saved.
bool verifySavedVouchers(const char *backend, server::Database db, const Saved &saved)
{
    const StoredVouchers stored = ReadStoredVouchers(db);
    const auto &[vouchers, wrong, doubled, debitCents] = stored;
    const bool exact = vouchers == saved.vouchers && wrong == 0 && doubled == 0 && debitCents == saved.debitCents;
    std::printf("%s %s: %lld vouchers saved, %lld in the set, %lld unbalanced or incomplete, %lld numbers doubled, "
                "debit %lld cents of %lld sent\n",
                backend, exact ? "verified" : "MISMATCH", qlonglong(saved.vouchers), qlonglong(vouchers),
                qlonglong(wrong), qlonglong(doubled), qlonglong(debitCents), qlonglong(saved.debitCents));
    return exact;
}

// A set the writers save into, through one server or more.
struct Target {
    const char *name;
    std::vector<quint16> ports;
    Saved *saved;
    bool onPostgres;   // held against the libpq floor, else against the sqlite3 one
    std::vector<double> oneByOne, pipelined, toFloor, pipedCpuMs;
};

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    const std::vector<BenchBackend> backends = takeBackends(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rounds = args.size() > 0 ? std::max(1, args[0].toInt()) : 5;
    const double seconds = args.size() > 1 ? args[1].toDouble() : 2.0;

    Saved onSqliteSaved, onPostgresSaved;
    std::unique_ptr<InProcessServer> sqlite, postgres, postgresSecond;
    std::unique_ptr<Floor> libpqFloor;
    for (const BenchBackend &backend : backends) {
        if (!backend.onPostgres) {
            sqlite = std::make_unique<InProcessServer>(QStringLiteral("Bench"), QStringLiteral("Unused"), 1);
            continue;
        }
        const QString connection = backend.connection();
        postgres = std::make_unique<InProcessServer>(QStringLiteral("Bench"), QStringLiteral("Unused"), 1, connection);
        postgresSecond = std::make_unique<InProcessServer>(connection);
        libpqFloor = std::make_unique<Floor>(connection);
    }
    const Floor floor;

    std::printf("four-line vouchers per second; %d rounds of %.1f s per case\n", rounds, seconds);
    std::printf("%5s %11s %-24s | %12s %12s %12s | %11s\n", "round", "connections", "server", "one by one", "pipelined",
                "C floor", "piped/floor");
    for (const int connections : {1, 8}) {
        std::vector<Target> targets;
        if (sqlite)
            targets.push_back({"SQLite", {sqlite->port()}, &onSqliteSaved, false, {}, {}, {}, {}});
        if (postgres) {
            targets.push_back({"PostgreSQL", {postgres->port()}, &onPostgresSaved, true, {}, {}, {}, {}});
            if (connections > 1)
                targets.push_back({"PostgreSQL, two servers", {postgres->port(), postgresSecond->port()},
                                   &onPostgresSaved, true, {}, {}, {}, {}});
        }
        std::vector<double> floorRates, libpqRates, postgresToSqlite;
        for (int round = 1; round <= rounds; ++round) {
            floorRates.push_back(floor.savesPerSecond(connections, seconds));
            if (libpqFloor)
                libpqRates.push_back(libpqFloor->savesPerSecond(connections, seconds));
            for (Target &target : targets) {
                target.oneByOne.push_back(savesPerSecond(target.ports, *target.saved, connections, seconds,
                                                         &VoucherWriter::saveOneByOne)
                                              .perSecond);
                const SaveRate piped = savesPerSecond(target.ports, *target.saved, connections, seconds,
                                                      &VoucherWriter::savePipelined);
                target.pipelined.push_back(piped.perSecond);
                target.pipedCpuMs.push_back(piped.cpuMsPerVoucher);
                const double floorRate = target.onPostgres ? libpqRates.back() : floorRates.back();
                target.toFloor.push_back(piped.perSecond / floorRate);
                std::printf("%5d %11d %-24s | %12.0f %12.0f %12.0f | %11.3f\n", round, connections, target.name,
                            target.oneByOne.back(), target.pipelined.back(), floorRate, target.toFloor.back());
                std::fflush(stdout);
            }
            if (sqlite && postgres)
                postgresToSqlite.push_back(targets[1].pipelined.back() / targets[0].pipelined.back());
        }
        std::printf("%d connection(s):\n", connections);
        printSpread("C floor (sqlite3), vouchers/s", floorRates);
        if (!libpqRates.empty())
            printSpread("C floor (libpq), vouchers/s", libpqRates);
        for (const Target &target : targets) {
            std::printf(" %s\n", target.name);
            printSpread("one by one, vouchers/s", target.oneByOne);
            printSpread("pipelined, vouchers/s", target.pipelined);
            printSpread("pipelined / its C floor", target.toFloor);
            printSpread("pipelined, CPU ms per voucher", target.pipedCpuMs);
        }
        if (!postgresToSqlite.empty())
            printSpread("pipelined, PostgreSQL / SQLite", postgresToSqlite);
    }
    bool exact = true;
    if (sqlite)
        exact = verifySavedVouchers("SQLite", sqlite->storage().openAccountSet(QStringLiteral("Bench")), onSqliteSaved) && exact;
    if (postgres)
        exact = verifySavedVouchers("PostgreSQL", postgres->storage().openAccountSet(QStringLiteral("Bench")),
                                    onPostgresSaved) && exact;
    return exact ? 0 : 1;
}
