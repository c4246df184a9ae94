// Two servers of one cluster keep the rules that span sessions as one server does: failed
// logins through either count on both, a set that a session of one holds is not restored or
// deleted through the other (and is free again once that session or its server ends), a
// resume ticket is used once whichever server it is presented to, and a password change
// through one ends the operator's other sessions on both.

#include "AdminCalls.h"
#include "ResultCodes.h"
#include "ServerHooks.h"
#include "TwoServersTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace admin_calls;

namespace {

const QString kAdminPassword = QStringLiteral("s3cret-两台");

class TwoServerRules : public TwoServersTest {
protected:
    // A client of the server with the set open, before any password check.
    static std::unique_ptr<ServerTestClient> atLogin(const ServerProcess &server, const QString &set)
    {
        auto c = std::make_unique<ServerTestClient>();
        EXPECT_TRUE(c->connectTo(server));
        EXPECT_EQ(c->openProductSession(), 0);
        EXPECT_EQ(c->openAccountSet(set), 0);
        return c;
    }
    // How often the server wrote the text into its log.
    static int logged(const ServerProcess &server, const char *text)
    {
        QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return int(log.readAll().count(text));
    }
    void advanceBothClocks(qint64 ms)
    {
        m_first.advanceClock(ms);
        m_second.advanceClock(ms);
    }
    // DeleteAccountSet through the client: true when it was refused because the set is in use.
    static bool deleteRefusedInUse(ServerTestClient &c, const QString &set)
    {
        const qint64 id = openDatabase(QStringLiteral("Master"))
                              .query(QStringLiteral("SELECT ID FROM FerroDataBaseCW WHERE DBName = ?"), {set})
                              .rows.value(0)
                              .value(0, -1)
                              .toLongLong();
        try {
            return deleteSet(c, QStringLiteral("sa"), kAdminPassword, id) == resultcode::kAccountSetInUse;
        } catch (const wire::ServerError &) {
            return false;   // refused for another reason
        }
    }
    // RestoreAccountSet over the open set through a logged-in client: true when it was refused
    // because others work in the set.
    static bool restoreRefusedInUse(ServerTestClient &c, const QString &set, const QString &backup)
    {
        try {
            return restore(c, set, folderText(c, QStringLiteral("Backup")) + u'\\' + backup, QStringLiteral("恢复"))
                   == resultcode::kSetInUse;
        } catch (const wire::ServerError &) {
            return false;
        }
    }
    // Both servers with the set, a session working in it on the first and the server
    // administrator's connection to the second.
    void startWithTheSetInUseOnTheFirst(const QString &set)
    {
        ASSERT_TRUE(m_first.setAdminPassword(kAdminPassword));
        ASSERT_TRUE(startBoth(set));
        ASSERT_TRUE(m_working.connectTo(m_first));
        ASSERT_TRUE(m_working.logIn(set));
        ASSERT_TRUE(m_admin.connectTo(m_second));
        ASSERT_EQ(m_admin.openProductSession(), 0);
    }
    // The counts live in the cluster the tests of this process share: a right password ends
    // each test, which clears the operator's and the address's failures.
    void logInRightAfterTheLock(const QString &set)
    {
        advanceBothClocks(60000);
        EXPECT_EQ(atLogin(m_second, set)->checkPassword(QStringLiteral("00000"), QString()), 0);
    }

    ServerTestClient m_working;
    ServerTestClient m_admin;
};

TEST_F(TwoServerRules, FailuresThroughOneServerLockTheOperatorOnTheOther)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    const QString set = QStringLiteral("throttled");
    ASSERT_TRUE(startBoth(set));
    auto first = atLogin(m_first, set);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first->checkPassword(QStringLiteral("00000"), QStringLiteral("guess")), -1);
    EXPECT_EQ(logged(m_first, "wrong password for operator"), 3);

    // The right password through the other server is refused without a check while the lock lasts.
    auto second = atLogin(m_second, set);
    EXPECT_EQ(second->checkPassword(QStringLiteral("00000"), QString()), -1);
    EXPECT_EQ(logged(m_second, "password check refused while throttled"), 1);
    advanceBothClocks(1000);
    EXPECT_EQ(second->checkPassword(QStringLiteral("00000"), QString()), 0);

    // The right password reset the counts for both: three free failures again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second->checkPassword(QStringLiteral("00000"), QStringLiteral("guess")), -1);
    EXPECT_EQ(first->checkPassword(QStringLiteral("00000"), QString()), -1);
    EXPECT_EQ(logged(m_second, "wrong password for operator"), 3);
    logInRightAfterTheLock(set);
}

