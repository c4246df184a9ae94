// Saving vouchers from many connections at once, and a server killed while they save: every
// voucher is entirely there or not at all, and numbers stay unique without gaps.

#include "VoucherTestClient.h"

#include <QTest>
#include <QRandomGenerator>
#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Runs voucher saves from many client threads against a freshly started server, then checks the
// stored set through client SQL. Each thread opens its own connection with connectAs and saves
// balanced four-line vouchers built by fourLines. brokenVouchers is the check both tests run
// afterwards. The first test checks unique, gapless numbers per period once all saves finish. The
// second kills the server in mid-save, restarts it on the same port, and checks that no half
// voucher remains and that every save answered with 0 survived.
const QString kCash = QStringLiteral("0000100003");
const QString kIncome = QStringLiteral("0000300001");

// Returns a client logged in to the Demo set as the operator with an empty password, or nullptr if
// any of the four steps fails; the steps run in this order and stop at the first failure.
std::unique_ptr<VoucherTestClient> connectAs(const ServerProcess &server, const QString &operatorId)
{
    auto c = std::make_unique<VoucherTestClient>();
    if (!c->connectTo(server) || c->openProductSession() != 0 || c->openAccountSet(QStringLiteral("Demo")) != 0
        || c->checkPassword(operatorId, QString()) != 0)
        return nullptr;
    return c;
}

// The amount a depends on the seed, so different saves carry different sums: seed 123 gives 1 +
// 123 + 0.23 = 124.23. Debits a and 2a against credits a and 2a keep each voucher balanced at 3a.
QList<TestLine> fourLines(int seed)
{
    const double a = 1 + seed % 997 + 0.01 * (seed % 100);
    return {{kCash, a, 0}, {kCash, 2 * a, 0}, {kIncome, 0, a}, {kIncome, 0, 2 * a}};
}

