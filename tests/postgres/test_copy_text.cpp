// Rows copied between a SQLite file and a database of the throw-away cluster, both ways, as
// backups and restores copy them: every kind of value comes back as it was (money to the
// unit at both ends of its range, texts with every character COPY escapes, bytes, doubles,
// nulls), across many chunks of rows; a copy that fails half way leaves both connections
// fit to go on and nothing written.

#include "ClusterDatabase.h"
#include "Database.h"
#include "RowCopy.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::Database;

namespace {

constexpr char kSqliteTable[] = "CREATE TABLE Kinds (Id INTEGER PRIMARY KEY, Amount MONEY, Rate REAL, Note TEXT, "
                                "Picture BLOB, Made DATETIME, Count INTEGER NOT NULL)";
constexpr char kPostgresTable[] = "CREATE TABLE kinds (id bigint PRIMARY KEY, amount numeric(19,4), rate double precision, "
                                  "note text, picture bytea, made timestamp, count bigint NOT NULL)";

// Rows as SQLite keeps them: money in units of 10^-4, and once as a REAL it was written as.
void fillKinds(const Database &db)
{
    db.execute(QStringLiteral("INSERT INTO Kinds VALUES (1, -9223372036854775807, -0.0, '', x'', '2026-01-31 10:20:30', 0)"));
    db.execute(QStringLiteral("INSERT INTO Kinds VALUES (2, 9223372036854775807, 1e300, ?, x'005c09ff0a0d', NULL, -7)"),
               {QStringLiteral("路径 C:\\账\t套\n第二行\r\b\f\v \\N \\\\ end\\")});
    db.execute(QStringLiteral("INSERT INTO Kinds VALUES (3, 1, 0.1, '\\N', NULL, NULL, 9223372036854775807)"));
    db.execute(QStringLiteral("INSERT INTO Kinds (Id, Count) VALUES (4, -9223372036854775808)"));
    db.execute(QStringLiteral("INSERT INTO Kinds (Id, Amount, Count) VALUES (5, 12.345, 1)"));
    // Enough rows for many chunks of the copy.
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 5009) "
                              "INSERT INTO Kinds SELECT i, i * 10001 - 25000000, i / 7.0, 'row ' || i || ' 记账凭证', "
                              "NULL, '2026-02-01 00:00:00', i FROM n"));
}

void expectSameRows(const Database &original, const Database &copy)
{
    for (const server::TableComparison &t : server::compareRows(original, copy)) {
        EXPECT_TRUE(t.same()) << qPrintable(t.table) << ": " << qPrintable(t.difference);
        EXPECT_EQ(t.rows, 5005) << qPrintable(t.table);
    }
}

class CopyText : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        ASSERT_TRUE(m_dir.isValid());
        m_database = QStringLiteral("copy_text_%1").arg(QCoreApplication::applicationPid());
        server::dropPostgresDatabase(clusterConnection(), m_database);
        m_postgres.openPostgres(clusterConnection(), m_database, true);
        m_postgres.executeScript(QString::fromLatin1(kPostgresTable));
    }
    void TearDown() override
    {
        if (m_postgres.isOpen()) {
            m_postgres.close();
            server::dropPostgresDatabase(clusterConnection(), m_database);
        }
    }

    Database sqliteFile(const QString &name) const
    {
        Database db;
        db.open(m_dir.filePath(name), true);
        db.executeScript(QString::fromLatin1(kSqliteTable));
        return db;
    }

    QTemporaryDir m_dir;
    QString m_database;
    Database m_postgres;
};

TEST_F(CopyText, EveryKindOfValueGoesToPostgresAndBackAsItWas)
{
    const Database original = sqliteFile(QStringLiteral("original.db"));
    fillKinds(original);
    EXPECT_EQ(server::copyRows(original, m_postgres), 5005);
    expectSameRows(original, m_postgres);
    EXPECT_EQ(m_postgres.query(QStringLiteral("SELECT amount::text, count FROM kinds WHERE id IN (1, 2, 5) ORDER BY id")).rows,
              (QList<QVariantList>{{QStringLiteral("-922337203685477.5807"), qint64(0)},
                                   {QStringLiteral("922337203685477.5807"), qint64(-7)},
                                   {QStringLiteral("12.3450"), qint64(1)}}));

    const Database back = sqliteFile(QStringLiteral("back.db"));
    EXPECT_EQ(server::copyRows(m_postgres, back), 5005);
    expectSameRows(original, back);
    // As SQLite keeps them: money in units, the REAL now exact, bytes as bytes, the empty
    // text and bytes not null.
    const QString raw = QStringLiteral("SELECT typeof(Amount), CAST(Amount AS TEXT), typeof(Rate), typeof(Note), length(Note), "
                                       "typeof(Picture), hex(Picture) FROM Kinds WHERE Id = ?");
    EXPECT_EQ(back.query(raw, {1}).rows.value(0),
              (QVariantList{"integer", "-9223372036854775807", "real", "text", 0, "blob", ""}));
    EXPECT_EQ(back.query(raw, {2}).rows.value(0),
              (QVariantList{"integer", "9223372036854775807", "real", "text", 28, "blob", "005C09FF0A0D"}));
    EXPECT_EQ(back.query(raw, {5}).rows.value(0), (QVariantList{"integer", "123450", "null", "null", QVariant(), "null", ""}));
    EXPECT_EQ(back.query(QStringLiteral("SELECT Note FROM Kinds WHERE Id = 2")).rows.value(0).value(0),
              QStringLiteral("路径 C:\\账\t套\n第二行\r\b\f\v \\N \\\\ end\\"));
    EXPECT_EQ(back.query(QStringLiteral("SELECT Note FROM Kinds WHERE Id = 3")).rows.value(0).value(0), QStringLiteral("\\N"));
}

