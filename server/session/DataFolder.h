#pragma once
// The data folder: the registry database "Master" (table FerroDataBaseCW) and one database
// per account set, kept where its storage keeps them (SetStorage.h: SQLite files of the
// folder or databases of a PostgreSQL cluster); the folder keeps the log, the keys and the
// backups. Names from clients are only ever looked up in the registry; a file path or
// database name is built from the registry's own, checked name.

#include "AccountSetContent.h"
#include "Database.h"
#include "PostgresSets.h"
#include "SchemaScripts.h"
#include "SetStorage.h"
#include "SetUsage.h"

#include <QString>
#include <memory>
#include <optional>

namespace server {

class LoginThrottle;

// Opens a SQLite database of a data folder (the registry, a set, a copy being restored): it
// speaks the client's dialect, the collation and the T-SQL functions that schemas and client
// SQL use. The test build (with assertions) refuses there the SQL that only this engine knows
// (guardEngineSql).
// Throws DbError.
Database openDatabase(const QString &path, bool create);

class DataFolder {
public:
    // postgres: the cluster's libpq connection string or service, or empty for SQLite files.
    // databasePrefix: what the cluster's database names begin with, so that several
    // installations can share one cluster; a plain lower-case name (isDatabasePrefix).
    explicit DataFolder(const QString &dataFolder, const QString &postgres = {},
                        const QString &databasePrefix = kDefaultDatabasePrefix);

    QString dataFolder() const { return m_folder; }
    // Where the registry and the sets live.
    const SetStorage &storage() const { return *m_storage; }
    // Creates the folder, the registry and the backup key when missing and steps the
    // registry's schema forward.
    void prepare();
    // Removes what an interrupted restore, backup or swap left behind. Only the process that
    // serves the folder may: in any other the files may be those of one still under way.
    // Databases of a cluster are left while another server is at work on them or serves
    // their set (any server of the cluster may start at any time).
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

    // The file a restore extracts a registered (checked) name's backup into, on either
    // storage: sets/<name>.db.restore.
    QString restoreFile(const QString &name) const;
    // The sessions' use of the account sets (on a storage shared with other servers: of
    // every server).
    SetUsage &usage() const { return *m_usage; }
    // The throttle of password checks (on a storage shared with other servers: counting for
    // every server).
    LoginThrottle &throttle() const { return *m_throttle; }

    static bool isPlainName(const QString &name) { return isPlainSetName(name); }
    static bool isDatabasePrefix(const QString &prefix) { return PostgresSets::isDatabasePrefix(prefix); }
    static inline const QString kMaster = SetStorage::kRegistry;
    static inline const QString kDefaultDatabasePrefix = QStringLiteral("ledra");

private:
    QString m_folder;
    std::shared_ptr<const SetStorage> m_storage;
    std::shared_ptr<SetUsage> m_usage;
    std::shared_ptr<LoginThrottle> m_throttle;
};

} // namespace server
