#pragma once
// Where the databases of a data folder live: the registry ("Master") and one database per
// account set, either as SQLite files of the folder (SqliteSets.h) or as databases of a
// PostgreSQL cluster (PostgresSets.h). The data folder chooses one when it is made; the
// server above asks it to make, open, replace, drop and list them, and never which engine
// keeps them. Names given here are registered (checked) names.

#include "Database.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace server {

// A database filled beside the one of a registered name, waiting to take its place. Left
// behind unused, it goes without a trace; the name's database stays as it was.
class IncomingDatabase {
public:
    virtual ~IncomingDatabase() = default;
    // Puts it in the place of the name's database, the old one gone; nobody may be connected
    // to either. Throws DbError when that fails (the old one stays).
    virtual void swapIn() = 0;
};

// One database of the storage as the data folder's check (--check) reads it.
struct StoredDatabase {
    QString label;   // as the report names it
    QString kind;    // "master" or "accountset"
    std::function<Database()> open;   // as it is: its schema not stepped
};

class SetStorage {
public:
    // Opens a SQLite file ready for the server (the functions, collation and dialect its SQL
    // uses); the server's layer above gives it. Throws DbError.
    using OpenFile = std::function<Database(const QString &path, bool create)>;
    static inline const QString kRegistry = QStringLiteral("Master");
    // Files beside a set's own that are to take its place (sets/<name>.db.restore): a server
    // starting removes those an interruption left.
    static inline const QString kCopySuffix = QStringLiteral(".restore");

    virtual ~SetStorage() = default;

    // Opens the registry or a set as it is, its schema not stepped. Throws DbError.
    virtual Database open(const QString &name) const = 0;
    // Makes the registry when it is missing and steps its schema forward. Throws DbError.
    virtual void prepareRegistry() const = 0;
    // Makes the database of a new set at this program's newest schema, still without rows.
    // Throws DbError when a database of the name is in the way.
    virtual Database makeSet(const QString &name) const = 0;
    // Drops the set's database and lets the registry go of it with `unregister` (which
    // commits the registry's change), in the order that leaves the set whole when either
    // fails. Throws DbError, without calling `unregister`, when the database cannot be
    // dropped (another process is connected to it).
    virtual void dropSet(const QString &name, const std::function<void()> &unregister) const = 0;

    // The SQLite image of a set at copyFile (checked, its log folded in) as the set's coming
    // database, with the indexes of its schema that it lacks (SqliteImages.h). Throws DbError;
    // the file stays the caller's until it is swapped in.
    virtual std::unique_ptr<IncomingDatabase> incomingFile(const QString &name, const QString &copyFile) const = 0;
    // A copy of `source` (a database of `kind` at a schema version this server knows, read in
    // one snapshot) as the coming database of the name. Throws DbError.
    virtual std::unique_ptr<IncomingDatabase> incomingCopy(const QString &name, const QString &kind,
                                                           const Database &source) const = 0;

    // Where the name's database is, as people find it: a file's path, a database's name.
    virtual QString location(const QString &name) const = 0;
    // True when the name has a database here.
    virtual bool holds(const QString &name) const = 0;
    // Every database that the folder's check (--check) reads. Throws DbError.
    virtual QList<StoredDatabase> storedDatabases() const = 0;
    // What that check cannot look at here, said before it checks; empty when nothing.
    virtual QString checkNote() const = 0;

    // True when other server processes may serve these databases at the same time: what
    // spans sessions (set usage, failed logins, ended logins) is then kept in the databases,
    // not in the process.
    virtual bool sharedWithOtherServers() const = 0;
    // Drops what an interrupted replacement left behind, each name's only while `whileUnused`
    // runs the drop: it runs it when no server serves the set and answers false otherwise.
    // Only the process that serves the folder may call it.
    using WhileUnused = std::function<bool(const QString &setName, const std::function<void()> &drop)>;
    virtual void removeInterruptedSwaps(const WhileUnused &whileUnused) const = 0;
};

// 1 to 64 letters, digits or '_': a name that may become part of a path or a database name.
bool isPlainSetName(const QString &name);

} // namespace server
