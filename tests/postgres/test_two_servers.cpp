// Two VornServerAll processes on different ports serving one cluster: vouchers saved through
// both at once keep one numbering per period and type, unique ids and whole rows, as when
// one server writes alone. What orders the writers must live in the database, not in a
// process.

#include "TwoServersTest.h"
#include "GroupRights.h"
#include "VoucherTestClient.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using server::Database;

namespace {

const QString kCash = QStringLiteral("0000100003");   // 1001 库存现金 of the standard chart
const QString kBank = QStringLiteral("0000100004");   // 1002 银行存款

// What a successful save reported, together with the period and line count that were sent, checked
// later against the stored head row.
struct Saved {
    qint64 id = 0;
    int period = 0;
    int lines = 0;
};

class TwoServersOneCluster : public TwoServersTest {
protected:
    std::unique_ptr<VoucherTestClient> loggedIn(const ServerProcess &server, const QString &set)
    {
        auto c = std::make_unique<VoucherTestClient>();
        // A client that cannot connect or log in comes back as null, and the caller counts that
        // client's vouchers as refused, so no thread uses a failed client.
        if (!c->connectTo(server) || !c->logIn(set))
            return nullptr;
        return c;
    }
};

// A voucher of `cents` on cash against bank split over `lines` lines (at least two).
QList<TestLine> voucherLines(qint64 cents, int lines)
{
    QList<TestLine> out;
    qint64 left = cents;
    // Each debit line before the last takes half of what is left, and the last takes the rest, so
    // the debits add up to `cents` exactly; for 1001 cents over 4 lines the debits are 500, 250
    // and 251 cents.
    for (int i = 0; i < lines - 1; ++i) {
        const qint64 part = i == lines - 2 ? left : left / 2;
        out.append({kCash, double(part) / 100, 0});
        left -= part;
    }
    // A single bank line carries the whole sum on the other side, so each voucher balances.
    out.append({kBank, 0, double(cents) / 100});
    return out;
}

TEST_F(TwoServersOneCluster, ConcurrentWritersThroughBothKeepNumbersIdsAndSums)
{
    const QString set = QStringLiteral("twowriters");
    ASSERT_TRUE(startBoth(set));
    // Six clients of twelve vouchers each give the 72 saves that the checks below expect.
    constexpr int kClientsPerServer = 3;
    constexpr int kEach = 12;
    std::mutex savedLock;
    QList<Saved> saved;
    QHash<int, qint64> cashCents, bankCents;   // by period
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kClientsPerServer; ++t)
        threads.emplace_back([&, t] {
            // Even threads use the first server and odd threads the second, three clients each.
            auto c = loggedIn(t % 2 ? m_second : m_first, set);
            if (!c) {
                refused += kEach;
                return;
            }
            for (int i = 0; i < kEach; ++i) {
                // Periods alternate, so each of periods 1 and 2 gets six vouchers from each
                // client, 36 in all.
                const int period = 1 + i % 2;
                // Amounts are fixed by t and i and run from 1 to 9999999 cents; for t = 1 and i =
                // 0 this is 7919 + 1 = 7920.
                const qint64 cents = 1 + (t * 7919 + i * 104729) % 9999999;
                // Line counts cycle through 2, 3 and 4, so the per-voucher line check below covers
                // several shapes.
                const int lines = 2 + (t + i) % 3;
                const SaveResult r = c->saveVoucher(dayIn(period), voucherLines(cents, lines));
                if (r.result != 0) {
                    ++refused;
                    continue;
                }
                // One lock guards the list and both hashes, because QList and QHash are not
                // written safely from several threads.
                std::lock_guard lock(savedLock);
                saved.append({r.id, period, lines});
                cashCents[period] += cents;
                // Both hashes take the same value but are compared separately, cash against the
                // debits and bank against the credits.
                bankCents[period] += cents;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(refused.load(), 0);
    ASSERT_EQ(saved.size(), 2 * kClientsPerServer * kEach);

    const Database db = openDatabase(set);
    // Each voucher told saved is there once, finished, in its period, with all its lines.
    QSet<qint64> ids;
    for (const Saved &s : saved) {
        EXPECT_FALSE(ids.contains(s.id)) << "id " << s.id << " given twice";
        ids.insert(s.id);
        const wire::DataPacket head = db.query(
            QStringLiteral("SELECT Period, (SELECT count(*) FROM AAAAAHO l WHERE l.BillID = h.BillID) FROM AAAAAHR h "
                           "WHERE BillID = ? AND Draft = 2"),
            {s.id});
        // Exactly one head row with that id and Draft = 2; the subquery counts that voucher's
        // lines in AAAAAHO by BillID.
        ASSERT_EQ(head.rows.size(), 1) << "voucher " << s.id;
        EXPECT_EQ(head.rows[0][0].toInt(), s.period) << "voucher " << s.id;
        EXPECT_EQ(head.rows[0][1].toInt(), s.lines) << "voucher " << s.id;
    }
    const auto count = [&](const QString &sql) { return db.query(sql).rows.value(0).value(0).toLongLong(); };
    // The set is new for this test, so its head count must equal the number of saves told as
    // successful.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR")), saved.size()) << "nothing else was written";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID NOT IN (SELECT BillID FROM AAAAAHR)")), 0)
        << "lines without head";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT BillID FROM AAAAAHR GROUP BY BillID "
                                   "HAVING count(*) > 1) d")),
              0);

