// The password check cannot be raced, respelled or fooled by a trailing NUL; its locks
// double up to a minute on the clock they are measured by.

#include "Passwords.h"
#include "ServerHooks.h"
#include "ServerTestClient.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A server of its own per test: the throttle lives as long as the server.
class LoginThrottling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        // Dozens of connections wait at the login here, longer than a client would on a
        // loaded machine.
        server.extraArguments = {QStringLiteral("--login-timeout"), QStringLiteral("600")};
        ASSERT_TRUE(server.start());
    }
    std::unique_ptr<ServerTestClient> atLogin()
    {
        auto client = std::make_unique<ServerTestClient>();
        EXPECT_TRUE(client->connectTo(server));
        EXPECT_EQ(client->openProductSession(), 0);
        EXPECT_EQ(client->openAccountSet(QStringLiteral("Books")), 0);
        return client;
    }
    // Password checks the server actually ran and found wrong.
    int wrongPasswordsChecked()
    {
        QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return int(log.readAll().count("wrong password for operator"));
    }
    ServerProcess server;
};

} // namespace

TEST_F(LoginThrottling, EverySpellingOfAnOperatorCountsAgainstHim)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    auto client = atLogin();
    // Full-width digits and trailing blanks find the same operator 00000.
    const QString spellings[] = {QStringLiteral("０００００"), QStringLiteral("0０000"), QStringLiteral("00000 ")};
    for (const QString &id : spellings)
        EXPECT_EQ(client->checkPassword(id, QStringLiteral("guess")), -1);
    EXPECT_EQ(wrongPasswordsChecked(), 3);
    // Locked now, whichever way he is spelled, even with the right password.
    EXPECT_EQ(client->checkPassword(QStringLiteral("00000"), QString()), -1);
    EXPECT_EQ(client->checkPassword(QStringLiteral("０００００"), QString()), -1);
    EXPECT_EQ(client->checkPassword(QStringLiteral("0００00"), QStringLiteral("guess")), -1);
    EXPECT_EQ(wrongPasswordsChecked(), 3);
    // The lock lifts after a second; asking meanwhile with the right password kept nothing locked.
    server.advanceClock(1000);
    EXPECT_EQ(client->checkPassword(QStringLiteral("０００００"), QString()), 0);
}

namespace {

// Each of `clients` connections checks the password at the same moment; how many passed.
int checkAtOnce(const std::vector<std::unique_ptr<ServerTestClient>> &clients, const QString &password)
{
    std::atomic<int> ready = 0;
    std::atomic<int> accepted = 0;
    std::vector<std::thread> threads;
    for (const auto &client : clients) {
        threads.emplace_back([&, c = client.get()] {
            ++ready;
            while (ready < int(clients.size()))
                std::this_thread::yield();
            if (c->checkPassword(QStringLiteral("00000"), password) == 0)
                ++accepted;
        });
    }
    for (std::thread &t : threads)
        t.join();
    return accepted;
}

} // namespace

TEST_F(LoginThrottling, ParallelGuessesCannotSlipThroughTogether)
{
    std::vector<std::unique_ptr<ServerTestClient>> clients;
    for (int i = 0; i < 48; ++i)
        clients.push_back(atLogin());
    EXPECT_EQ(checkAtOnce(clients, QStringLiteral("guess")), 0);
    // Three free guesses, then the lock: the rest were refused without a check.
    EXPECT_EQ(wrongPasswordsChecked(), 3);
}

TEST_F(LoginThrottling, ClerksLoggingInAtOnceAllGetIn)
{
    std::vector<std::unique_ptr<ServerTestClient>> clients;
    for (int i = 0; i < 8; ++i)
        clients.push_back(atLogin());
    EXPECT_EQ(checkAtOnce(clients, QString()), 8);
}