// Rows that break "entirely there or not at all"; empty when the set is sound.
QStringList brokenVouchers(VoucherTestClient &c)
{
    // Draft = 2 marks a finished voucher in these queries; each query returns rows only for one
    // broken case, which adds one label, so the list names every kind of damage found.
    QStringList broken;
    const auto rows = [&](const QString &sql) { return c.queryRows(sql).rows.size(); };
    if (rows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE Draft = 2 AND BillID NOT IN (SELECT BillID FROM AAAAAHO)")))
        broken << QStringLiteral("finished head without lines");
    if (rows(QStringLiteral("SELECT BillSerial FROM AAAAAHO WHERE BillID NOT IN (SELECT BillID FROM AAAAAHR)")))
        broken << QStringLiteral("lines without head");
    if (rows(QStringLiteral("SELECT h.BillID FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID WHERE h.Draft = 2 "
                            "GROUP BY h.BillID HAVING sum(l.DEBITTOTAL * 100) <> sum(l.LENDTOTAL * 100)")))
        broken << QStringLiteral("unbalanced finished voucher");
    if (rows(QStringLiteral("SELECT Period, COUNTTYPE, VoucherNo FROM AAAAAHR WHERE Draft = 2 "
                            "GROUP BY Period, COUNTTYPE, VoucherNo HAVING count(*) > 1")))
        broken << QStringLiteral("number given twice");
    return broken;
}

TEST(VoucherConcurrency, ManyClientsWithBlankNumbersGetUniqueNumbersWithoutGaps)
{
    ServerProcess server;
    server.extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(server.start());
    constexpr int kClients = 50;
    // LEDRA_CONCURRENCY_VOUCHERS=200 runs the full proof by hand.
    const int kEach = qEnvironmentVariableIsSet("LEDRA_CONCURRENCY_VOUCHERS")
                          ? qEnvironmentVariableIntValue("LEDRA_CONCURRENCY_VOUCHERS") : 20;
    std::atomic<int> saved{0}, failed{0};
    std::vector<std::thread> threads;
    // Each of the 50 threads uses its own administrator connection; a thread that cannot connect
    // counts all its saves as failed, so the totals still show it.
    for (int t = 0; t < kClients; ++t)
        threads.emplace_back([&, t] {
            auto c = connectAs(server, QStringLiteral("00000"));
            if (!c) {
                failed += kEach;
                return;
            }
            for (int i = 0; i < kEach; ++i)
                (c->saveVoucher(dayIn(1 + (t + i) % 2), fourLines(t * kEach + i)).result == 0 ? saved : failed)++;
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(saved.load(), kClients * kEach);
    EXPECT_EQ(failed.load(), 0);

    auto c = connectAs(server, QStringLiteral("00000"));
    ASSERT_TRUE(c);
    EXPECT_EQ(brokenVouchers(*c), QStringList());
    // Per period the numbers run from 1 without a gap.
    const wire::DataPacket runs = c->queryRows(QStringLiteral(
        "SELECT Period, count(*) AS n, min(VoucherNo) AS lo, max(VoucherNo) AS hi FROM AAAAAHR WHERE Draft = 2 GROUP BY Period"));
    int total = 0;
    // With numbers unique per period, as brokenVouchers checks, a run whose lowest is 1 and
    // highest equals its count holds exactly 1 to n; 1000 saves split evenly give 1 to 500 in each
    // period.
    for (int r = 0; r < runs.rows.size(); ++r) {
        EXPECT_EQ(cell(runs, r, QStringLiteral("lo")).toInt(), 1);
        EXPECT_EQ(cell(runs, r, QStringLiteral("hi")).toInt(), cell(runs, r, QStringLiteral("n")).toInt());
        total += cell(runs, r, QStringLiteral("n")).toInt();
    }
    // The per-period counts add up to every save, so no finished voucher was stored beyond the
    // saves made.
    EXPECT_EQ(total, kClients * kEach);
}

TEST(VoucherAtomicity, KilledServerLeavesNoHalfVoucherAndLosesNoSavedOne)
{
    ServerProcess server;
    server.extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(server.start());
    const quint16 port = server.port();
    // told grows across all rounds, so vouchers from earlier rounds must also survive every later
    // kill.
    QSet<qint64> told;   // vouchers whose finish answered 0
    std::mutex toldLock;

    for (int round = 0; round < 12; ++round) {
        std::atomic<int> savedThisRound{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                try {
                    auto c = connectAs(server, QStringLiteral("00000"));
                    if (!c)
                        return;
                    c->setTimeout(60000);
                    // The loop has no exit: each thread saves until the killed server makes a call
                    // throw, and the catch below swallows that.
                    for (int i = 0;; ++i) {
                        const SaveResult r = c->saveVoucher(dayIn(1), fourLines(round * 1000 + t * 100 + i));
                        // Only a save answered with 0 is recorded; one in flight at the kill may
                        // or may not be stored and is covered only by the half-voucher check.
                        if (r.result == 0) {
                            std::lock_guard lock(toldLock);
                            told.insert(r.id);
                            ++savedThisRound;
                        }
                    }
                } catch (const std::exception &) {
                    // The server went away.
                }
            });
        // Killed at a random moment once the clients are saving (logging in takes a while):
        // after a random number of saves told.
        const int saves = 8 + QRandomGenerator::global()->bounded(40);
        // saves is 8 plus 0 to 39, so the kill comes after 8 to 47 confirmed saves this round; if
        // none are confirmed within 120 seconds the expectation fails but the round still goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return savedThisRound >= saves; }, 120000)) << "round " << round;
        server.kill();
        // Threads are joined only after the kill, because they stop only when their connection
        // fails.
        for (std::thread &t : threads)
            t.join();
        // Restarting on the same port is needed before the checks that follow.
        ASSERT_TRUE(server.start(port)) << "round " << round;

        auto c = connectAs(server, QStringLiteral("00000"));
        ASSERT_TRUE(c);
        EXPECT_EQ(brokenVouchers(*c), QStringList()) << "round " << round;
        const wire::DataPacket finished = c->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE Draft = 2"));
        QSet<qint64> stored;
        for (const QVariantList &row : finished.rows)
            stored.insert(row[0].toLongLong());
        for (qint64 id : told)
            EXPECT_TRUE(stored.contains(id)) << "voucher " << id << " was saved but is gone, round " << round;
    }
}

} // namespace
