#pragma once
// The schema scripts of each database kind and the stepping of a database through them.

#include "Database.h"

#include <QList>
#include <QString>
#include <climits>

namespace server {

// The schema scripts of one database kind ("master", "accountset", or "postgresql" for what
// a database of the cluster gets first): the build compiles in server/schema/<kind>/
// NNN_<subsystem>.sql, and NNN is the version a script brings.
// In order of version; throws DbError for a name that does not parse or a number used twice.
struct SchemaScript {
    int version;
    QString path;
};
QList<SchemaScript> schemaScripts(const QString &kind);

// Runs the scripts newer than the database's version (Database::userVersion), up to upTo,
// each in its own transaction. A database newer than every script is refused (DbError).
void upgradeSchema(const Database &db, const QString &kind, int upTo = INT_MAX);

// Makes the schema of `kind` in the new database `target` as far as `source` has it. Throws
// DbError when this server does not know that version.
void makeSchemaOf(const Database &target, const QString &kind, const Database &source);

} // namespace server
