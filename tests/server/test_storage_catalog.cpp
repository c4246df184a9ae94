// What the storage answers about the file in place of the engine's own pragmas and tables,
// its named sequences, and the guard that refuses engine-only SQL from the code above it.

#include "DataFolder.h"
#include "Database.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StorageCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(dir.filePath(QStringLiteral("test.db")), true);
        db.executeScript(QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT NOT NULL, Amount numeric(18,2));"
            "CREATE VIEW V AS SELECT Code FROM T;"
            "CREATE TABLE ServerSequence (Name TEXT NOT NULL PRIMARY KEY, LastValue INTEGER NOT NULL);"));
    }
    // The message of the statement's refusal, empty when it ran.
    QString refusalOf(const QString &sql) const
    {
        try {
            db.query(sql);
            return QString();
        } catch (const server::DbError &e) {
            // the authorizer's refusal (a refused function is reported as a plain error)
            EXPECT_TRUE(e.isDenied() || e.text().contains(QLatin1String("not authorized"))) << sql.toStdString() << ": " << e.what();
            return e.text();
        }
    }

    QTemporaryDir dir;
    server::Database db;
};

} // namespace

TEST_F(StorageCatalog, AnswersTablesColumnsAndTheLastInsertedId)
{
    EXPECT_TRUE(db.tableExists(QStringLiteral("T")));
    EXPECT_FALSE(db.tableExists(QStringLiteral("V")));   // a view is no table
    EXPECT_FALSE(db.tableExists(QStringLiteral("sqlite_sequence")));
    EXPECT_FALSE(db.tableExists(QStringLiteral("Nothing")));
    // In the order they were made, without the engine's own (sqlite_sequence came with T).
    EXPECT_EQ(db.tableNames(), (QStringList{QStringLiteral("T"), QStringLiteral("ServerSequence")}));
    EXPECT_EQ(db.tableNames(true), (QStringList{QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("ServerSequence")}));

    const QList<server::Database::Column> columns = db.columns(QStringLiteral("T"));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].name, QStringLiteral("ID"));
    EXPECT_EQ(columns[0].declaredType, QByteArray("INTEGER"));
    EXPECT_EQ(columns[2].name, QStringLiteral("Amount"));
    EXPECT_EQ(columns[2].declaredType, QByteArray("numeric(18,2)"));
    EXPECT_EQ(db.columns(QStringLiteral("V")).size(), 1);
    EXPECT_TRUE(db.columns(QStringLiteral("Nothing")).isEmpty());

    db.execute(QStringLiteral("INSERT INTO T (ID, Code) VALUES (41, 'a')"));
    db.execute(QStringLiteral("INSERT INTO T (Code) VALUES ('b')"));
    EXPECT_EQ(db.lastInsertId(), 42);
}

TEST_F(StorageCatalog, ASequenceContinuesAcrossConnectionsAboveItsFloor)
{
    server::Database other;
    other.open(db.path(), false);
    EXPECT_EQ(db.nextInSequence(QStringLiteral("A")), 1);
    EXPECT_EQ(other.nextInSequence(QStringLiteral("A")), 2);
    EXPECT_EQ(db.nextInSequence(QStringLiteral("B")), 1);   // each name on its own
    // Rows with ids of their own push it up; a lower floor does not pull it back.
    EXPECT_EQ(other.nextInSequence(QStringLiteral("A"), 100), 101);
    EXPECT_EQ(db.nextInSequence(QStringLiteral("A"), 7), 102);
    // A draw stands or falls with its transaction.
    {
        server::Transaction taken(db, server::Transaction::Write);
        EXPECT_EQ(db.nextInSequence(QStringLiteral("A")), 103);
    }
    EXPECT_EQ(other.nextInSequence(QStringLiteral("A")), 103);
}

TEST_F(StorageCatalog, CheckpointFoldsTheLogInAndEmptiesIt)
{
    for (int i = 0; i < 50; ++i)
        db.execute(QStringLiteral("INSERT INTO T (Code) VALUES (?)"), {QString(500, u'x')});
    const QFileInfo log(db.path() + QStringLiteral("-wal"));
    EXPECT_GT(log.size(), 0);
    EXPECT_TRUE(db.checkpoint());
    EXPECT_EQ(QFileInfo(log.filePath()).size(), 0);
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM T")).rows[0][0].toInt(), 50);
}

TEST_F(StorageCatalog, TheGuardRefusesEngineOnlySqlButNotTheStoragesOwn)
{
    db.execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')"));
    for (const char *sql : {"PRAGMA user_version", "SELECT name FROM sqlite_master", "SELECT seq FROM sqlite_sequence",
                            "SELECT name FROM pragma_table_info('T')", "SELECT last_insert_rowid()",
                            "SELECT sqlite_version()"})
        EXPECT_TRUE(refusalOf(QString::fromLatin1(sql)).isEmpty()) << sql;   // unguarded, all run

    db.guardEngineSql();
    const QString pragma = refusalOf(QStringLiteral("PRAGMA user_version"));
    EXPECT_FALSE(pragma.isEmpty());
    for (const char *sql : {"SELECT name FROM sqlite_master", "SELECT name FROM SQLITE_SCHEMA", "SELECT seq FROM sqlite_sequence",
                            "DELETE FROM sqlite_sequence", "SELECT name FROM pragma_table_info('T')",
                            "SELECT last_insert_rowid()", "SELECT changes()", "SELECT sqlite_version()"})
        EXPECT_FALSE(refusalOf(QString::fromLatin1(sql)).isEmpty()) << sql;
    EXPECT_THROW(db.executeScript(QStringLiteral("PRAGMA foreign_keys = OFF")), server::DbError);

    // The storage's own questions still run, and ordinary SQL does.
    EXPECT_TRUE(db.tableExists(QStringLiteral("T")));
    EXPECT_EQ(db.columns(QStringLiteral("T")).size(), 3);
    EXPECT_EQ(db.userVersion(), 0);
    EXPECT_TRUE(db.integrityProblems().isEmpty());
    EXPECT_TRUE(db.checkpoint());
    EXPECT_EQ(db.lastInsertId(), 1);
    EXPECT_EQ(db.nextInSequence(QStringLiteral("A")), 1);
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM T")).rows[0][0].toInt(), 1);
    // A text the storage ran for itself is no pass for the same text from above.
    EXPECT_FALSE(refusalOf(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).isEmpty());

    // Under an authorizer of its own, a statement follows that authorizer's rules.
    db.setAuthorizer([](server::SqlAction, const char *) { return true; }, "open");
    EXPECT_TRUE(refusalOf(QStringLiteral("SELECT count(*) FROM sqlite_master")).isEmpty());
    db.setAuthorizer({});
    EXPECT_FALSE(refusalOf(QStringLiteral("SELECT count(*) FROM sqlite_master")).isEmpty());
}

#ifndef NDEBUG
// The test build opens the data folder's databases under the guard, so that server code
// that would not run on another engine fails here.
TEST(EngineGuard, TheTestBuildGuardsTheDataFoldersDatabases)
{
    QTemporaryDir dir;
    server::DataFolder folder(dir.path());
    folder.prepare();
    const server::Database master = folder.openMaster();
    EXPECT_THROW(master.query(QStringLiteral("SELECT count(*) FROM sqlite_master")), server::DbError);
    EXPECT_THROW(master.query(QStringLiteral("PRAGMA schema_version")), server::DbError);
    EXPECT_TRUE(master.tableExists(QStringLiteral("FerroDataBaseCW")));
}
#endif
