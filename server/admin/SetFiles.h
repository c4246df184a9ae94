#pragma once
// Replacing and removing account-set files so that a crash at any point leaves a set whole:
// either the old file or the new one, never a mix. A set is replaced by renaming a checked
// copy over it once its write-ahead log is folded in; on PostgreSQL the checked copy fills a
// new database of the cluster, renamed in place of the old one (SetCopies.h).

#include "BackupFiles.h"

#include <QString>

namespace server {

class DataFolder;
class Session;

// Restores a backup file as the set dbName: a new set, or the session's own set replaced
// (the session then leaves it and must log in again). A file not signed by this server is
// refused unless anySigner (the administrator confirmed it). Throws Refusal or DbError when
// the file is damaged or not a backup of an account set; the sets are unchanged then.
int restoreBackup(Session &session, const QString &dbName, const QString &caption, const QString &backupPath,
                  bool anySigner = false);

// Writes a signed backup of the set setName, open as `set`, into a new file at path: the
// registry's caption, the schema version, the time and the operators' password hashes in
// its header. Throws DbError.
void backUpSet(const DataFolder &folder, const Database &set, const QString &setName, const QString &path);

// The shipped demonstration set as a new set dbName.
int restoreDemonstrationSet(const DataFolder &folder, const QString &dbName, const QString &caption);

} // namespace server