    // Per period and type the numbers run from 1 without a gap.
    const wire::DataPacket runs = db.query(QStringLiteral(
        "SELECT Period, COUNTTYPE, count(*), count(DISTINCT VoucherNo), min(VoucherNo), max(VoucherNo) FROM AAAAAHR "
        "GROUP BY Period, COUNTTYPE ORDER BY Period"));
    // Two groups means each period used a single COUNTTYPE.
    ASSERT_EQ(runs.rows.size(), 2);
    for (const QVariantList &r : runs.rows) {
        const qint64 n = r[2].toLongLong();
        // Distinct numbers equal to the row count, with minimum 1 and maximum n, leave only 1..n;
        // with n = 36 every number from 1 to 36 is used once.
        EXPECT_EQ(r[3].toLongLong(), n) << "period " << r[0].toInt() << ": a number given twice";
        EXPECT_EQ(r[4].toLongLong(), 1) << "period " << r[0].toInt();
        EXPECT_EQ(r[5].toLongLong(), n) << "period " << r[0].toInt() << ": a gap";
    }

    // The lines of each period add up, to the cent, to what was sent, and each voucher balances.
    const wire::DataPacket sums = db.query(QStringLiteral(
        "SELECT Period, AccountID, CAST(sum(DEBITTOTAL) * 100 AS bigint), CAST(sum(LENDTOTAL) * 100 AS bigint) "
        "FROM AAAAAHO GROUP BY Period, AccountID"));
    QHash<QString, std::pair<qint64, qint64>> found;
    for (const QVariantList &r : sums.rows)
        found.insert(QStringLiteral("%1/%2").arg(r[0].toInt()).arg(r[1].toString()), {r[2].toLongLong(), r[3].toLongLong()});
    // Two periods times two accounts.
    EXPECT_EQ(found.size(), 4);
    for (int period : {1, 2}) {
        const auto cash = found.value(QStringLiteral("%1/%2").arg(period).arg(kCash));
        const auto bank = found.value(QStringLiteral("%1/%2").arg(period).arg(kBank));
        // Cash holds only debits and bank holds only credits, each equal to what the threads sent
        // in that period.
        EXPECT_EQ(cash, std::make_pair(cashCents.value(period), qint64(0))) << "period " << period;
        EXPECT_EQ(bank, std::make_pair(qint64(0), bankCents.value(period))) << "period " << period;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT BillID FROM AAAAAHO GROUP BY BillID "
                                   "HAVING sum(DEBITTOTAL) <> sum(LENDTOTAL)) u")),
              0);
}

