#pragma once
// SQLite database files as whole files: synced, their write-ahead log folded in, removed.

#include <QString>

namespace server {

// Syncs a file, or a folder's entries, to the disk.
void syncToDisk(const QString &path);

// Folds the write-ahead log of a database file that nobody has open into it and removes the
// log's files, so that the file alone is the database. Throws DbError.
void foldWriteAheadLog(const QString &path);

// Removes a database file with its write-ahead log's files.
void removeDatabaseFile(const QString &path);

} // namespace server
