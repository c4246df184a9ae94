// On PostgreSQL the registry's connections are kept for the next caller, and a new set is a
// copy of the cluster's template of the schema. A kept connection never carries a named lock
// to its next caller, and one whose backend the cluster ended is not handed out again.

#include "ClusterDatabase.h"
#include "DataFolder.h"
#include "Database.h"
#include "PgTestSession.h"

#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <gtest/gtest.h>

using server::Database;

namespace {

qint64 backendOf(const Database &db)
{
    // Returns the server process id of the connection; a result with no row gives 0.
    return db.query(QStringLiteral("SELECT pg_backend_pid()")).rows.value(0).value(0).toLongLong();
}

class RegistryPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the shared cluster, so without it the whole fixture is skipped rather
        // than failed.
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        folder.emplace(dir.path(), clusterConnection(), QStringLiteral("regpool"));
        // The folder is prepared before any test calls openMaster on it.
        folder->prepare();
    }
    void TearDown() override
    {
        // The folder is destroyed before the drops below.
        folder.reset();
        // Removes every database starting with regpool_; the escaped underscore makes LIKE match
        // it literally, not as any single character.
        if (PostgresCluster::shared()->isRunning())
            for (const QStringList &row : maintenance().rows(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'regpool\\_%'")))
                maintenance().exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(row.value(0)));
    }
    PgTestSession &maintenance()
    {
        // A function-local static: one maintenance session, made on first use and shared by every
        // test of the fixture.
        static PgTestSession session(clusterConnection());
        return session;
    }

    QTemporaryDir dir;
    std::optional<server::DataFolder> folder;
};

TEST_F(RegistryPool, KeepsIdleConnectionsButNoLockedOrEndedOne)
{
    qint64 kept = 0;
    {
        const Database first = folder->openMaster();
        // Ending the scope hands the connection back, so the next openMaster should get this
        // backend again.
        kept = backendOf(first);
    }
    {
        const Database again = folder->openMaster();
        EXPECT_EQ(backendOf(again), kept);
        const Database meanwhile = folder->openMaster();   // while one is out, another gets its own
        EXPECT_NE(backendOf(meanwhile), kept);
    }

    {
        const Database locking = folder->openMaster();
        // The connection goes back with the lock still taken; the check below passes only if that
        // lock does not stay with the kept connection.
        ASSERT_TRUE(locking.tryLockName(QStringLiteral("pool test"), Database::LockMode::Exclusive));
    }
    const Database other = openOnCluster(QStringLiteral("regpool_master"));
    EXPECT_TRUE(other.tryLockName(QStringLiteral("pool test"), Database::LockMode::Exclusive))
        << "the lock went on with a kept connection";

    {
        const Database ended = folder->openMaster();
        kept = backendOf(ended);
    }
    // Ends the kept backend from outside.
    maintenance().exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(kept));
    const QString gone = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(kept);
    // Waits until PostgreSQL no longer lists the pid, so the termination is complete before the
    // next open.
    while (maintenance().value(gone) != QLatin1String("0"))
        QThread::yieldCurrentThread();
    const Database next = folder->openMaster();
    EXPECT_NE(backendOf(next), kept);
    // count(*) always yields one row, so this checks that the new connection can run a query.
    EXPECT_EQ(next.query(QStringLiteral("SELECT count(*) FROM FerroDataBaseCW")).rows.size(), 1);
}

TEST_F(RegistryPool, ANewSetIsACopyOfTheSchemaTemplate)
{
    folder->createAccountSet(QStringLiteral("Copied"), QStringLiteral("复制"));
    const QList<QStringList> templates = maintenance().rows(QStringLiteral(
        "SELECT datistemplate, datallowconn FROM pg_database WHERE datname LIKE 'ledra\\_template\\_accountset\\_%'"));
    ASSERT_EQ(templates.size(), 1);
    // PostgreSQL returns booleans as text: the template is marked as one and refuses connections.
    EXPECT_EQ(templates[0], (QStringList{QStringLiteral("t"), QStringLiteral("f")}));
    const Database set = folder->openAccountSet(QStringLiteral("Copied"));
    EXPECT_EQ(set.userVersion(), server::schemaScripts(QStringLiteral("accountset")).last().version);
    EXPECT_FALSE(set.query(QStringLiteral("SELECT 1 FROM AAAAAHA")).rows.isEmpty());   // and its content
}

} // namespace
