/*
 * Sets up each test with two servers on one account set name, one on SQLite and one on the shared
 * PostgreSQL cluster, each with a logged-in client. texts turns packet rows into strings so the
 * two servers' answers can be compared.
 */
#include "BothBackendsTest.h"

#include "PostgresCluster.h"

QList<QStringList> texts(const wire::DataPacket &packet)
{
    QList<QStringList> out;
    for (const QVariantList &row : packet.rows) {
        QStringList cells;
        // Nulls become "NULL", so a null and an empty text stay distinct.
        for (const QVariant &v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells;
    }
    return out;
}

void BothBackendsTest::SetUp()
{
    // Without the cluster the whole test is skipped before any server is made.
    if (!PostgresCluster::shared()->isRunning()) GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
    m_postgres.storageArguments = {QStringLiteral("--storage"),
                                   QStringLiteral("postgresql:")
                                       + PostgresCluster::shared()->connectionString(QStringLiteral("postgres"))};
    // The cluster lives as long as the process: each test makes a set of its own.
    static int made = 0;
    // With a name such as Both1, Both2 and so on, no test meets an earlier test's set on the
    // cluster.
    m_setName = QStringLiteral("Both%1").arg(++made);
    const QString &name = m_setName;
    // Both servers get the same set name and description before each one starts.
    for (ServerProcess *server : {&m_sqlite, &m_postgres}) {
        ASSERT_TRUE(server->createAccountSet(name, QStringLiteral("两种存储")));
        ASSERT_TRUE(server->start());
    }
    // Clients connect only after both servers have started.
    ASSERT_TRUE(m_onSqlite.connectTo(m_sqlite));
    ASSERT_TRUE(m_onSqlite.logIn(name));
    ASSERT_TRUE(m_onPostgres.connectTo(m_postgres));
    ASSERT_TRUE(m_onPostgres.logIn(name));
}
