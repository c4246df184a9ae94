#include "SetFiles.h"

#include "AuditTrail.h"
#include "DataFolder.h"
#include "OperationRegistry.h"
#include "ServerLog.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetCopies.h"
#include "TestHooks.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <future>
#include <memory>

namespace server {

using namespace resultcode;

namespace {

// A copy that the engine's integrity check finds damaged is refused.
void refuseDamaged(const QStringList &problems, const QString &backupName)
{
    if (!problems.isEmpty())
        throw Refusal(QStringLiteral("备份文件 %1 中的数据库有错误，没有恢复任何数据：%2")
                          .arg(backupName, problems.join(QStringLiteral("；"))));
}

QStringList integrityProblems(const QString &copyPath)
{
    return openDatabase(copyPath, false).integrityProblems(5);
}

// The copy must be an account set this server can open: a schema version it knows (the same
// the header says) and the tables every set has.
void checkCopy(const QString &copyPath, const BackupHeader &header, const QString &backupName)
{
    const Database copy = openDatabase(copyPath, false);
    const int version = copy.userVersion();
    const int known = schemaScripts(QStringLiteral("accountset")).last().version;
    if (version < 1 || version != header.schemaVersion)
        throw Refusal(QStringLiteral("备份文件 %1 不是账套的备份，没有恢复任何数据").arg(backupName));
    if (version > known)
        throw Refusal(QStringLiteral("备份文件 %1 的账套版本 %2 比本服务器的 %3 新，请用新版服务器恢复")
                          .arg(backupName)
                          .arg(version)
                          .arg(known));
    const QStringList everySetsTables = {QStringLiteral("AAAAAHA"), QStringLiteral("AAAAAHJ"), QStringLiteral("AAAAADG")};
    if (!std::all_of(everySetsTables.cbegin(), everySetsTables.cend(), [&](const QString &t) { return copy.tableExists(t); }))
        throw Refusal(QStringLiteral("备份文件 %1 不是账套的备份，没有恢复任何数据").arg(backupName));
}

// The operators' password hashes that a backup of the set carries.
QList<PasswordRecord> setPasswords(const DataFolder &folder, const QString &setName)
{
    QList<PasswordRecord> records;
    for (const QVariantList &row : folder.openMaster()
                                       .query(QStringLiteral("SELECT PersonID, PasswordHash FROM OperatorPassword "
                                                             "WHERE DBName = ? ORDER BY PersonID"),
                                              {setName})
                                       .rows)
        records.append({row.value(0).toString(), row.value(1).toString()});
    return records;
}

// Why a restore refuses a file that this server did not sign whole, or 0.
int signerRefusal(BackupSigner signer, bool anySigner)
{
    switch (signer) {
    case BackupSigner::ThisServer: return 0;
    case BackupSigner::Altered: return kAlteredBackup;
    case BackupSigner::Nobody: return anySigner ? 0 : int(kUnsignedBackup);
    case BackupSigner::Another: return anySigner ? 0 : int(kForeignBackup);
    }
    return kAlteredBackup;
}

} // namespace

void backUpSet(const DataFolder &folder, const Database &set, const QString &setName, const QString &path)
{
    BackupHeader header;
    header.set = setName;
    header.caption = folder.openMaster()
                         .query(QStringLiteral("SELECT DBCaption FROM FerroDataBaseCW WHERE DBName = ?"), {setName})
                         .rows.value(0)
                         .value(0)
                         .toString();
    header.schemaVersion = set.userVersion();
    header.time = QDateTime::currentDateTimeUtc();
    header.passwords = setPasswords(folder, setName);
    writeBackup(set, header, path, folder.backupKey());
}

// The restored set's log says who restored it from which backup. The entry goes into the
// copy before it takes the set's place, so it comes with the restore or not at all.
void logRestore(Session &session, const QString &copyPath, const QString &backupName, const QString &name)
{
    const LogEntry entry = changeEntry(session, QStringLiteral("账套恢复"), QStringLiteral("恢复账套"),
                                       name + QStringLiteral("，备份文件 ") + backupName);
    const Database copy = openDatabase(copyPath, false);
    logInto(copy, session.operatorId(), entry);
}

int restoreBackup(Session &session, const QString &dbName, const QString &caption, const QString &backupPath,
                  bool anySigner)
{
    const DataFolder &folder = session.dataFolder();
    if (!isNewSetName(dbName))
        throw Refusal(QStringLiteral("数据库名称 %1 不合规：以字母开头，只能用字母、数字和“_”，不超过64个字符")
                          .arg(dbName.left(100)));
    if (caption.trimmed().isEmpty())
        throw Refusal(QStringLiteral("恢复账套名称不能为空"));
    if (!QFile::exists(backupPath))
        return kBackupMissing;
    const QString registered = folder.registeredName(dbName);
    const bool replace = !registered.isEmpty();
    // Only the set the operator works in may be restored over; other names are taken.
    if (replace && registered != session.accountSet())
        return kSetNameTaken;
    const QString name = replace ? registered : dbName;
    if (replace && folder.usage().heldByOthers(name))
        return kSetInUse;

    const QString copyPath = folder.restoreFile(name);
    auto removeCopy = qScopeGuard([&] { removeDatabaseFile(copyPath); });
    const QString backupName = QFileInfo(backupPath).completeBaseName();
    const BackupHeader header = extractBackup(backupPath, copyPath, folder.backupKey());
    if (const int refusal = signerRefusal(header.signer, anySigner)) {
        qCWarning(lcStorage) << session.peer() << "refused to restore" << backupName << "code" << refusal;
        return refusal;
    }
    if (header.signer != BackupSigner::ThisServer)
        qCWarning(lcStorage) << session.peer() << "restores" << backupName
                             << "that this server did not sign, as the server administrator confirmed";
    testhooks::reach(testhooks::Step::RestoreExtracted);
    // The engine's integrity check runs beside taking the copy in (on a cluster the longer
    // work: its rows fill a new database), once nothing writes the copy any more; a step
    // before it that fails on a damaged copy is refused as damaged all the same.
    try {
        checkCopy(copyPath, header, backupName);
        logRestore(session, copyPath, backupName, name);
        foldWriteAheadLog(copyPath);
    } catch (const DbError &) {
        refuseDamaged(integrityProblems(copyPath), backupName);
        throw;
    }
    syncToDisk(copyPath);
    std::unique_ptr<IncomingDatabase> incoming;
    {
        std::future<QStringList> problems = std::async(std::launch::async, integrityProblems, copyPath);
        try {
            incoming = folder.storage().incomingFile(name, copyPath);
        } catch (...) {
            refuseDamaged(problems.get(), backupName);
            throw;
        }
        refuseDamaged(problems.get(), backupName);
    }
    testhooks::reach(testhooks::Step::RestoreChecked);

    if (replace)
        session.leaveAccountSet();
    SetUsage::Exclusive sole = folder.usage().takeExclusive(name);
    if (!sole)
        return kSetInUse;
    testhooks::reach(testhooks::Step::RestoreFolded);

    Database master = folder.openMaster();
    Transaction registry(master, Transaction::Write);
    if (replace)
        master.execute(QStringLiteral("UPDATE FerroDataBaseCW SET DBCaption = ? WHERE DBName = ?"), {caption, name});
    else
        master.execute(QStringLiteral("INSERT INTO FerroDataBaseCW (DBCaption, DBName, VirtualDir, SetHide) "
                                      "VALUES (?, ?, '', 0)"),
                       {caption, name});
    master.execute(QStringLiteral("DELETE FROM OperatorPassword WHERE DBName = ?"), {name});
    for (const PasswordRecord &p : header.passwords)
        master.execute(QStringLiteral("INSERT INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES (?, ?, ?)"),
                       {name, p.operatorId, p.hash});
    master.execute(QStringLiteral("DELETE FROM ResumeTicket WHERE DBName = ?"), {name});
    incoming->swapIn();
    testhooks::reach(testhooks::Step::RestoreSwapped);
    registry.commit();
    qCInfo(lcStorage) << "restored" << backupName << (replace ? "over the set" : "as the new set") << name;
    return kDone;
}

int restoreDemonstrationSet(const DataFolder &folder, const QString &dbName, const QString &caption)
{
    if (!isNewSetName(dbName))
        throw Refusal(QStringLiteral("数据库名称 %1 不合规：以字母开头，只能用字母、数字和“_”，不超过64个字符")
                          .arg(dbName.left(100)));
    if (caption.trimmed().isEmpty())
        throw Refusal(QStringLiteral("恢复账套名称不能为空"));
    if (!folder.registeredName(dbName).isEmpty())
        return kSetNameTaken;
    folder.createAccountSet(dbName, caption, SetContent::Demo);
    return kDone;
}

} // namespace server
