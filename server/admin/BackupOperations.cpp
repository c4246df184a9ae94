// Backup files: the list, backing up the open set, deleting a file, restoring one (or the
// shipped demonstration set) as an account set.

#include "AdminSubsystem.h"
#include "AuditTrail.h"
#include "BackupFiles.h"
#include "DataFolder.h"
#include "ServerAdministrator.h"
#include "OperationRegistry.h"
#include "ServerLog.h"
#include "Session.h"
#include "SetFiles.h"
#include "ResultCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

namespace server {

using namespace resultcode;

namespace {

const QString kDeleteMarker = QStringLiteral("[#Delete#]");
// The one entry of the demonstration folder: the set the server ships.
const QString kDemonstrationName = QStringLiteral("Demo");


void requireBackupOrRestoreRight(const Session &session)
{
    if (!session.hasRight(kBackupRight))
        session.requireRight(kRestoreRight);
}

QString dateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// ("CW", folder, var list): "name|date" lines; the demonstration folder before a login.
void listBackupFiles(Session &session, OperationArgs &args)
{
    args.text("ProductCode");
    QStringList lines;
    if (backupKindOfFolder(session.dataFolder(), args.text("Folder")) == BackupKind::Demo) {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        lines << kDemonstrationName + QLatin1Char('|') + dateText(program.lastModified());
    } else {
        if (!session.isLoggedIn())
            throw Refusal(QStringLiteral("请先验证操作员密码"));
        requireBackupOrRestoreRight(session);
        const QDir dir(backupFolder(session.dataFolder()));
        for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name)) {
            if (isBackupName(file.completeBaseName()))
                lines << file.completeBaseName() + QLatin1Char('|') + dateText(file.lastModified());
        }
    }
    args.setRef("List", lines.isEmpty() ? QVariant() : QVariant(lines.join(QStringLiteral("\r\n")).toUtf8()));
}

// Backups of one name are written one at a time, so that "exists" stays true to the end.
QMutex &backupNamesMutex()
{
    static QMutex mutex;
    return mutex;
}

