// Two servers of one cluster keep the rules that span sessions as one server does: failed
// logins through either count on both.

#include "ServerTestClient.h"
#include "TwoServersTest.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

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
    // The counts live in the cluster the tests of this process share: a right password ends
    // each test, which clears the operator's and the address's failures.
    void logInRightAfterTheLock(const QString &set)
    {
        advanceBothClocks(60000);
        EXPECT_EQ(atLogin(m_second, set)->checkPassword(QStringLiteral("00000"), QString()), 0);
    }
};

TEST_F(TwoServerRules, FailuresThroughOneServerLockTheOperatorOnTheOther)
{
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
    // Three free guesses between both servers; the others were refused without a check.
    EXPECT_EQ(logged(m_first, "wrong password for operator") + logged(m_second, "wrong password for operator"), 3);
    EXPECT_EQ(logged(m_first, "password check refused while throttled")
                  + logged(m_second, "password check refused while throttled"),
              13);
    logInRightAfterTheLock(set);
}

} // namespace
