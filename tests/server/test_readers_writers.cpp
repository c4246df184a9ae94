// Several real clients at once: readers do not wait for a writer, and one client's
// runaway or oversized query is stopped with a clear error without harming the others.

#include "Database.h"
#include "ServerDatabase.h"
#include "ServerTestClient.h"
#include "TsqlEngine.h"

#include <QTest>
#include <QHash>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using wire::ServerError;

namespace {

// Counting 100^4 rows keeps the engine busy for seconds.
const QString kSlowCondition = QStringLiteral(
    "(select count(*) from ScratchRows a, ScratchRows b, ScratchRows c, ScratchRows d) > 0");
const QString kRunaway = QStringLiteral(
    "select count(*) from ScratchRows a, ScratchRows b, ScratchRows c, ScratchRows d, ScratchRows e");

class ReadersAndWriters : public ::testing::Test {
protected:
    void start(const QStringList &limits = {})
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        {
            // A hundred rows client SQL may write (the options it may not).
            server::Database db = openServerDatabase(server, QStringLiteral("Books"));
            tsql::install(db);
            const QString options =
                db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'AAAAAHK'")).rows[0][0].toString();
            db.executeScript(QString(options).replace(QStringLiteral("AAAAAHK"), QStringLiteral("ScratchRows"))
                             + QStringLiteral(";INSERT INTO ScratchRows SELECT * FROM AAAAAHK;"));
        }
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
    ServerProcess server;
};

// True while a connection holds the write lock of the set's file: a write of our own is
// refused at once.
bool writeLockTaken(const ServerProcess &server)
{
    server::Database db;
    db.open(server.dataFolder() + QStringLiteral("/sets/Books.db"), false);
    db.query(QStringLiteral("PRAGMA busy_timeout = 0"));
    try {
        db.executeScript(QStringLiteral("BEGIN IMMEDIATE; ROLLBACK;"));
        return false;
    } catch (const server::DbError &e) {
        return e.isBusy();
    }
}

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
        EXPECT_EQ(writer->execSql(QStringLiteral("update ScratchRows set Stats = 7 where ") + kSlowCondition), 0);
        written = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return writeLockTaken(server); }, 5000)) << "the writer never wrote";
    for (auto &reader : readers) {
        // Each reader is answered from the last committed state while the write runs.
        const wire::DataPacket rows = reader->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 7"));
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows[0][0].toInt(), 0);
        EXPECT_FALSE(written) << "a reader waited for the writer";
    }
    write.join();
    const wire::DataPacket after = readers[0]->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 7"));
    EXPECT_EQ(after.rows.value(0).value(0).toInt(), 100);
}

TEST_F(ReadersAndWriters, OpenQueryStillWritesWhenItsTextChangesData)
{
    start();
    auto client = loggedIn();
    EXPECT_EQ(client->openQuery(QStringLiteral("update ScratchRows set Stats = 3 where ConID = 1")), 0);
    EXPECT_EQ(client->openQuery(QStringLiteral("update ScratchRows set Stats = 3 where ConID = 2 select @@rowcount")), 1);
    EXPECT_EQ(client->queryRows(QStringLiteral("select ConID from ScratchRows where Stats = 3")).rows.size(), 2);
}

