#pragma once
// The shared test cluster as the PostgreSQL tests use it: the connection a server is given,
// and a database of the cluster opened as the server opens one.

#include "Database.h"
#include "PostgresCluster.h"

#include <QStringList>

inline QString clusterConnection()
{
    return PostgresCluster::shared()->connectionString(QStringLiteral("postgres"));
}

// What a ServerProcess is given to keep its databases in the cluster.
inline QStringList clusterStorageArguments()
{
    return {QStringLiteral("--storage"), QStringLiteral("postgresql:") + clusterConnection()};
}

inline server::Database openOnCluster(const QString &database)
{
    server::Database db;
    db.openPostgres(clusterConnection(), database, false);
    return db;
}