TEST_F(TwoServerRules, ParallelGuessesThroughBothGetOnlyTheFreeFailures)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    const QString set = QStringLiteral("guessed");
    ASSERT_TRUE(startBoth(set));
    std::vector<std::unique_ptr<ServerTestClient>> clients;
    for (int i = 0; i < 16; ++i)
        clients.push_back(atLogin(i % 2 ? m_second : m_first, set));
    std::atomic<int> ready = 0;
    std::atomic<int> accepted = 0;
    std::vector<std::thread> threads;
    for (const auto &client : clients)
        threads.emplace_back([&, c = client.get()] {
            ++ready;
            while (ready < int(clients.size()))
                std::this_thread::yield();
            if (c->checkPassword(QStringLiteral("00000"), QStringLiteral("guess")) == 0)
                ++accepted;
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(accepted.load(), 0);
    // Three free guesses between both servers (each check is logged); the others were refused
    // without a check, their lines, before a login, held to the log's budget per address.
    EXPECT_EQ(logged(m_first, "wrong password for operator") + logged(m_second, "wrong password for operator"), 3);
    const int throttled = logged(m_first, "password check refused while throttled")
                          + logged(m_second, "password check refused while throttled");
    EXPECT_GE(throttled, 1);
    EXPECT_LE(throttled, 13);
    logInRightAfterTheLock(set);
}

TEST_F(TwoServerRules, ASetInUseOnOneServerIsNotRestoredOrDeletedThroughTheOther)
{
    const QString set = QStringLiteral("heldset");
    ASSERT_NO_FATAL_FAILURE(startWithTheSetInUseOnTheFirst(set));
    // Any file will do: the restore looks for others in the set before it reads it.
    const QString backup = QStringLiteral("earlier");
    ASSERT_TRUE(QDir().mkpath(m_second.dataFolder() + QStringLiteral("/Backup")));
    QFile file(m_second.dataFolder() + QStringLiteral("/Backup/") + backup + QStringLiteral(".bak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a backup") > 0);
    file.close();

    EXPECT_TRUE(deleteRefusedInUse(m_admin, set));
    ServerTestClient restorer;
    ASSERT_TRUE(restorer.connectTo(m_second));
    ASSERT_TRUE(restorer.logIn(set));
    EXPECT_TRUE(restoreRefusedInUse(restorer, set, backup));

    // Once the session on the first server leaves the set, neither is refused for its use.
    ASSERT_EQ(m_working.openAccountSet(QStringLiteral("Master")), 0);
    EXPECT_FALSE(restoreRefusedInUse(restorer, set, backup));
    ASSERT_TRUE(restorer.logIn(set));
    EXPECT_TRUE(deleteRefusedInUse(m_admin, set));   // the restorer works in it
    ASSERT_EQ(restorer.openAccountSet(QStringLiteral("Master")), 0);
    EXPECT_FALSE(deleteRefusedInUse(m_admin, set));
}

TEST_F(TwoServerRules, AServerThatDiesLeavesItsSetsFree)
{
    const QString set = QStringLiteral("crashset");
    ASSERT_NO_FATAL_FAILURE(startWithTheSetInUseOnTheFirst(set));
    ASSERT_TRUE(deleteRefusedInUse(m_admin, set));

    m_first.kill();
    // The cluster drops the dead server's connection, and its locks with it, as it notices.
    QDeadlineTimer deadline(10000);
    bool refused = true;
    while (refused && !deadline.hasExpired())
        refused = deleteRefusedInUse(m_admin, set);
    EXPECT_FALSE(refused);
}

TEST_F(TwoServerRules, AServerThatLosesItsRegistryConnectionTakesItsSetsAgain)
{
    const QString set = QStringLiteral("keptset");
    ASSERT_TRUE(m_first.createAccountSet(QStringLiteral("otherset"), QStringLiteral("另一个账套")));
    ASSERT_NO_FATAL_FAILURE(startWithTheSetInUseOnTheFirst(set));
    const server::Database master = openDatabase(QStringLiteral("Master"));
    const QString sharedLocks = QStringLiteral(
        "FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
        "WHERE l.locktype = 'advisory' AND l.mode = 'ShareLock' AND l.granted AND d.datname = 'ledra_master'");
    const auto heldUntil = [&](qint64 count) {
        qint64 held = -1;
        for (QDeadlineTimer deadline(10000); held != count && !deadline.hasExpired();)
            held = master.query(QStringLiteral("SELECT count(*) ") + sharedLocks).rows.value(0).value(0).toLongLong();
        return held == count;
    };
    // The connections of servers that earlier tests stopped are gone once the cluster notices.
    ASSERT_TRUE(heldUntil(1));
    master.query(QStringLiteral("SELECT pg_terminate_backend(l.pid) ") + sharedLocks);
    ASSERT_TRUE(heldUntil(0));

    // The next set opened there finds the connection lost, and its new one holds both sets.
    ServerTestClient other;
    ASSERT_TRUE(other.connectTo(m_first));
    ASSERT_TRUE(other.logIn(QStringLiteral("otherset")));
    EXPECT_TRUE(heldUntil(2));
    EXPECT_TRUE(deleteRefusedInUse(m_admin, set));
}

TEST_F(TwoServerRules, AResumeTicketFromOneServerIsUsedOnceOnEither)
{
    const QString set = QStringLiteral("resumed");
    ASSERT_TRUE(startBoth(set));
    ServerTestClient dropped;
    ASSERT_TRUE(dropped.connectTo(m_first));
    ASSERT_TRUE(dropped.logIn(set));
    const QString ticket = dropped.resumeTicket;
    ASSERT_FALSE(ticket.isEmpty());

    auto second = atLogin(m_second, set);
    ASSERT_EQ(second->resumeSession(ticket), 0);
    EXPECT_FALSE(second->resumeTicket.isEmpty());
    EXPECT_NE(second->resumeTicket, ticket);
    for (const ServerProcess *server : {&m_first, &m_second}) {
        auto again = atLogin(*server, set);
        EXPECT_EQ(again->resumeSession(ticket), -1);
    }
    // The next ticket, handed out by the second server, resumes through the first.
    EXPECT_EQ(atLogin(m_first, set)->resumeSession(second->resumeTicket), 0);
}

TEST_F(TwoServerRules, APasswordChangeThroughOneServerEndsTheOperatorsSessionsOnBoth)
{
    const QString set = QStringLiteral("changed");
    ASSERT_TRUE(startBoth(set));
    ServerTestClient changing, elsewhere, besideIt;
    for (auto [client, server] : {std::pair{&changing, &m_first}, {&elsewhere, &m_second}, {&besideIt, &m_first}}) {
        ASSERT_TRUE(client->connectTo(*server));
        ASSERT_TRUE(client->logIn(set));
    }
    const QString ticket = elsewhere.resumeTicket;
    const QList<wire::Param> p = changing.runProcedure(
        QStringLiteral("AAAABIH"), {{"@szOperatorID", "00000"}, {"@szOldPassword", ""}, {"@szNewPassword", "neu-3"}});
    ASSERT_EQ(p.value(0).value.toInt(), 0);
    EXPECT_EQ(changing.execSql(QStringLiteral("select 1")), 0);
    for (ServerTestClient *ended : {&elsewhere, &besideIt})
        EXPECT_EQ(refusalOf([&] { ended->execSql(QStringLiteral("select 1")); }), wire::ErrorCode::NotLoggedIn);
    EXPECT_EQ(atLogin(m_second, set)->resumeSession(ticket), -1);
    EXPECT_EQ(atLogin(m_second, set)->checkPassword(QStringLiteral("00000"), QStringLiteral("neu-3")), 0);
}

} // namespace
