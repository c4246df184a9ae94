/*
 * Points both servers at the shared PostgreSQL cluster with the same storage arguments. Tests can
 * open the cluster's databases themselves, and a set is created on the first server before both
 * start.
 */
#include "TwoServersTest.h"

#include "PostgresCluster.h"

void TwoServersTest::SetUp()
{
    if (!PostgresCluster::shared()->isRunning())
        GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
    const QStringList storage = {QStringLiteral("--storage"), QStringLiteral("postgresql:") + connection()};
    for (ServerProcess *s : {&m_first, &m_second})
        s->storageArguments = storage;
}

QString TwoServersTest::connection()
{
    return PostgresCluster::shared()->connectionString(QStringLiteral("postgres"));
}

server::Database TwoServersTest::openDatabase(const QString &name)
{
    server::Database db;
    // "Master" maps to ledra_master; any other name maps to ledra_set_ plus its lower case, for
    // example "Demo" to ledra_set_demo.
    db.openPostgres(connection(), name == QLatin1String("Master") ? QStringLiteral("ledra_master")
                                                                   : QStringLiteral("ledra_set_") + name.toLower(),
                    false);
    return db;
}

bool TwoServersTest::startBoth(const QString &set)
{
    // The chain stops at the first failure, so a later step does not run.
    return m_first.createAccountSet(set, QStringLiteral("两台服务器")) && m_first.start() && m_second.start();
}
