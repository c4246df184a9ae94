#pragma once
// Backup files of account sets, kept under the data folder: Backup/<name>.bak. Clients name
// files, never paths: a name is checked, then joined to the server's own folder.
//
// A backup file is "LEDRABAK", a 4-byte big-endian header length, the header (JSON: set,
// caption, schema version, time, size of the copy, operators' password hashes), the
// database copy, and a SHA-256 of everything before it, so that a flipped bit or a cut
// file is found before anything is restored from it. The copy is a SQLite image on either
// engine: on PostgreSQL the set's rows copied into a new SQLite file (SetCopies.h), which a
// restore there copies into a new database of the cluster.
//
// The server signs what it writes: the header's last two members are "keyId" and
// "signature", an HMAC-SHA-256 under the server's backup key (DataFolder::backupKey) of
// "LEDRABAK-SIGNED\n", the header without those two members, and the copy. A file changed
// after the backup (its checksum made again) fails the signature; a file of another server
// names another key.

#include "DatabaseFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace server {

class Database;
class DataFolder;

// What the client's folder text (backup root + "\Backup" or "\Demo", or the sub-folder
// alone) points at.
enum class BackupKind { Backup, Demo };

// Letters, digits, "_", "-" and Chinese characters, 1 to 100 of them (the client allows 20 when typed).
bool isBackupName(const QString &name);
// Account-set database names: a letter, then letters, digits or "_", 64 at most; not "Master".
bool isNewSetName(const QString &name);

// The kind for a client's folder text: the data folder (either separator) followed by
// "Backup" or "Demo". Throws Refusal for anything else.
BackupKind backupKindOfFolder(const DataFolder &folder, const QString &text);
// A client's full path of a backup file: folder text, a separator and a backup name.
struct BackupLocation {
    BackupKind kind;
    QString name;
};
BackupLocation backupLocationOfPath(const DataFolder &folder, const QString &text);

// The folder of ordinary backups (made when missing) and the file of a checked name.
QString backupFolder(const DataFolder &folder);
QString backupFilePath(const DataFolder &folder, const QString &name);

struct PasswordRecord {
    QString operatorId;
    QString hash;
};

// Who signed a backup file, as its restore finds it.
enum class BackupSigner {
    ThisServer,   // signed with this server's key, and the signature holds
    Nobody,       // no signature (a file of an older server, or one it was taken from)
    Another,      // signed with another server's key
    Altered,      // it names this server's key, but the content is not what was signed
};

struct BackupHeader {
    QString set;
    QString caption;
    int schemaVersion = 0;
    QDateTime time;
    qint64 size = 0;
    QList<PasswordRecord> passwords;
    BackupSigner signer = BackupSigner::Nobody;   // what extractBackup found
};

// Writes a backup of the open set, signed with key, into a new file (which must not exist
// yet): one consistent snapshot while other sessions keep working. Throws DbError.
void writeBackup(const Database &set, BackupHeader header, const QString &path, const QByteArray &key);

// Checks a backup file whole (magic, lengths, checksum) and writes its database copy to
// target; the header says who signed it, judged with key. Throws DbError with a message for
// the operator when the file is damaged; target is removed then.
BackupHeader extractBackup(const QString &path, const QString &target, const QByteArray &key);

} // namespace server
