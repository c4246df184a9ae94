// The storage seam: nested transactions as savepoints, errors that keep the engine's result
// code, the snapshot a connection reads and what is kept with a connection.

#include "Database.h"
#include "ReadSnapshot.h"
#include "SqliteWalWriteVfs.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <thread>

namespace {

class Storage : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(dir.filePath(QStringLiteral("test.db")), true);
        db.executeScript(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Code TEXT NOT NULL UNIQUE)"));
    }
    qint64 count() const { return db.query(QStringLiteral("SELECT COUNT(*) FROM T")).rows[0][0].toLongLong(); }
    void insert(int id, const QString &code) const
    {
        db.execute(QStringLiteral("INSERT INTO T (ID, Code) VALUES (?, ?)"), {id, code});
    }

    QTemporaryDir dir;
    server::Database db;
};

} // namespace

TEST_F(Storage, ATransactionInsideAnotherIsASavepoint)
{
    {
        server::Transaction outer(db, server::Transaction::Write);
        insert(1, QStringLiteral("a"));
        {
            server::Transaction inner(db, server::Transaction::Write);
            insert(2, QStringLiteral("b"));
        }   // left without commit: only its own row goes
        {
            server::Transaction inner(db, server::Transaction::Read);
            insert(3, QStringLiteral("c"));
            inner.commit();
        }
        EXPECT_TRUE(db.inTransaction());
        outer.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID FROM T ORDER BY ID")).rows,
              (QList<QVariantList>{{qint64(1)}, {qint64(3)}}));

    {
        server::Transaction outer(db, server::Transaction::Write);
        server::Transaction inner(db, server::Transaction::Write);
        insert(4, QStringLiteral("d"));
        inner.commit();
    }   // the outer one takes the committed savepoint back with it
    EXPECT_EQ(count(), 2);
}

TEST(StorageErrors, SqliteCodesNameTheirFault)
{
    using Fault = server::DbError::Fault;
    const struct {
        int code;
        Fault fault;
    } cases[] = {
        {SQLITE_CONSTRAINT_UNIQUE, Fault::Duplicate}, {SQLITE_CONSTRAINT_PRIMARYKEY, Fault::Duplicate},
        {SQLITE_CONSTRAINT_FOREIGNKEY, Fault::Other}, {SQLITE_BUSY, Fault::Busy},
        {SQLITE_BUSY_SNAPSHOT, Fault::Busy},          {SQLITE_LOCKED, Fault::Busy},
        {SQLITE_INTERRUPT, Fault::Interrupted},       {SQLITE_AUTH, Fault::Denied},
        {SQLITE_ERROR, Fault::Other},
    };
    for (const auto &c : cases) {
        const server::DbError e = server::DbError::fromSqlite(QStringLiteral("x"), c.code);
        EXPECT_EQ(e.fault(), c.fault) << c.code;
        EXPECT_EQ(e.sqliteCode(), c.code);
        EXPECT_TRUE(e.sqlState().isEmpty());
    }
    const server::DbError own(QStringLiteral("x"), Fault::Busy);
    EXPECT_TRUE(own.isBusy());
    EXPECT_FALSE(own.engine());
}

