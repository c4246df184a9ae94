// Several real clients at once: readers do not wait for a writer, and one client's
// runaway or oversized query is stopped with a clear error without harming the others.

#include "ServerTestClient.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using wire::ServerError;

namespace {

// Counting 100^4 rows keeps the engine busy for seconds.
const QString kSlowCondition = QStringLiteral(
    "(select count(*) from AAAAAHK a, AAAAAHK b, AAAAAHK c, AAAAAHK d) > 0");
const QString kRunaway = QStringLiteral(
    "select count(*) from AAAAAHK a, AAAAAHK b, AAAAAHK c, AAAAAHK d, AAAAAHK e");

class ReadersAndWriters : public ::testing::Test {
protected:
    void start(const QStringList &limits = {})
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        server.extraArguments = limits;
        ASSERT_TRUE(server.start());
    }
    std::unique_ptr<ServerTestClient> loggedIn()
    {
        auto client = std::make_unique<ServerTestClient>();
        EXPECT_TRUE(client->connectTo(server));
        EXPECT_TRUE(client->logIn(QStringLiteral("Books")));
        return client;
    }
    // The error code of a call that must fail.
    template <typename Call>
    wire::ErrorCode failureOf(Call call)
    {
        try {
            call();
        } catch (const ServerError &e) {
            return e.code();
        }
        ADD_FAILURE() << "the call did not fail";
        return wire::ErrorCode::Failed;
    }
    ServerProcess server;
};

} // namespace

TEST_F(ReadersAndWriters, ReadersGoOnWhileAWriterHoldsTheLock)
{
    start();
    auto writer = loggedIn();
    std::vector<std::unique_ptr<ServerTestClient>> readers;
    for (int i = 0; i < 3; ++i)
        readers.push_back(loggedIn());

    std::atomic<bool> written = false;
    std::thread write([&] {
        EXPECT_EQ(writer->execSql(QStringLiteral("update AAAAAHK set Stats = 7 where ") + kSlowCondition), 0);
        written = true;
    });
    QThread::msleep(300);   // the writer has taken the write lock by now
    for (auto &reader : readers) {
        // Each reader is answered from the last committed state while the write runs.
        const wire::DataPacket rows = reader->queryRows(QStringLiteral("select count(*) from AAAAAHK where Stats = 7"));
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows[0][0].toInt(), 0);
        EXPECT_FALSE(written) << "a reader waited for the writer";
    }
    write.join();
    const wire::DataPacket after = readers[0]->queryRows(QStringLiteral("select count(*) from AAAAAHK where Stats = 7"));
    EXPECT_EQ(after.rows.value(0).value(0).toInt(), 100);
}

TEST_F(ReadersAndWriters, OpenQueryStillWritesWhenItsTextChangesData)
{
    start();
    auto client = loggedIn();
    EXPECT_EQ(client->openQuery(QStringLiteral("update AAAAAHK set Stats = 3 where ConID = 1")), 0);
    EXPECT_EQ(client->openQuery(QStringLiteral("update AAAAAHK set Stats = 3 where ConID = 2 select @@rowcount")), 1);
    EXPECT_EQ(client->queryRows(QStringLiteral("select ConID from AAAAAHK where Stats = 3")).rows.size(), 2);
}

TEST_F(ReadersAndWriters, RunawayAndOversizedResultsAreStoppedAndTheSessionLives)
{
    start({QStringLiteral("--statement-timeout"), QStringLiteral("1"), QStringLiteral("--max-rows"),
           QStringLiteral("1000"), QStringLiteral("--max-result-mb"), QStringLiteral("1")});
    auto client = loggedIn();
    auto other = loggedIn();
    EXPECT_EQ(failureOf([&] { client->openQuery(kRunaway); }), wire::ErrorCode::Limit);
    // A runaway write is stopped too, and leaves nothing written nor locked.
    EXPECT_EQ(failureOf([&] { client->execSql(QStringLiteral("update AAAAAHK set Stats = 9 where ") + kSlowCondition); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(other->execSql(QStringLiteral("update AAAAAHK set Stats = 1 where ConID = 5")), 0);
    EXPECT_EQ(client->queryRows(QStringLiteral("select count(*) from AAAAAHK where Stats = 9")).rows[0][0].toInt(), 0);

    EXPECT_EQ(failureOf([&] { client->openQuery(QStringLiteral("select a.ConID from AAAAAHK a, AAAAAHK b")); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(failureOf([&] { client->openQuery(QStringLiteral("select replicate('x', 20000) from AAAAAHK")); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(failureOf([&] { client->openQuery(QStringLiteral("select Nothing from NoSuchTable")); }),
              wire::ErrorCode::Sql);
    // Within the limits everything is served, to this client and the other one.
    EXPECT_EQ(client->queryRows(QStringLiteral("select a.ConID from AAAAAHK a, AAAAAHK b where b.ConID < 10")).rows.size(), 900);
    EXPECT_EQ(other->queryRows(QStringLiteral("select replicate('x', 2000) from AAAAAHK")).rows.size(), 100);
}