TEST_F(ReadersAndWriters, RunawayAndOversizedResultsAreStoppedAndTheSessionLives)
{
    start({QStringLiteral("--statement-timeout"), QStringLiteral("1"), QStringLiteral("--max-rows"),
           QStringLiteral("1000"), QStringLiteral("--max-result-mb"), QStringLiteral("1")});
    auto client = loggedIn();
    auto other = loggedIn();
    EXPECT_EQ(refusalOf([&] { client->openQuery(kRunaway); }), wire::ErrorCode::Limit);
    // A runaway write is stopped too, and leaves nothing written nor locked.
    EXPECT_EQ(refusalOf([&] { client->execSql(QStringLiteral("update ScratchRows set Stats = 9 where (%1) > 0").arg(kRunaway)); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(other->execSql(QStringLiteral("update ScratchRows set Stats = 1 where ConID = 5")), 0);
    EXPECT_EQ(client->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 9")).rows[0][0].toInt(), 0);

    EXPECT_EQ(refusalOf([&] { client->openQuery(QStringLiteral("select a.ConID from ScratchRows a, ScratchRows b")); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(refusalOf([&] { client->openQuery(QStringLiteral("select replicate('x', 20000) from ScratchRows")); }),
              wire::ErrorCode::Limit);
    EXPECT_EQ(refusalOf([&] { client->openQuery(QStringLiteral("select Nothing from NoSuchTable")); }),
              wire::ErrorCode::Sql);
    // Within the limits everything is served, to this client and the other one.
    EXPECT_EQ(client->queryRows(QStringLiteral("select a.ConID from ScratchRows a, ScratchRows b where b.ConID < 10")).rows.size(), 900);
    EXPECT_EQ(other->queryRows(QStringLiteral("select replicate('x', 2000) from ScratchRows")).rows.size(), 100);
}

namespace {

// 100 × 100 × 5 rows in a known order: a result of several chunks.
const QString kLarge = QStringLiteral(
    "select a.ConID, b.ConID, c.ConID, b.Stats from ScratchRows a, ScratchRows b, ScratchRows c where c.ConID <= 5 "
    "order by a.ConID, b.ConID, c.ConID");
constexpr int kLargeRows = 100 * 100 * 5;

// What a passive checkpoint of the set's journal did: frames in the journal, and of them
// copied into the file. A reader on an older snapshot keeps the newer frames out of it.
struct Checkpoint {
    qint64 frames = 0;
    qint64 copied = 0;
};

Checkpoint checkpoint(const ServerProcess &server)
{
    server::Database db;
    db.open(server.dataFolder() + QStringLiteral("/sets/Books.db"), false);
    const wire::DataPacket row = db.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return {row.rows.value(0).value(1).toLongLong(), row.rows.value(0).value(2).toLongLong()};
}

// Waits (a few seconds at most) until the server let go of every old snapshot.
bool checkpointsWhole(const ServerProcess &server)
{
    return QTest::qWaitFor(
        [&] {
            const Checkpoint c = checkpoint(server);
            return c.frames == c.copied;
        },
        5000);
}

} // namespace

TEST_F(ReadersAndWriters, FetchAllReturnsEveryRowOfManyChunksInOrder)
{
    start();
    auto client = loggedIn();
    QList<qint64> ids;
    for (const QVariantList &row : client->queryRows(QStringLiteral("select ConID from ScratchRows order by ConID")).rows)
        ids << row[0].toLongLong();
    ASSERT_EQ(ids.size(), 100);

    const wire::DataPacket rows = client->queryRows(kLarge);
    ASSERT_EQ(rows.rows.size(), kLargeRows);
    ASSERT_EQ(rows.fields.size(), 4);
    int n = 0;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b)
            for (int c = 0; c < 5; ++c, ++n) {
                const QVariantList &row = rows.rows[n];
                ASSERT_EQ(row.size(), 4);
                ASSERT_EQ(row[0].toLongLong(), ids[a]) << "row " << n;
                ASSERT_EQ(row[1].toLongLong(), ids[b]) << "row " << n;
                ASSERT_EQ(row[2].toLongLong(), ids[c]) << "row " << n;
            }

    // AS_GetRecords answers the rows it asks for, and says whether more follow.
    ASSERT_EQ(client->openQuery(kLarge), 0);
    wire::Answer first = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, 7);
    ASSERT_TRUE(first.packet);
    EXPECT_EQ(first.packet->rows.size(), 7);
    EXPECT_TRUE(first.more);
    wire::Answer next = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, 3);
    ASSERT_TRUE(next.packet);
    ASSERT_EQ(next.packet->rows.size(), 3);
    EXPECT_EQ(next.packet->rows[0][2].toLongLong(), ids[2]);   // the 8th row: a = b = first, c = third
    const wire::Answer rest = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, -1);
    ASSERT_TRUE(rest.packet);
    EXPECT_EQ(rest.packet->rows.size(), kLargeRows - 10);
    EXPECT_FALSE(rest.more);
    EXPECT_EQ(rest.packet->rows.last()[0].toLongLong(), ids.last());
}

// A result of one chunk is held whole: fetched by counts it goes on where the last fetch
// ended, and a fetch of all rows answers every row again.
TEST_F(ReadersAndWriters, AResultOfOneChunkIsFetchedByCountsAndWhole)
{
    start();
    auto client = loggedIn();
    const QString sql = QStringLiteral("select ConID, ShortName from ScratchRows order by ConID");
    const wire::DataPacket all = client->queryRows(sql);
    ASSERT_EQ(all.rows.size(), 100);
    ASSERT_EQ(client->openQuery(sql), 0);
    const wire::Answer first = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, 2);
    ASSERT_TRUE(first.packet);
    EXPECT_EQ(first.packet->rows, all.rows.mid(0, 2));
    const wire::Answer next = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, 3);
    ASSERT_TRUE(next.packet);
    EXPECT_EQ(next.packet->rows, all.rows.mid(2, 3));
    const wire::Answer again = client->getRecords(QStringLiteral("QueryProvider"), {}, {}, -1);
    ASSERT_TRUE(again.packet);
    EXPECT_EQ(again.packet->rows, all.rows);
}

TEST_F(ReadersAndWriters, RowsOfLaterChunksCarryTheValuesAndTypesOfTheFirst)
{
    start();
    auto client = loggedIn();
    // Three kinds of row, over and over: the first chunk's rows are made into values on the
    // server, the later ones go out as the statement reads them; the client must not tell
    // them apart.
    const wire::DataPacket rows = client->queryRows(QStringLiteral(
        "select a.ConID, a.ShortName, 7 as n, 2.5 as f, 'abc' as t, N'银行存款' as c, null as z, "
        "cast(12.34 as money) as m, cast('2026-12-14' as datetime) as d, a.Stats * 0.5 + a.ConID as h "
        "from ScratchRows a, ScratchRows b, ScratchRows c where a.ConID <= 3 order by b.ConID, c.ConID, a.ConID"));
    ASSERT_EQ(rows.rows.size(), 3 * 100 * 100);
    QHash<qint64, QVariantList> firstOfKind;
    for (const QVariantList &row : rows.rows.mid(0, 3))
        firstOfKind.insert(row[0].toLongLong(), row);
    ASSERT_EQ(firstOfKind.size(), 3);
    for (qsizetype n = 3; n < rows.rows.size(); ++n) {
        const QVariantList &row = rows.rows[n];
        const QVariantList &first = firstOfKind.value(row[0].toLongLong());
        ASSERT_EQ(row.size(), first.size()) << "row " << n;
        for (int column = 1; column < row.size(); ++column) {
            ASSERT_EQ(row[column].typeId(), first[column].typeId()) << "row " << n << ", column " << column;
            ASSERT_EQ(row[column], first[column]) << "row " << n << ", column " << column;
        }
    }
    const QVariantList &last = rows.rows.last();
    EXPECT_EQ(last[5].toString(), QStringLiteral("银行存款"));
    EXPECT_FALSE(last[6].isValid());
    EXPECT_EQ(last[9].toDouble(), 3.0);
}

TEST_F(ReadersAndWriters, AnOpenReadNeitherBlocksWritersNorSeesThemAndIsLetGoWhenAbandoned)
{
    start();
    auto reader = loggedIn();
    auto writer = loggedIn();
    ASSERT_EQ(reader->openQuery(kLarge), 0);
    const wire::Answer head = reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 10);
    ASSERT_TRUE(head.more);

    // The writer goes on at once while the read is open half-way.
    writer->setTimeout(5000);
    EXPECT_EQ(writer->execSql(QStringLiteral("update ScratchRows set Stats = 42")), 0);
    EXPECT_EQ(writer->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 42")).rows[0][0].toInt(), 100);
    // The open read keeps its snapshot, and holds the journal's newer frames out of the file.
    const Checkpoint held = checkpoint(server);
    EXPECT_LT(held.copied, held.frames);
    const wire::Answer more = reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 1000);
    ASSERT_TRUE(more.packet);
    for (const QVariantList &row : more.packet->rows)
        ASSERT_NE(row[3].toInt(), 42);

    // The reader's own write, and its reads after it, see the new state.
    EXPECT_EQ(reader->execSql(QStringLiteral("update ScratchRows set Stats = 43 where Stats = 42")), 0);
    EXPECT_EQ(reader->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 43")).rows[0][0].toInt(), 100);
    EXPECT_TRUE(checkpointsWhole(server)) << "a new query let go of the old one";

    // Closed by the client half-way: let go at once.
    ASSERT_EQ(reader->openQuery(kLarge), 0);
    ASSERT_TRUE(reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 10).more);
    EXPECT_EQ(writer->execSql(QStringLiteral("update ScratchRows set Stats = 44")), 0);
    EXPECT_LT(checkpoint(server).copied, checkpoint(server).frames);
    reader->closeRows(QStringLiteral("QueryProvider"));
    EXPECT_TRUE(checkpointsWhole(server)) << "a closed query holds its snapshot";
    EXPECT_THROW(reader->dataRequest(QStringLiteral("QueryProvider2")), ServerError);

    // Abandoned by a client that went away: let go as the server sees the connection end.
    ASSERT_EQ(reader->openQuery(kLarge), 0);
    ASSERT_TRUE(reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 10).more);
    EXPECT_EQ(writer->execSql(QStringLiteral("update ScratchRows set Stats = 45")), 0);
    EXPECT_LT(checkpoint(server).copied, checkpoint(server).frames);
    reader->close();
    EXPECT_TRUE(checkpointsWhole(server)) << "a disconnected client's query holds its snapshot";
}

