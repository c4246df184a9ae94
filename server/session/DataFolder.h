#pragma once
// The data folder: the registry database "Master" (table FerroDataBaseCW) and one SQLite
// file per account set under sets/, or with a PostgreSQL cluster one database of the cluster
// each (<prefix>_master, <prefix>_set_<name>, the prefix ledra unless told; the folder keeps
// the rest). Names from clients are
// only ever looked up in the registry; a file path or database name is built from the
// registry's own, checked name.

#include "AccountSetContent.h"
#include "Database.h"
#include "SetUsage.h"

#include <QList>
#include <QString>
#include <climits>
#include <memory>
#include <optional>

namespace server {

class ConnectionPool;
class LoginThrottle;

// Opens a database of a data folder (the registry, a set, a copy being restored): it speaks
// the client's dialect, the collation and the T-SQL functions that schemas and client SQL
// use. The test build (with assertions) refuses there the SQL that only this engine knows
// (guardEngineSql).
// Throws DbError.
Database openDatabase(const QString &path, bool create);
// The same for a database of a PostgreSQL cluster (see Database::openPostgres); it first
// gets the functions, types and collation keys of the scripts of schema/postgresql that it
// does not hold yet (Database::engineScriptsVersion).
Database openPostgresDatabase(const QString &connection, const QString &database, bool create);

class DataFolder {
public:
    // postgres: the cluster's libpq connection string or service, or empty for SQLite files.
    // databasePrefix: what the cluster's database names begin with, so that several
    // installations can share one cluster; a plain lower-case name (isDatabasePrefix).
    explicit DataFolder(const QString &dataFolder, const QString &postgres = {},
                        const QString &databasePrefix = kDefaultDatabasePrefix);

    QString dataFolder() const { return m_folder; }
    bool onPostgres() const { return !m_postgres.isEmpty(); }
    // The cluster's libpq connection string or service; empty for SQLite files.
    QString postgresConnection() const { return m_postgres; }
    // Creates the folder, the registry and the backup key when missing and steps the
    // registry's schema forward.
    void prepare();
    // Removes what an interrupted restore or backup left behind. Only the process that
    // serves the folder may: in any other the files may be those of one still under way.
    // On PostgreSQL also the incoming and outgoing databases that an interrupted swap left,
    // unless another server is at work on them or serves their set (any server of the
    // cluster may start at any time).
    void removeInterruptedLeftovers();
    // The server's secret that signs its backups: 32 random bytes in BackupSigning.key (mode
    // 0600), made when missing. Never logged or sent. Throws DbError.
    QByteArray backupKey() const;

    Database openMaster() const;
    // The registered name (as the registry spells it) for a requested one, or empty when the
    // name is not registered. "Master" is always known.
    QString registeredName(const QString &requested) const;
    // Opens a registered account set and steps its schema forward. Throws DbError.
    Database openAccountSet(const QString &registeredName) const;
    // True when the set is the archive of a closed year (opened read-only).
    bool isArchive(const QString &registeredName) const;
    // Another connection to a registered database ("Master" or a set) that is open already,
    // without stepping its schema. Throws DbError.
    Database openAgain(const QString &registeredName) const;

    // Registers a new account set and makes its database with its content (the operator
    // "00000" and, in the demonstration set, two more, all with an empty password). Throws
    // DbError when the name is taken or not a plain name.
    void createAccountSet(const QString &name, const QString &caption,
                          SetContent content = SetContent::Standard) const;
    // True when the registry holds at least one account set.
    bool hasAccountSets() const;

    // Operators' password hashes, kept in the registry database out of client SQL's reach.
    std::optional<QString> passwordHash(const QString &setName, const QString &operatorId) const;
    void setPasswordHash(const QString &setName, const QString &operatorId, const QString &hash) const;
    void removePasswordHash(const QString &setName, const QString &operatorId) const;

    // The database file of a registered (checked) name.
    QString accountSetPath(const QString &name) const;
    // The cluster's database of a registered (checked) name, or of "Master". Throws DbError
    // for a name too long for PostgreSQL (63 bytes in all).
    QString postgresDatabase(const QString &name) const;
    // The same name's databases that a restore or migration fills before swapping it in
    // (<prefix>_new_<name>), and that the one it replaces is renamed to meanwhile (<prefix>_old_<name>).
    QString postgresIncomingDatabase(const QString &name) const;
    QString postgresOutgoingDatabase(const QString &name) const;
    // Taken by whoever fills and swaps the databases of a name (a restore, a migration, a year
    // close) for as long as it works on them, so that no other server drops them meanwhile:
    // a lock of the cluster's maintenance database, held by the connection answered until it
    // closes. `database` is the name's own database (postgresDatabase). Empty while another
    // connection holds it. Throws DbError.
    std::optional<Database> lockSwapsOf(const QString &database) const;
    // Files that a restore writes before it swaps one in: sets/<name>.db.restore.
    static inline const QString kRestoreSuffix = QStringLiteral(".restore");
    // The sessions' use of the account sets (on PostgreSQL: of every server of the cluster).
    SetUsage &usage() const { return *m_usage; }
    // The throttle of password checks (on PostgreSQL: counting for every server of the cluster).
    LoginThrottle &throttle() const { return *m_throttle; }

    // On PostgreSQL: makes the cluster's database as a copy of the cluster's template of this
    // program's newest schema of the kind, made once by whichever server needs it first (a
    // tenth of the work of running the scripts for each database). False when it exists.
    bool copySchemaTemplate(const QString &database, const QString &kind) const;

    static bool isPlainName(const QString &name);
    // 1 to 20 lower-case letters, digits or '_', beginning with a letter: it becomes part of
    // database names unquoted by people's tools.
    static bool isDatabasePrefix(const QString &prefix);
    static inline const QString kMaster = QStringLiteral("Master");
    static inline const QString kDefaultDatabasePrefix = QStringLiteral("ledra");

private:
    // Opens the registry or a registered set where this folder keeps it.
    Database openRegistered(const QString &name, bool create) const;
    // The databases of interrupted swaps (removeInterruptedLeftovers).
    void removeInterruptedSwaps() const;

    QString m_folder;
    QString m_postgres;
    QString m_databasePrefix;
    std::shared_ptr<ConnectionPool> m_masterPool;   // on PostgreSQL
    std::shared_ptr<SetUsage> m_usage;
    std::shared_ptr<LoginThrottle> m_throttle;
};

// The schema scripts of one database kind ("master" or "accountset"): the build compiles
// in server/schema/<kind>/NNN_<subsystem>.sql, and NNN is the version a script brings.
// In order of version; throws DbError for a name that does not parse or a number used twice.
struct SchemaScript {
    int version;
    QString path;
};
QList<SchemaScript> schemaScripts(const QString &kind);

// Runs the scripts newer than the database's version (Database::userVersion), up to upTo,
// each in its own transaction. A database newer than every script is refused (DbError).
void upgradeSchema(const Database &db, const QString &kind, int upTo = INT_MAX);

} // namespace server
