#pragma once
// An account set copied out of either engine. Backups keep a set as a SQLite file on either
// engine: the portable form, which a restore on either reads (SetStorage::incomingFile). On
// SQLite the engine's online backup makes it; on PostgreSQL the set's rows are copied into
// a new file of the set's schema version, less the indexes that a restore makes
// (SqliteImages.h).

#include "Database.h"

#include <QString>

namespace server {

// Writes one consistent snapshot of the open set into a new SQLite file at path, while other
// sessions keep working. Throws DbError.
void writeSqliteSnapshot(const Database &set, const QString &path);

} // namespace server