// ("CW", database name or "[#Delete#]", file name, kind, var result). The year close sends
// the set's caption as the kind.
void backupAccountSet(Session &session, OperationArgs &args)
{
    args.text("ProductCode");
    const QString database = args.text("DBName");
    const QString path = backupFilePath(session.dataFolder(), args.text("FileName").trimmed());
    args.text("Kind");
    session.requireAccountSet();
    if (database == kDeleteMarker) {
        requireBackupOrRestoreRight(session);
        const bool removed = QFile::remove(path);
        qCInfo(lcStorage) << session.peer() << "deleted backup" << QFileInfo(path).completeBaseName() << removed;
        if (removed)
            logAfterRequest(session, session.operatorId(), changeEntry(session, QStringLiteral("账套备份"), QStringLiteral("删除备份"),
                                                                      QFileInfo(path).completeBaseName()));
        args.setRef("Result", qint64(removed ? 0 : kBackupDeleteFailed));
        return;
    }
    session.requireRight(kBackupRight);
    if (database.compare(session.accountSet(), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("只能备份当前登录的账套"));
    QMutexLocker lock(&backupNamesMutex());
    if (QFileInfo::exists(path)) {
        args.setRef("Result", qint64(kBackupExists));
        return;
    }
    backUpSet(session.dataFolder(), session.database(), session.accountSet(), path);
    qCInfo(lcStorage) << session.peer() << "backed up" << session.accountSet() << "as" << QFileInfo(path).completeBaseName();
    logAfterRequest(session, session.operatorId(), changeEntry(session, QStringLiteral("账套备份"), QStringLiteral("备份账套"),
                                                              session.accountSet() + QStringLiteral("，备份文件 ")
                                                                  + QFileInfo(path).completeBaseName()));
    args.setRef("Result", qint64(0));
}

// The demonstration set needs no login, so that a first run has a set to log in to: before
// a login (or without the restore right) it makes only the set "Demo", when there is none,
// and one try at a time per few seconds, so that nobody fills the server with sets.
int restoreDemonstration(Session &session, const QString &database, const QString &caption)
{
    constexpr qint64 kSecondsBetweenTries = 5;
    if (!session.hasRight(kRestoreRight)) {
        static QMutex lock;
        static QElapsedTimer lastTry;
        QMutexLocker locked(&lock);
        if (lastTry.isValid() && lastTry.elapsed() < kSecondsBetweenTries * 1000)
            throw Refusal(QStringLiteral("演示账套刚刚恢复过，请稍后再试"), wire::ErrorCode::Limit);
        lastTry.start();
        if (database.compare(kDemonstrationName, Qt::CaseInsensitive) != 0)
            throw Refusal(QStringLiteral("登录前只能恢复演示账套到数据库 %1").arg(kDemonstrationName));
        return restoreDemonstrationSet(session.dataFolder(), kDemonstrationName, caption);
    }
    return restoreDemonstrationSet(session.dataFolder(), database, caption);
}

// ("CW", new database name, folder + "\" + file name, new caption, kind, var result).
// anySigner: the server administrator confirmed a file this server did not sign.
int restoreFromArgs(Session &session, OperationArgs &args, bool anySigner)
{
    args.text("ProductCode");
    const QString database = args.text("DBName").trimmed();
    const BackupLocation location = backupLocationOfPath(session.dataFolder(), args.text("FilePath"));
    const QString caption = args.text("Caption").trimmed();
    args.text("Kind");
    if (location.kind == BackupKind::Demo) {
        if (location.name != kDemonstrationName)
            return kBackupMissing;
        return restoreDemonstration(session, database, caption);
    }
    if (!session.isLoggedIn())
        throw Refusal(QStringLiteral("请先验证操作员密码"));
    session.requireAccountSet();
    session.requireRight(kRestoreRight);
    return restoreBackup(session, database, caption, backupFilePath(session.dataFolder(), location.name), anySigner);
}

void restoreAccountSet(Session &session, OperationArgs &args)
{
    args.setRef("Result", qint64(restoreFromArgs(session, args, false)));
}

// The same with the server administrator's login and password (arguments 5 and 6), which
// confirm a backup file that this server did not sign; the result is argument 7.
void restoreAccountSetConfirmed(Session &session, OperationArgs &args)
{
    const QString login = args.text("Login");
    const QString password = args.text("Password");
    if (!session.isLoggedIn())
        throw Refusal(QStringLiteral("请先验证操作员密码"));
    session.requireRight(kRestoreRight);
    if (!checkServerAdministrator(session.dataFolder(), login, password)) {
        qCWarning(lcSession) << session.peer() << "wrong server administrator credential (restore)";
        args.setRef("Result", qint64(kWrongAdministrator));
        return;
    }
    args.setRef("Result", qint64(restoreFromArgs(session, args, true)));
}

} // namespace

void registerBackupOperations(OperationRegistry &registry)
{
    // Backups read the open set outside a transaction of the session (the copy is one
    // snapshot); restores replace files. The demonstration folder needs no login: the
    // login window offers it. Rights are checked inside, as they depend on the folder.
    registry.add(QStringLiteral("ListBackupFiles"), listBackupFiles,
                 {.beforeLogin = true, .transaction = TransactionKind::None});
    registry.add(QStringLiteral("BackupAccountSet"), backupAccountSet, {.transaction = TransactionKind::None});
    registry.add(QStringLiteral("RestoreAccountSet"), restoreAccountSet,
                 {.beforeLogin = true, .transaction = TransactionKind::None});
    registry.add(QStringLiteral("RestoreAccountSetConfirmed"), restoreAccountSetConfirmed,
                 {.transaction = TransactionKind::None});
}

} // namespace server