TEST_F(ReadersAndWriters, TheRowCapCountsEveryChunkOfAResult)
{
    start({QStringLiteral("--max-rows"), QStringLiteral("30000")});
    auto client = loggedIn();
    // More rows than one chunk, fewer than the cap: served whole.
    EXPECT_EQ(client->queryRows(QStringLiteral("select a.ConID, b.ConID, c.ConID from ScratchRows a, ScratchRows b, ScratchRows c "
                                               "where c.ConID <= 2"))
                  .rows.size(),
              20000);
    EXPECT_EQ(client->queryRows(QStringLiteral("select a.ConID from ScratchRows a, ScratchRows b, ScratchRows c where c.ConID <= 3"))
                  .rows.size(),
              30000);
    // Past the cap: the fetch that crosses it fails with the limit, and the session lives.
    ASSERT_EQ(client->openQuery(kLarge), 0);
    EXPECT_EQ(refusalOf([&] { client->dataRequest(QStringLiteral("QueryProvider")); }), wire::ErrorCode::Limit);
    EXPECT_EQ(refusalOf([&] { client->dataRequest(QStringLiteral("QueryProvider")); }), wire::ErrorCode::Refused);
    EXPECT_EQ(client->queryRows(QStringLiteral("select count(*) from ScratchRows")).rows[0][0].toInt(), 100);
}

