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

// The texts of the scripts of server/schema/postgresql, in order: the functions, domains and
// collation keys the server puts in each of its databases. Throws when one is unreadable.
QStringList postgresScripts();
// Makes a database of its own in the pass's cluster for one test, holding what
// postgresScripts() make, and answers its name. It is copied from a template that the first
// test of the run makes (cheaper than running the scripts per test). Throws std::runtime_error.
QString createScratchDatabase();
// Drops a database of the cluster, also while a connection still holds it.
void dropDatabase(const QString &name);

} // namespace teststorage