TEST_F(Storage, ErrorsKeepTheResultCode)
{
    insert(1, QStringLiteral("a"));
    const struct {
        int id;
        const char *code;
        bool duplicate;
    } cases[] = {{2, "a", true}, {1, "b", true}};
    for (const auto &c : cases) {
        try {
            insert(c.id, QLatin1String(c.code));
            ADD_FAILURE() << "inserted " << c.id;
        } catch (const server::DbError &e) {
            EXPECT_EQ(e.isDuplicate(), c.duplicate) << e.what();
            EXPECT_EQ(e.engine(), server::DbEngine::SQLite);
            EXPECT_NE(e.sqliteCode(), 0);
        }
    }
    try {
        db.execute(QStringLiteral("INSERT INTO T (ID) VALUES (5)"));
        ADD_FAILURE() << "inserted a row without its code";
    } catch (const server::DbError &e) {
        EXPECT_FALSE(e.isDuplicate()) << e.what();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(Storage, TheAuthorizerIsToldTheTableOrTheFunctionByName)
{
    QList<std::pair<server::SqlAction, QString>> asked;
    db.setAuthorizer([&asked](server::SqlAction action, const char *detail) {
        asked.append({action, QString::fromUtf8(detail ? detail : "")});
        return true;
    });
    db.query(QStringLiteral("SELECT abs(ID) FROM T"));
    db.execute(QStringLiteral("DELETE FROM T"));
    db.setAuthorizer({});
    EXPECT_TRUE(asked.contains(std::make_pair(server::SqlAction::Function, QStringLiteral("abs"))));
    EXPECT_TRUE(asked.contains(std::make_pair(server::SqlAction::Read, QStringLiteral("T"))));
    EXPECT_TRUE(asked.contains(std::make_pair(server::SqlAction::Delete, QStringLiteral("T"))));
}

TEST_F(Storage, AStatementKeptUnderOneAuthorizerIsNeverReusedUnderAnother)
{
    const QString select = QStringLiteral("SELECT Code FROM T");
    const auto allowAll = [](server::SqlAction, const char *) { return true; };
    const auto noReads = [](server::SqlAction action, const char *) { return action != server::SqlAction::Read; };
    insert(1, QStringLiteral("a"));
    db.setAuthorizer(allowAll, "open");
    EXPECT_EQ(db.query(select).rows.size(), 1);
    db.setAuthorizer(noReads, "closed");
    EXPECT_THROW(db.query(select), server::DbError);
    db.setAuthorizer(noReads);   // unnamed: prepared afresh, never kept
    EXPECT_THROW(db.query(select), server::DbError);
    db.setAuthorizer(allowAll, "open");
    EXPECT_EQ(db.query(select).rows.size(), 1);   // the one kept under its own name
    db.setAuthorizer({});
    EXPECT_EQ(db.query(select).rows.size(), 1);
}

// The log's frames are written gathered; a process that dies with the log not yet copied
// back leaves a log from which the next opening recovers every commit: one whose pages
// spilled into the log and were rewritten before its commit, one larger than a single
// write, and small ones, the last of them the last thing written. The files are copied
// while the connection is open, without the shared index, as a killed server leaves them.
TEST_F(Storage, EveryCommitIsRecoveredFromTheLogAlone)
{
    db.executeScript(QStringLiteral("CREATE INDEX T_Code ON T (Code)"));
    {
        db.executeScript(QStringLiteral("PRAGMA cache_size = 5"));
        server::Transaction spilled(db, server::Transaction::Write);
        for (int i = 1; i <= 150; ++i)
            insert(i, QStringLiteral("spilled %1 ").arg(i) + QString(500, QLatin1Char('y')));
        db.execute(QStringLiteral("UPDATE T SET Code = Code || 'z' WHERE ID <= 150"));
        spilled.commit();
        db.executeScript(QStringLiteral("PRAGMA cache_size = -2000"));
    }
    {
        server::Transaction large(db, server::Transaction::Write);
        for (int i = 151; i <= 350; ++i)
            insert(i, QStringLiteral("large %1 ").arg(i) + QString(2000, QLatin1Char('x')));
        large.commit();
    }
    for (int i = 351; i <= 400; ++i)
        insert(i, QStringLiteral("small %1").arg(i));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("test.db")), copy));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("test.db-wal")), copy + QStringLiteral("-wal")));

    server::Database recovered;
    recovered.open(copy, false);
    EXPECT_EQ(recovered.query(QStringLiteral("SELECT count(*), sum(ID), sum(Code LIKE 'spilled%z') FROM T")).rows,
              (QList<QVariantList>{{qint64(400), qint64(400 * 401 / 2), qint64(150)}}));
    EXPECT_TRUE(recovered.integrityProblems().isEmpty());
}

// A write outside any transaction queues behind the open writer of this process as a
// transaction does; with no busy wait on its connection, it would otherwise be refused.
TEST_F(Storage, AWriteOutsideATransactionQueuesBehindTheOpenWriter)
{
    db.executeScript(QStringLiteral("CREATE TABLE ServerSequence (Name TEXT PRIMARY KEY, LastValue INTEGER NOT NULL)"));
    server::Database other;
    other.open(dir.filePath(QStringLiteral("test.db")), false);
    other.executeScript(QStringLiteral("PRAGMA busy_timeout = 0"));
    struct Case {
        const char *name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"execute", [&] { other.execute(QStringLiteral("INSERT INTO T (Code) VALUES ('execute')")); }},
        {"query with RETURNING",
         [&] { EXPECT_EQ(other.query(QStringLiteral("INSERT INTO T (Code) VALUES ('query') RETURNING Code")).rows,
                         (QList<QVariantList>{{QStringLiteral("query")}})); }},
        {"sequence", [&] { EXPECT_EQ(other.nextInSequence(QStringLiteral("S"), 0, 1), 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::latch held(1), writing(1);
        // The lock is the holder's to release: it commits from its own thread.
        std::thread holder([&] {
            server::Transaction open(db, server::Transaction::Write);
            insert(-int(count()) - 1, QStringLiteral("held by ") + QLatin1String(c.name));
            held.count_down();
            writing.wait();
            open.commit();
        });
        held.wait();
        writing.count_down();
        EXPECT_NO_THROW(c.write());
        holder.join();
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*), sum(Code LIKE 'held by %') FROM T")).rows,
              (QList<QVariantList>{{qint64(5), qint64(3)}}));
    EXPECT_FALSE(other.inTransaction());
}

// The system's locks on a file are the process's: a connection of one thread that closes the
// file's last descriptor must not take along the lock another thread's connection has just
// taken, or another process finds the file unlocked and folds the log in, deletes it and its
// index under this process's readers. Whether the process holds its read lock is asked as
// another process would ask, through a lock of an open file description.
TEST_F(Storage, AConnectionOpeningBesideTheLastOneClosingKeepsItsLock)
{
    const QString path = dir.filePath(QStringLiteral("test.db"));
    db.close();
    // Held open to the end: closing it would itself drop the process's locks.
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    const auto readLockHeld = [probe] {
        struct flock asked {};
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        asked.l_start = 0x40000002;   // the engine's range of read locks
        asked.l_len = 510;
        return ::fcntl(probe, F_OFD_GETLK, &asked) == 0 && asked.l_type != F_UNLCK;
    };
    for (int round = 0; round < 200; ++round) {
        auto last = std::make_unique<server::Database>();
        last->open(path, false);
        last->query(QStringLiteral("SELECT count(*) FROM T"));
        // The new connection asks for its first lock again and again, without waiting in
        // between, while the last one closes (and holds the file alone to fold the log in).
        sqlite3 *opening = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &opening, SQLITE_OPEN_READWRITE, server::walWriteVfs()),
                  SQLITE_OK);
        std::latch start(2);
        std::thread closer([&] {
            start.arrive_and_wait();
            last.reset();
        });
        start.arrive_and_wait();
        int rc;
        while ((rc = sqlite3_exec(opening, "SELECT count(*) FROM T", nullptr, nullptr, nullptr)) == SQLITE_BUSY) {
        }
        closer.join();
        EXPECT_EQ(rc, SQLITE_OK);
        const bool held = readLockHeld();
        sqlite3_close(opening);
        ASSERT_TRUE(held) << "round " << round;
    }
    ::close(probe);
}