// A row the target refuses, on each side: the copy fails whole, and both connections go on.
TEST_F(CopyText, ACopyThatFailsHalfWayWritesNothingAndLeavesBothConnectionsWorking)
{
    const Database source = sqliteFile(QStringLiteral("source.db"));
    fillKinds(source);
    // PostgreSQL refuses a duplicate key at the end of the copy.
    source.execute(QStringLiteral("CREATE TABLE Extra (Id INTEGER)"));
    m_postgres.executeScript(QStringLiteral("CREATE TABLE extra (id bigint UNIQUE)"));
    source.execute(QStringLiteral("INSERT INTO Extra VALUES (1), (2), (1)"));
    EXPECT_THROW(server::copyRows(source, m_postgres), server::DbError);
    EXPECT_EQ(m_postgres.query(QStringLiteral("SELECT count(*) FROM kinds")).rows.value(0).value(0), qint64(0));

    // SQLite refuses a row amid PostgreSQL's rows: the rest are read away.
    source.execute(QStringLiteral("DELETE FROM Extra"));
    ASSERT_EQ(server::copyRows(source, m_postgres), 5005);
    Database strict;
    strict.open(m_dir.filePath(QStringLiteral("strict.db")), true);
    strict.executeScript(QString::fromLatin1(kSqliteTable).replace(QStringLiteral("NOT NULL"),
                                                                    QStringLiteral("NOT NULL CHECK (Count <> 2000)")));
    strict.execute(QStringLiteral("CREATE TABLE Extra (Id INTEGER)"));
    EXPECT_THROW(server::copyRows(m_postgres, strict), server::DbError);
    EXPECT_EQ(strict.query(QStringLiteral("SELECT count(*) FROM Kinds")).rows.value(0).value(0), qint64(0));
    EXPECT_EQ(m_postgres.query(QStringLiteral("SELECT count(*) FROM kinds")).rows.value(0).value(0), qint64(5005));
}

} // namespace

namespace {

// Foreign keys step aside while the rows go in, and come back checking every row.
TEST_F(CopyText, ForeignKeysComeBackAndCheckTheCopiedRows)
{
    m_postgres.executeScript(QStringLiteral("CREATE TABLE heads (id bigint PRIMARY KEY); "
                                            "CREATE TABLE lines (id bigint PRIMARY KEY, head bigint REFERENCES heads (id))"));
    const auto foreignKeys = [&] {
        return m_postgres.query(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE contype = 'f'")).rows.value(0).value(0);
    };
    const Database source = sqliteFile(QStringLiteral("keys.db"));
    source.executeScript(QStringLiteral("CREATE TABLE Heads (Id INTEGER PRIMARY KEY); "
                                        "CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Head INTEGER)"));
    source.execute(QStringLiteral("INSERT INTO Heads VALUES (1), (2)"));
    source.execute(QStringLiteral("INSERT INTO Lines VALUES (10, 1), (11, 2), (12, NULL)"));
    EXPECT_EQ(server::copyRows(source, m_postgres), 5);
    EXPECT_EQ(foreignKeys(), qint64(1));
    EXPECT_THROW(m_postgres.execute(QStringLiteral("INSERT INTO lines VALUES (13, 3)")), server::DbError);

    // A line whose head is missing fails the copy, and the key stays.
    source.execute(QStringLiteral("INSERT INTO Lines VALUES (13, 3)"));
    EXPECT_THROW(server::copyRows(source, m_postgres), server::DbError);
    EXPECT_EQ(foreignKeys(), qint64(1));
    EXPECT_EQ(m_postgres.query(QStringLiteral("SELECT count(*) FROM lines")).rows.value(0).value(0), qint64(3));
}

} // namespace
