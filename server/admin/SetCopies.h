#pragma once
// An account set (or the registry) copied between the engines. Backups keep a set as a
// SQLite file on either engine: the portable form, which a restore on either reads. On
// SQLite the engine's online backup makes it; on PostgreSQL the set's rows are copied into
// a new file of the set's schema version. Onto PostgreSQL a set travels the other way: its
// rows fill a new database of the cluster, which then takes the place of the old one.

#include "Database.h"

#include <QString>

namespace server {

class DataFolder;

// Writes one consistent snapshot of the open set into a new SQLite file at path, while other
// sessions keep working. Throws DbError.
void writeSqliteSnapshot(const Database &set, const QString &path);

// A database of the cluster filled with the rows of `source`, a database of `kind` ("master"
// or "accountset") at a schema version this server knows, waiting to take the place of the
// registered name's database. Dropped unless swapped in, so that a failure at any point
// before the swap leaves the old database as it was and nothing beside it.
class IncomingPostgresDatabase {
public:
    // Throws DbError (nothing left behind then).
    IncomingPostgresDatabase(const DataFolder &cluster, const QString &registeredName, const QString &kind,
                             const Database &source);
    ~IncomingPostgresDatabase();
    IncomingPostgresDatabase(const IncomingPostgresDatabase &) = delete;
    IncomingPostgresDatabase &operator=(const IncomingPostgresDatabase &) = delete;

    // Puts it in the place of the registered name's database and drops the old one: nobody
    // may be connected to either. Throws DbError when the swap fails (the old one stays).
    void swapIn();

private:
    Database m_swapping;   // holds DataFolder::lockSwapsOf for the name until the end
    QString m_connection;
    QString m_incoming;   // the names of the cluster's databases in the swap
    QString m_registered;
    QString m_outgoing;
    bool m_swapped = false;
};

} // namespace server