// A read mark a reader let go of stays held for the process's next read (another process
// finds it in use), and gives way as soon as a connection of the process asks for it alone:
// a checkpoint that empties the log waits for no one.
TEST_F(Storage, AReadMarkKeptBetweenReadsGivesWayToTheProcesssOwnCheckpoint)
{
    const QString path = dir.filePath(QStringLiteral("test.db"));
    for (int id = 1; id <= 50; ++id)
        insert(id, QString::number(id));
    EXPECT_EQ(count(), 50);
    const int probe = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    const auto readMarkInUse = [probe] {
        struct flock asked {};
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        asked.l_start = 123;   // the index's read marks, after its header and three other locks
        asked.l_len = 5;
        return ::fcntl(probe, F_OFD_GETLK, &asked) == 0 && asked.l_type != F_UNLCK;
    };
    EXPECT_TRUE(readMarkInUse());
    sqlite3 *folding = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &folding, SQLITE_OPEN_READWRITE, server::walWriteVfs()),
              SQLITE_OK);
    // It finds the file in WAL mode on its first read.
    ASSERT_EQ(sqlite3_exec(folding, "PRAGMA schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
    int logged = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(folding, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, nullptr), SQLITE_OK);
    sqlite3_close(folding);
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    EXPECT_EQ(count(), 50);
    insert(51, QStringLiteral("51"));
    EXPECT_EQ(count(), 51);
    ::close(probe);
}

TEST_F(Storage, AReadSnapshotNamesWhatTheConnectionReads)
{
    server::Database other;
    other.open(dir.filePath(QStringLiteral("test.db")), false);
    const auto readingNow = [this] {
        server::Transaction read(db, server::Transaction::Read);
        const std::optional<unsigned> s = server::readSnapshot(db);
        read.commit();
        return s;
    };
    EXPECT_FALSE(server::readSnapshot(db)) << "outside a transaction every statement reads anew";
    const std::optional<unsigned> first = readingNow();
    ASSERT_TRUE(first);
    EXPECT_EQ(readingNow(), first) << "nothing committed in between";

    {
        // Another connection's commit is not seen while the transaction reads, and then is.
        server::Transaction read(db, server::Transaction::Read);
        EXPECT_EQ(server::readSnapshot(db), first);
        {
            server::Transaction write(other, server::Transaction::Write);
            other.execute(QStringLiteral("INSERT INTO T (ID, Code) VALUES (1, 'a')"));
            write.commit();
        }
        EXPECT_EQ(server::readSnapshot(db), first);
        EXPECT_EQ(count(), 0);
        read.commit();
    }
    const std::optional<unsigned> second = readingNow();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    {
        // Own writes not yet committed: no snapshot; after the commit a new one.
        server::Transaction write(db, server::Transaction::Write);
        insert(2, QStringLiteral("b"));
        EXPECT_FALSE(server::readSnapshot(db));
        write.commit();
    }
    const std::optional<unsigned> third = readingNow();
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);
}

TEST_F(Storage, WhatIsKeptWithAConnectionGoesWithIt)
{
    static const char key = 0;
    auto value = std::make_shared<int>(7);
    server::keptWithConnection(db, &key) = value;
    EXPECT_EQ(server::keptWithConnection(db, &key), value);
    static const char otherKey = 0;
    EXPECT_FALSE(server::keptWithConnection(db, &otherKey));
    const std::weak_ptr<int> kept = value;
    value.reset();
    EXPECT_FALSE(kept.expired());
    db.close();
    EXPECT_TRUE(kept.expired());
}
