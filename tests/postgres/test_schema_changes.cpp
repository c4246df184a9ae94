// The T-SQL layer keeps the tables' columns per database and reads them again only when the
// schema moved: a change made by another connection, or another process, is seen by the
// next batch, whether the database counts its changes (the event trigger of its scripts)
// or the storage sums over the catalog (a role that may not make event triggers). The
// statements that come again run prepared, and a change of their tables reaches them too.

#include "BothBackendsTest.h"
#include "DataFolder.h"
#include "PostgresCluster.h"
#include "SeededVouchers.h"
#include "TsqlEngine.h"
#include "TwoServersTest.h"
#include "VoucherTestClient.h"

#include <gtest/gtest.h>

using server::Database;
using server::Transaction;

namespace {

enum class Counting { ByTrigger, ByCatalog };

class SchemaChanges : public ::testing::TestWithParam<Counting> {
protected:
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        m_database = GetParam() == Counting::ByTrigger ? QStringLiteral("schema_counted") : QStringLiteral("schema_summed");
        const Database setup = open(true);
        setup.setUserVersion(1);   // as a set's: its scripts ran once
        setup.executeScript(QStringLiteral("DROP TABLE IF EXISTS Sheet"));
        if (GetParam() == Counting::ByCatalog)
            setup.executeScript(QStringLiteral("DROP EVENT TRIGGER IF EXISTS ledra_schema_change"));
        const QString triggers = QStringLiteral("SELECT count(*) FROM pg_event_trigger WHERE evtname = 'ledra_schema_change'");
        ASSERT_EQ(setup.query(triggers).rows.value(0).value(0).toLongLong(), GetParam() == Counting::ByTrigger ? 1 : 0);
    }

    // Through the server's own opening, which gives a new database the scripts of
    // schema/postgresql (the trigger among them, the cluster's user being a superuser).
    Database open(bool create = false) const
    {
        return server::openPostgresDatabase(PostgresCluster::shared()->connectionString(QStringLiteral("postgres")),
                                            m_database, create);
    }

    static tsql::ResultSet query(const Database &db, const QString &text)
    {
        tsql::BatchResult result = tsql::run(db, text, tsql::Access::ReadOnly, nullptr, {});
        return result.rows.value_or(tsql::ResultSet{});
    }

    QString m_database;
};

bool isExact(const tsql::ResultSet &rows)
{
    return !rows.rows.isEmpty() && rows.rows[0][0].metaType() == QMetaType::fromType<Decimal>();
}

