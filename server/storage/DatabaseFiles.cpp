/*
 * Treats a SQLite database file and its -wal and -shm files as plain files: synced with fsync, the
 * log folded in by a checkpoint and close, all three removed.
 */
#include "DatabaseFiles.h"

#include "Database.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace server {

void syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A path that cannot be opened is skipped without any error.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void foldWriteAheadLog(const QString &path)
{
    {
        Database db;
        db.open(path, false);
        db.checkpoint();
    }   // the last connection's close folds the rest in and removes the log
    const QFileInfo log(path + QStringLiteral("-wal"));
    // A log that still has bytes after the close makes this throw, and its files are kept.
    if (log.exists() && log.size() > 0)
        throw DbError(QStringLiteral("the write-ahead log of %1 could not be folded in").arg(path));
    QFile::remove(log.filePath());
    QFile::remove(path + QStringLiteral("-shm"));
}

void removeDatabaseFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

} // namespace server