// Held alone (--hold-files), the set's file and its log are still one for all the server's
// connections: a read open half-way keeps its snapshot while another connection writes, a
// new read sees the write at once, and another process finds the file busy until the
// server lets it go.
TEST_F(ReadersAndWriters, AServerHoldingItsFilesAloneSharesThemAmongItsOwnConnections)
{
    start({QStringLiteral("--hold-files")});
    auto reader = loggedIn();
    auto writer = loggedIn();
    auto other = loggedIn();
    ASSERT_EQ(reader->openQuery(kLarge), 0);
    ASSERT_TRUE(reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 10).more);
    writer->setTimeout(5000);
    EXPECT_EQ(writer->execSql(QStringLiteral("update ScratchRows set Stats = 42")), 0);
    EXPECT_EQ(other->queryRows(QStringLiteral("select count(*) from ScratchRows where Stats = 42")).rows[0][0].toInt(), 100);
    const wire::Answer more = reader->getRecords(QStringLiteral("QueryProvider"), {}, {}, 1000);
    ASSERT_TRUE(more.packet);
    for (const QVariantList &row : more.packet->rows)
        ASSERT_NE(row[3].toInt(), 42);

    // As another program opens it, and without waiting.
    sqlite3 *outside = nullptr;
    ASSERT_EQ(sqlite3_open_v2((server.dataFolder() + QStringLiteral("/sets/Books.db")).toUtf8().constData(), &outside,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(outside, "select count(*) from ScratchRows", nullptr, nullptr, nullptr), SQLITE_BUSY);
    sqlite3_close(outside);
    reader.reset();
    writer.reset();
    other.reset();
    EXPECT_EQ(server.stop(), 0);
    const server::Database after = openServerDatabase(server, QStringLiteral("Books"));
    EXPECT_EQ(after.query(QStringLiteral("select count(*) from ScratchRows where Stats = 42")).rows[0][0].toInt(), 100);
}
