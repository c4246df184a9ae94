/*
 * Gets an update from the server into a temporary staging folder under the application data folder
 * and installs it only after every check passes. The signature over the manifest is verified
 * first. Then the manifest's product is compared with this program's, and each listed file is
 * downloaded and its SHA-256 compared. Each failure returns a Refused outcome with a Chinese
 * message, and the staging folder is deleted with its QTemporaryDir. When the program folder is
 * not writable, the verified files are kept and the outcome is Verified. RunAutoUpdate wraps this
 * with the operator's question, the result message and a restart.
 */
#include "AutoUpdate.h"

#include "ClientConfig.h"
#include "ClientLog.h"
#include "FileRoutines.h"
#include "ProgramIdentity.h"
#include "UpdatePackage.h"
#include "uMessageForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kManifest = QStringLiteral("UpdateCW.inf");
const QString kSignature = QStringLiteral("UpdateCW.sig");

// Logs the reason and builds a Refused outcome with no staging folder.
TUpdateOutcome Refuse(const QString &why)
{
    qCWarning(lcClient) << "update refused:" << why;
    return {TUpdateOutcome::Refused, why, QString()};
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    // An unreadable file gives an empty array, so a missing manifest or signature fails the
    // signature check instead of needing its own error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies every file beside its target first, then renames them all into place: a failure
// before the renames leaves the program folder as it was.
bool InstallFiles(const QString &staging, const QString &programFolder, const TUpdateManifest &manifest,
                  QString &why)
{
    // Holds only the ".update-new" copies made so far, so undo deletes those and never touches the
    // program's current files.
    QStringList written;
    const auto undo = [&] {
        for (const QString &file : written)
            QFile::remove(file);
    };
    for (const TUpdateFile &file : manifest.Files) {
        const QString target = QDir(programFolder).filePath(file.Path);
        const QString fresh = target + QStringLiteral(".update-new");
        // A leftover copy from an earlier run is removed first because QFile::copy does not
        // overwrite an existing file.
        QFile::remove(fresh);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(QDir(staging).filePath(file.Path), fresh)) {
            undo();
            why = QStringLiteral("无法写入%1").arg(target);
            return false;
        }
        written << fresh;
        // The staged file's permissions are carried over so an executable stays executable.
        QFile::setPermissions(fresh, QFile::permissions(QDir(staging).filePath(file.Path)));
    }
    for (const TUpdateFile &file : manifest.Files) {
        const QString target = QDir(programFolder).filePath(file.Path);
        // The old file is removed first because QFile::rename does not replace an existing target.
        QFile::remove(target);
        QFile::rename(target + QStringLiteral(".update-new"), target);
    }
    return true;
}

} // namespace

TUpdateOutcome DownloadAndInstallUpdate(const QString &baseUrl, const QString &programFolder,
                                        const QByteArray &publicKeyPem)
{
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("Update"));
    QDir().mkpath(root);
    // The XXXXXX is replaced by a unique suffix, and the folder is deleted when staging goes out
    // of scope, so each Refuse return leaves nothing behind.
    QTemporaryDir staging(root + QStringLiteral("/staging-XXXXXX"));
    if (!staging.isValid())
        return Refuse(QStringLiteral("无法建立升级临时目录：") + staging.errorString());
    const QString base = baseUrl.endsWith(u'/') ? baseUrl.chopped(1) : baseUrl;
    if (!DownloadFile(base + u'/' + kManifest, staging.path(), kManifest)
        || !DownloadFile(base + u'/' + kSignature, staging.path(), kSignature))
        return Refuse(QStringLiteral("无法从服务器下载升级清单。"));
    const QByteArray manifestBytes = ReadAll(staging.filePath(kManifest));
    QString why;
    // The signature is checked over the exact downloaded bytes before anything in the manifest is
    // parsed or used.
    if (!VerifyUpdateSignature(manifestBytes, ReadAll(staging.filePath(kSignature)), publicKeyPem, &why))
        return Refuse(QStringLiteral("升级清单的数字签名无效，未安装任何文件（%1）。").arg(why));
    TUpdateManifest manifest;
    // When parsing succeeds but the product differs, why stays empty, so the message shows the
    // manifest's product instead.
    if (!ParseUpdateManifest(manifestBytes, manifest, &why) || manifest.Product != ProductCode())
        return Refuse(QStringLiteral("升级清单不可用，未安装任何文件（%1）。").arg(why.isEmpty() ? manifest.Product : why));
    const QString files = staging.filePath(QStringLiteral("files"));
    for (const TUpdateFile &file : manifest.Files) {
        const QString target = QDir(files).filePath(file.Path);
        if (!DownloadFile(base + u'/' + file.Path, QFileInfo(target).path(), QFileInfo(target).fileName()))
            return Refuse(QStringLiteral("无法下载升级文件%1，未安装任何文件。").arg(file.Path));
        // Each file is compared right after its download, so the first bad file stops the update
        // before any install.
        if (FileSha256(target) != file.Sha256)
            return Refuse(QStringLiteral("升级文件%1与清单不符，未安装任何文件。").arg(file.Path));
    }
    const QFileInfo folder(programFolder);
    if (!folder.isDir() || !folder.isWritable()) {
        // Kept so the operator can copy the files by hand; its path is returned in StagingFolder.
        staging.setAutoRemove(false);
        return {TUpdateOutcome::Verified,
                QStringLiteral("升级文件已下载并校验无误，但程序目录%1不可写。请以有权限的用户把%2中的文件复制到程序目录。")
                    .arg(programFolder, files),
                staging.path()};
    }
    if (!InstallFiles(files, programFolder, manifest, why))
        return Refuse(QStringLiteral("安装升级文件出错，未安装任何文件（%1）。").arg(why));
    qCInfo(lcClient) << "update" << manifest.Version << "installed," << manifest.Files.size() << "files";
    return {TUpdateOutcome::Installed, QStringLiteral("已升级到版本%1。").arg(manifest.Version), QString()};
}

QByteArray UpdatePublicKey()
{
    return ReadAll(QStringLiteral(":/update/ledra-update.pem"));
}

QString UpdateBaseUrl(const QString &serverName)
{
    const QString configured = ReadClientConfig(QStringLiteral("UpdateUrl"));
    return configured.isEmpty() ? QStringLiteral("http://") + serverName + QStringLiteral("/AutoUpdateFerro")
                                : configured;
}

bool RunAutoUpdate(const QString &serverName)
{
    // Only the answer "myok" goes on; any other answer returns false without downloading.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("服务器上有新版本的客户端程序，是否现在升级？"),
                        QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return false;
    const TUpdateOutcome outcome = DownloadAndInstallUpdate(UpdateBaseUrl(serverName), GetExeDir(), UpdatePublicKey());
    ShowMessageForm(QStringLiteral("提示"), outcome.Message, QStringLiteral("myok"), QString(),
                    outcome.Result == TUpdateOutcome::Refused ? QStringLiteral("stop") : QStringLiteral("info"));
    if (outcome.Result != TUpdateOutcome::Installed)
        return false;
    // The restart arguments: the same command line, its mode letter included.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        arguments << QStringLiteral("-") + DeploymentMode();
    QProcess::startDetached(GetExeName(), arguments);
    // This process quits after starting the new one, so the updated program takes its place.
    QCoreApplication::quit();
    return true;
}
