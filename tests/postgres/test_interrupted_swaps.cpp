// Databases that a restore, migration or year close left half swapped on the cluster
// (<prefix>_new_<set>, <prefix>_old_<set>) are dropped when a server starts, unless another
// server is at work on them: swapping that name, serving its set, or connected to one. Names
// that another data folder's longer prefix could have made stay. The copy that a swap fills
// holds the lock of its name until it is done.

#include "DataFolder.h"
#include "Database.h"
#include "PgTestSession.h"
#include "ClusterDatabase.h"
#include "QStringPrint.h"
#include "ServerProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::Database;

namespace {

// The databases of the prefix "swaps" that are not its registry or a set.
QStringList swapDatabases(PgTestSession &cluster)
{
    QStringList names;
    for (const QStringList &row : cluster.rows(QStringLiteral(
             "SELECT datname FROM pg_database WHERE datname LIKE 'swaps\\_%' AND datname NOT IN "
             "('swaps_master', 'swaps_set_served') ORDER BY datname")))
        names << row.value(0);
    return names;
}

TEST(InterruptedSwaps, AreDroppedAtStartUnlessAnotherServerIsAtWorkOnThem)
{
    if (!PostgresCluster::shared()->isRunning())
        GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
    ServerProcess server;
    server.storageArguments = {QStringLiteral("--storage"), QStringLiteral("postgresql:") + clusterConnection(),
                               QStringLiteral("--database-prefix"), QStringLiteral("swaps")};
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Served"), QStringLiteral("使用中")));
    PgTestSession maintenance(clusterConnection());
    const QStringList leftovers = {QStringLiteral("swaps_new_gone"),      QStringLiteral("swaps_old_gone"),
                                   QStringLiteral("swaps_new_swapping"),  QStringLiteral("swaps_old_served"),
                                   QStringLiteral("swaps_old_connected"), QStringLiteral("swaps_new_set_other")};
    for (const QString &name : leftovers)
        maintenance.exec(QStringLiteral("CREATE DATABASE %1").arg(name));

    {
        // Another server restoring "Swapping" holds the lock of that name's swaps; another
        // serves "Served" (its sessions' lock in the registry); someone is connected to one.
        const Database restoring = openOnCluster(QStringLiteral("postgres"));
        ASSERT_TRUE(restoring.tryLockName(QStringLiteral("swapping|swaps_set_swapping"), Database::LockMode::Exclusive));
        const Database serving = openOnCluster(QStringLiteral("swaps_master"));
        ASSERT_TRUE(serving.tryLockName(QStringLiteral("account set|SERVED"), Database::LockMode::Shared));
        const Database connected = openOnCluster(QStringLiteral("swaps_old_connected"));

        ASSERT_TRUE(server.start());
        EXPECT_EQ(swapDatabases(maintenance),
                  (QStringList{QStringLiteral("swaps_new_set_other"), QStringLiteral("swaps_new_swapping"),
                               QStringLiteral("swaps_old_connected"), QStringLiteral("swaps_old_served")}));
        ASSERT_EQ(server.stop(), 0);
    }

    // Once they are done, the next start drops theirs too.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(swapDatabases(maintenance), QStringList{QStringLiteral("swaps_new_set_other")});
    ASSERT_EQ(server.stop(), 0);
    for (const QString &name : {QStringLiteral("swaps_new_set_other"), QStringLiteral("swaps_set_served"), QStringLiteral("swaps_master")})
        maintenance.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

TEST(InterruptedSwaps, ACopyHoldsTheLockOfItsNameUntilItIsDone)
{
    if (!PostgresCluster::shared()->isRunning())
        GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
    QTemporaryDir folder;
    const server::DataFolder cluster(folder.path(), clusterConnection(), QStringLiteral("swaplock"));
    const Database source = server::openDatabase(folder.filePath(QStringLiteral("source.db")), true);
    server::upgradeSchema(source, QStringLiteral("accountset"));
    // Whether another server could take the lock of the name's swaps now.
    const auto swapsFree = [] {
        const Database other = openOnCluster(QStringLiteral("postgres"));
        return other.tryLockName(QStringLiteral("swapping|swaplock_set_held"), Database::LockMode::Exclusive);
    };
    const server::SetStorage &storage = cluster.storage();
    {
        const auto copy = storage.incomingCopy(QStringLiteral("Held"), QStringLiteral("accountset"), source);
        EXPECT_FALSE(swapsFree()) << "a starting server would drop the copy";
        EXPECT_THROW(storage.incomingCopy(QStringLiteral("Held"), QStringLiteral("accountset"), source), server::DbError);
        PgTestSession maintenance(clusterConnection());
        EXPECT_EQ(maintenance.value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = 'swaplock_new_held'")),
                  QStringLiteral("1")) << "the second copy leaves the first one's database";
    }
    EXPECT_TRUE(swapsFree());
}

} // namespace
