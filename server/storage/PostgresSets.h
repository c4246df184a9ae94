#pragma once
// The registry and the account sets as databases of a PostgreSQL cluster: <prefix>_master
// and <prefix>_set_<name> (the prefix ledra unless told, so that several installations share
// one cluster). Several servers, each with its own data folder, may serve them at once.

#include "SetStorage.h"

#include <optional>

namespace server {

class ConnectionPool;

// Opens a database of a cluster (see Database::openPostgres); it first gets the functions,
// types and collation keys of the scripts of schema/postgresql that it does not hold yet
// (Database::engineScriptsVersion). Throws DbError.
Database openPostgresDatabase(const QString &connection, const QString &database, bool create);

class PostgresSets : public SetStorage {
public:
    // connection: the cluster's libpq connection string or service. openFile opens the SQLite
    // images that fill the cluster's databases. Throws DbError for a prefix that is not a
    // plain lower-case name (isDatabasePrefix).
    PostgresSets(const QString &connection, const QString &databasePrefix, OpenFile openFile);

    // 1 to 20 lower-case letters, digits or '_', beginning with a letter: it becomes part of
    // database names unquoted by people's tools.
    static bool isDatabasePrefix(const QString &prefix);

    // The registry's connections come from a pool: a connection costs the cluster a process.
    Database open(const QString &name) const override;
    void prepareRegistry() const override;
    Database makeSet(const QString &name) const override;
    // The database first: the cluster refuses while anybody (another process too) is
    // connected, and the set then stays registered and whole.
    void dropSet(const QString &name, const std::function<void()> &unregister) const override;
    std::unique_ptr<IncomingDatabase> incomingFile(const QString &name, const QString &copyFile) const override;
    std::unique_ptr<IncomingDatabase> incomingCopy(const QString &name, const QString &kind,
                                                   const Database &source) const override;
    // The cluster's database of the name; throws DbError for a name too long for PostgreSQL
    // (63 bytes in all).
    QString location(const QString &name) const override;
    bool holds(const QString &name) const override;
    QList<StoredDatabase> storedDatabases() const override;
    QString checkNote() const override;
    bool sharedWithOtherServers() const override { return true; }
    // The incoming and outgoing databases that an interrupted swap left, unless another
    // server is at work on them, serves their set or is connected to them.
    void removeInterruptedSwaps(const WhileUnused &whileUnused) const override;

private:
    // The same name's databases that a swap fills (<prefix>_new_<name>) and that the one it
    // replaces is renamed to meanwhile (<prefix>_old_<name>).
    QString incomingDatabase(const QString &name) const;
    QString outgoingDatabase(const QString &name) const;
    // Taken by whoever fills and swaps the databases of a name for as long as it works on
    // them, so that no other server drops them meanwhile: a lock of the cluster's maintenance
    // database, held by the connection answered until it closes. Empty while another
    // connection holds it.
    std::optional<Database> lockSwapsOf(const QString &database) const;
    // Makes the database as a copy of the cluster's template of this program's newest schema
    // of the kind, made once by whichever server needs it first (a tenth of the work of
    // running the scripts for each database). False when it exists.
    bool copySchemaTemplate(const QString &database, const QString &kind) const;

    QString m_connection;
    QString m_prefix;
    OpenFile m_openFile;
    std::shared_ptr<ConnectionPool> m_registryPool;
};

} // namespace server