TEST_P(SchemaChanges, TablesMadeAndAlteredByAnotherConnectionAreSeenByTheNextBatch)
{
    const Database changing = open();
    const Database reading = open();
    changing.executeScript(QStringLiteral("CREATE TABLE Sheet (Amount integer); INSERT INTO Sheet VALUES (7)"));
    // Twice: the text comes again, and its statement is kept prepared.
    query(reading, QStringLiteral("select Amount from Sheet"));
    tsql::ResultSet rows = query(reading, QStringLiteral("select Amount from Sheet"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_FALSE(isExact(rows));
    EXPECT_EQ(rows.rows[0][0].toLongLong(), 7);

    // The same text again: read as money now, which only the new column type tells.
    changing.executeScript(QStringLiteral("ALTER TABLE Sheet ALTER COLUMN Amount TYPE ledra_money"));
    rows = query(reading, QStringLiteral("select Amount from Sheet"));
    ASSERT_TRUE(isExact(rows));
    EXPECT_EQ(rows.rows[0][0].value<Decimal>().toString(), QStringLiteral("7.0000"));
    EXPECT_EQ(rows.scales.value(0), 4);

    changing.executeScript(QStringLiteral("ALTER TABLE Sheet ADD COLUMN Rate decimal(9,2) DEFAULT 1.5"));
    rows = query(reading, QStringLiteral("select Rate * 2 from Sheet"));
    ASSERT_TRUE(isExact(rows));
    EXPECT_EQ(rows.rows[0][0].value<Decimal>().toString(), QStringLiteral("3.00"));
}

// A change not yet committed is the changing connection's own: it translates against it
// at once, the others after the commit (meanwhile the table's lock keeps them out).
TEST_P(SchemaChanges, AChangeIsSeenByItsOwnConnectionBeforeItsCommit)
{
    const Database changing = open();
    const Database reading = open();
    changing.executeScript(QStringLiteral("CREATE TABLE Sheet (Amount integer); INSERT INTO Sheet VALUES (7)"));
    EXPECT_FALSE(isExact(query(reading, QStringLiteral("select Amount from Sheet"))));
    EXPECT_FALSE(isExact(query(changing, QStringLiteral("select Amount from Sheet"))));
    {
        Transaction t(changing, Transaction::Write);
        changing.executeScript(QStringLiteral("ALTER TABLE Sheet ALTER COLUMN Amount TYPE ledra_money"));
        EXPECT_TRUE(isExact(query(changing, QStringLiteral("select Amount from Sheet"))));
        t.commit();
    }
    EXPECT_TRUE(isExact(query(reading, QStringLiteral("select Amount from Sheet"))));
}

// A change rolled back is forgotten by its own connection too, which translated against it
// meanwhile.
TEST_P(SchemaChanges, AChangeRolledBackIsForgottenByItsOwnConnection)
{
    const Database changing = open();
    changing.executeScript(QStringLiteral("CREATE TABLE Sheet (Amount integer); INSERT INTO Sheet VALUES (7)"));
    EXPECT_FALSE(isExact(query(changing, QStringLiteral("select Amount from Sheet"))));
    {
        Transaction t(changing, Transaction::Write);
        changing.executeScript(QStringLiteral("ALTER TABLE Sheet ALTER COLUMN Amount TYPE ledra_money"));
        EXPECT_TRUE(isExact(query(changing, QStringLiteral("select Amount from Sheet"))));
    }
    EXPECT_FALSE(isExact(query(changing, QStringLiteral("select Amount from Sheet"))));
}

// A session's temporary table is its own: the other session's batch does not find it, and
// its making changes nothing the other translates against.
TEST_P(SchemaChanges, ATemporaryTableIsItsSessionsAlone)
{
    const Database own = open();
    const Database other = open();
    other.executeScript(QStringLiteral("CREATE TABLE Sheet (Amount integer); INSERT INTO Sheet VALUES (7)"));
    EXPECT_FALSE(isExact(query(other, QStringLiteral("select Amount from Sheet"))));
    own.executeScript(QStringLiteral("CREATE TEMPORARY TABLE Scratch (Amount ledra_money); INSERT INTO Scratch VALUES (2)"));
    EXPECT_EQ(query(own, QStringLiteral("select Amount from Scratch")).rows.size(), 1);
    EXPECT_THROW(query(other, QStringLiteral("select Amount from Scratch")), tsql::Error);
    EXPECT_FALSE(isExact(query(other, QStringLiteral("select Amount from Sheet"))));
    EXPECT_FALSE(other.tableNames().contains(QStringLiteral("scratch"), Qt::CaseInsensitive));
}

// Statements that come again run prepared; one whose table's columns changed since runs
// anew, as the changed table gives it, and stays prepared again after.
TEST_P(SchemaChanges, AStatementThatComesAgainReadsTheColumnsAsTheyAreNow)
{
    const Database changing = open();
    const Database reading = open();
    changing.executeScript(QStringLiteral("CREATE TABLE Sheet (Amount integer, Code text); INSERT INTO Sheet VALUES (7, 'a')"));
    const QString text = QStringLiteral("SELECT * FROM Sheet");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reading.query(text).rows, (QList<QVariantList>{{qint64(7), QStringLiteral("a")}}));
    changing.executeScript(QStringLiteral("ALTER TABLE Sheet DROP COLUMN Code; ALTER TABLE Sheet ALTER COLUMN Amount TYPE text"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reading.query(text).rows, (QList<QVariantList>{{QStringLiteral("7")}}));
}

INSTANTIATE_TEST_SUITE_P(Markers, SchemaChanges, ::testing::Values(Counting::ByTrigger, Counting::ByCatalog),
                         [](const ::testing::TestParamInfo<Counting> &info) {
                             return info.param == Counting::ByTrigger ? "Trigger" : "Catalog";
                         });

// A column added to a set by another process (a schema upgrade by another server, here the
// test's own connection) is read by the next query of a client of either server.
TEST_F(TwoServersTest, AColumnAddedByAnotherProcessIsReadByTheNextQuery)
{
    const QString set = QStringLiteral("schemamoves");
    ASSERT_TRUE(startBoth(set));
    VoucherTestClient first;
    VoucherTestClient second;
    ASSERT_TRUE(first.connectTo(m_first) && first.logIn(set));
    ASSERT_TRUE(second.connectTo(m_second) && second.logIn(set));
    openDatabase(set).executeScript(QStringLiteral("ALTER TABLE AAAAAHA ADD COLUMN Shift integer DEFAULT 2"));
    const QString text = QStringLiteral("select max(Shift) from AAAAAHA");
    for (VoucherTestClient *client : {&first, &second})
        EXPECT_EQ(texts(client->queryRows(text)), (QList<QStringList>{{QStringLiteral("2")}}));

    // The same text again: money now, which only the new column type tells.
    openDatabase(set).executeScript(QStringLiteral("ALTER TABLE AAAAAHA ALTER COLUMN Shift TYPE ledra_money"));
    for (VoucherTestClient *client : {&first, &second}) {
        const wire::DataPacket rows = client->queryRows(text);
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(seeded::exact(rows.rows[0][0]).toString(), QStringLiteral("2.0000"));
    }
}

} // namespace
