#pragma once
// Where the servers of the tests keep their databases. By default SQLite files in each data
// folder. The suites' PostgreSQL pass sets LEDRA_TEST_STORAGE=postgresql:CLUSTER_FOLDER:
// then every data folder has databases of its own in the run's cluster
// (PostgresCluster::shared()), their names beginning with a prefix made from the folder's
// path, so that tests running at once, and the servers of one test, never meet.

#include <QString>
#include <QStringList>

namespace teststorage {

// True in the PostgreSQL pass.
bool onPostgres();
// The libpq connection to the run's cluster (its maintenance database), for --storage.
QString postgresConnection();
// What the names of a data folder's databases begin with (--database-prefix).
QString databasePrefix(const QString &dataFolder);
// The arguments that put a server of the data folder on the pass's storage (none on SQLite).
QStringList serverArguments(const QString &dataFolder);
// Drops the data folder's databases from the cluster, also while a server still holds them.
void dropDatabases(const QString &dataFolder);

} // namespace teststorage
