#pragma once
// Replacing and removing account-set files so that a crash at any point leaves a set whole:
// either the old file or the new one, never a mix. A set is replaced by renaming a checked
// copy over it once its write-ahead log is folded in.

#include "BackupFiles.h"

#include <QString>

namespace server {

class DataFolder;
class Session;

// Result codes of a restore, as the client reads them.
enum RestoreCode { kRestored = 0, kBackupMissing = -1, kSetNameTaken = -2, kSetInUse = 3101 };

// Restores a backup file as the set dbName: a new set, or the session's own set replaced
// (the session then leaves it and must log in again). Throws Refusal or DbError when the
// file is damaged or not a backup of an account set; the sets are unchanged then.
int restoreBackup(Session &session, const QString &dbName, const QString &caption, const QString &backupPath);

// The shipped demonstration set as a new set dbName.
int restoreDemonstrationSet(const DataFolder &folder, const QString &dbName, const QString &caption);

// The operators' password hashes that a backup of the set carries.
QList<PasswordRecord> setPasswords(const DataFolder &folder, const QString &setName);

// Folds the write-ahead log of a set file that nobody has open into it and removes the
// log's files, so that the file alone is the set. Throws DbError.
void foldWriteAheadLog(const QString &setPath);

// Test hook: with VORNSERVER_TEST_CRASH_AT naming this step, the process ends here as by
// kill -9. Steps: "extracted", "checked", "folded", "swapped".
void crashPoint(const char *step);

} // namespace server