TEST_F(LoginThrottling, ThePasswordIsComparedWhole)
{
    auto client = atLogin();
    ASSERT_EQ(client->checkPassword(QStringLiteral("00000"), QString()), 0);
    const auto change = [&](const QString &old, const QString &next) {
        return paramValue(client->runProcedure(QStringLiteral("AAAABIH"),
                                               {{QStringLiteral("@szOperatorID"), QStringLiteral("00000")},
                                                {QStringLiteral("@szOldPassword"), old},
                                                {QStringLiteral("@szNewPassword"), next}}),
                          QStringLiteral("@RETURN_VALUE"))
            .toInt();
    };
    ASSERT_EQ(change(QString(), QStringLiteral("Secret9")), 0);
    // A password with a NUL in it can be neither set nor used.
    EXPECT_EQ(change(QStringLiteral("Secret9"), QStringLiteral("abc") + QChar(0)), -1);

    auto other = atLogin();
    EXPECT_EQ(other->checkPassword(QStringLiteral("00000"), QStringLiteral("Secret9") + QChar(0)), -1);
    EXPECT_EQ(other->checkPassword(QStringLiteral("00000"), QStringLiteral("Secret9") + QChar(0) + QChar(0)), -1);
    EXPECT_EQ(other->checkPassword(QStringLiteral("00000"), QStringLiteral("Secret9")), 0);
}

namespace {

// The throttle on a clock the test moves.
class ThrottleClock : public ::testing::Test {
protected:
    // One password check that fails when admitted; whether it was admitted.
    bool failedCheck(const QString &op, const QString &peer)
    {
        server::LoginThrottle::Check check(throttle, op, peer);
        if (check.admitted())
            check.failed();
        return check.admitted();
    }
    bool admitted(const QString &op, const QString &peer)
    {
        return server::LoginThrottle::Check(throttle, op, peer).admitted();
    }
    // True when the operator at the peer is locked for exactly `ms`.
    bool lockedFor(qint64 ms, const QString &op, const QString &peer)
    {
        now += ms - 1;
        const bool stillLocked = !admitted(op, peer);
        now += 1;
        return stillLocked && admitted(op, peer);
    }

    qint64 now = 1'700'000'000'000;
    server::LoginThrottle throttle{[this] { return now; }};
    const QString op = QStringLiteral("Books|00000"), peer = QStringLiteral("192.0.2.7");
};

} // namespace

TEST_F(ThrottleClock, LocksDoubleUpToAMinuteAndARightPasswordResetsThem)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(failedCheck(op, peer));
    EXPECT_TRUE(lockedFor(1000, op, peer));
    // Checks refused while locked count for nothing; each further failure doubles the lock.
    EXPECT_TRUE(failedCheck(op, peer));
    EXPECT_TRUE(lockedFor(2000, op, peer));
    EXPECT_TRUE(failedCheck(op, peer));
    EXPECT_TRUE(lockedFor(4000, op, peer));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(failedCheck(op, peer));
        now += 60000;
    }
    EXPECT_TRUE(failedCheck(op, peer));
    EXPECT_TRUE(lockedFor(60000, op, peer));   // never longer than a minute

    server::LoginThrottle::Check(throttle, op, peer).succeeded();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(failedCheck(op, peer));   // three free failures again
    EXPECT_FALSE(admitted(op, peer));
}

TEST_F(ThrottleClock, APeerAndAnOperatorAreLockedEverywhere)
{
    // Ten failures from one address, each for another operator, lock the address.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(failedCheck(QStringLiteral("Books|0010%1").arg(i), peer));
    EXPECT_FALSE(admitted(QStringLiteral("Books|00099"), peer));
    EXPECT_TRUE(admitted(QStringLiteral("Books|00099"), QStringLiteral("192.0.2.8")));
    EXPECT_TRUE(lockedFor(1000, QStringLiteral("Books|00099"), peer));

    // Twenty failures for one operator, each from another address, hold his checks back a
    // second everywhere, and never longer.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(failedCheck(op, QStringLiteral("198.51.100.%1").arg(i)));
    EXPECT_TRUE(lockedFor(1000, op, QStringLiteral("203.0.113.1")));
    EXPECT_TRUE(failedCheck(op, QStringLiteral("203.0.113.2")));
    EXPECT_TRUE(lockedFor(1000, op, QStringLiteral("203.0.113.3")));
}