TEST_F(TwoServersOneCluster, OneNumberAskedThroughBothAtOnceIsGivenOnce)
{
    const QString set = QStringLiteral("samenumber");
    ASSERT_TRUE(startBoth(set));
    auto first = loggedIn(m_first, set);
    auto second = loggedIn(m_second, set);
    ASSERT_TRUE(first && second);
    // Eight rounds; in each round both clients ask for the same number in period 3.
    for (qint64 number = 1; number <= 8; ++number) {
        std::atomic<int> ready{0};
        // Starting at 1, a value that neither expectation accepts, means a thread that never
        // stores a result makes the round fail.
        int results[2] = {1, 1};
        std::vector<std::thread> threads;
        VoucherTestClient *clients[2] = {first.get(), second.get()};
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&, i] {
                // Both threads wait until the other has started, so the two saves go out as close
                // together as possible.
                ++ready;
                while (ready < 2)
                    std::this_thread::yield();
                results[i] = clients[i]->saveVoucher(dayIn(3), voucherLines(100 * number, 2), 1, number).result;
            });
        for (std::thread &t : threads)
            t.join();
        // Exactly one save succeeds and the other gets -106, whichever server it went through.
        EXPECT_EQ(std::min(results[0], results[1]), -106) << "number " << number;
        EXPECT_EQ(std::max(results[0], results[1]), 0) << "number " << number;
    }
    const Database db = openDatabase(set);
    const QVariantList stored =
        db.query(QStringLiteral("SELECT count(*), count(DISTINCT VoucherNo) FROM AAAAAHR WHERE Period = 3")).rows[0];
    // Eight stored vouchers with eight distinct numbers: one per round.
    EXPECT_EQ(stored[0].toLongLong(), 8);
    EXPECT_EQ(stored[1].toLongLong(), 8);
}

// A voucher's cash-flow lock lives in the set: taken through one server, the other server's
// sessions see it: another operator is refused it and cannot split the voucher, and its
// holder takes it off through either, also after the first server is gone.
TEST_F(TwoServersOneCluster, ACashFlowLockTakenThroughOneServerHoldsOnTheOther)
{
    const QString set = QStringLiteral("cashflowlock");
    ASSERT_TRUE(startBoth(set));
    // Adds operator 00001, who takes the part of the other operator below.
    openDatabase(set).execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, IndexID, CodeName, LongName, NodeIndex) "
                                             "VALUES ('00001', '00000', 1, '001', '张伟', 2)"));
    ASSERT_GT(addOperatorInOwnGroup(m_first, set, QStringLiteral("00001"), kWideRights), 0);
    auto first = loggedIn(m_first, set);
    auto second = loggedIn(m_second, set);
    // Logs in step by step as operator 00001 with an empty password through the second server.
    auto other = std::make_unique<VoucherTestClient>();
    ASSERT_TRUE(first && second && other->connectTo(m_second));
    ASSERT_EQ(other->openProductSession(), 0);
    ASSERT_EQ(other->openAccountSet(set), 0);
    ASSERT_EQ(other->checkPassword(QStringLiteral("00001"), QString()), 0);
    const SaveResult saved = first->saveVoucher(dayIn(1), voucherLines(10000, 2));
    ASSERT_EQ(saved.result, 0);
    // Every call sends OperatorID 00000 and returns the Result the operation reports; 1 asks to
    // take the lock and 0 asks to release it.
    const auto lock = [&](VoucherTestClient &c, int state) {
        const wire::OperationCall locked = c.invoke(
            QStringLiteral("LockCashFlowVoucher"), {{"BillID", saved.id},
                                                                                                         {"OperatorID", QStringLiteral("00000")},
                                                                                                         {"Lock", state}});
        EXPECT_TRUE(locked.answer().ok());
        return locked.value("Result").toInt();
    };
    EXPECT_EQ(lock(*first, 1), 1);
    EXPECT_EQ(lock(*second, 1), -102) << "the second server sees the lock";
    EXPECT_EQ(lock(*other, 1), -101) << "another operator through the second server";
    EXPECT_EQ(lock(*other, 0), -100);
    // A split through the second server can begin, but finishing it is refused while the lock is
    // held.
    const wire::OperationCall begin = second->invoke(QStringLiteral("CashFlowAssignmentRows"), {{"Mode", -2},
                                                                                                {"Date", dayIn(1)},
                                                                                                {"BillID", saved.id},
                                                                                                {"Inflow", 0},
                                                                                                {"Outflow", 0}});
    ASSERT_EQ(begin.value("Result").toInt(), 0);
    EXPECT_EQ(second->invoke(QStringLiteral("FinishCashFlowAssignment"), {{"BillID", saved.id}}).result().toInt(), -100);
    // The first client and then its server go away, so the lock has to outlive both the session
    // and the process that took it.
    first.reset();
    m_first.stop();
    EXPECT_EQ(lock(*second, 1), -102) << "with the first server gone";
    EXPECT_EQ(lock(*second, 0), 0);
    // After the release no row remains in CashFlowLock, the set's table that the lock lives in.
    EXPECT_EQ(openDatabase(set).query(QStringLiteral("SELECT count(*) FROM CashFlowLock")).rows[0][0].toInt(), 0);
}

} // namespace
