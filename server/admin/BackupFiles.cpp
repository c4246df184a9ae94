#include "BackupFiles.h"

#include "BackupDigests.h"
#include "DataFolder.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Passwords.h"
#include "SetCopies.h"
#include "TestHooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QtEndian>
#include <fcntl.h>
#include <unistd.h>

namespace server {

namespace {

const QByteArray kMagic = QByteArrayLiteral("LEDRABAK");
constexpr qint64 kLengthBytes = 4;
constexpr qint64 kHashBytes = 32;
constexpr qint64 kLargestHeader = 16 * 1024 * 1024;
constexpr qint64 kChunk = 1 << 20;
const QString kBackupSuffix = QStringLiteral(".bak");
const QByteArray kSignedPrefix = QByteArrayLiteral("LEDRABAK-SIGNED\n");
// The signature's two members close the header; the rest of the header is what was signed.
const QRegularExpression kSignatureTail(QStringLiteral(",\"keyId\":\"[0-9a-f]{64}\",\"signature\":\"[0-9a-f]{64}\"}$"));

// Names a key without telling anything of it.
QByteArray keyId(const QByteArray &key)
{
    return QMessageAuthenticationCode::hash(QByteArrayLiteral("backup key id"), key, QCryptographicHash::Sha256).toHex();
}

// What a signature covers first: the prefix and the header without its signature.
void startSigning(HmacSha256 &mac, const QByteArray &unsignedHeader)
{
    mac.addData(kSignedPrefix);
    mac.addData(unsignedHeader);
}

// The header without its signature (as it was signed), the key id and the signature it
// names. A header whose members were moved about keeps them, but not what was signed.
struct SignedHeader {
    QByteArray unsignedHeader;
    QByteArray keyId;
    QByteArray signature;
};
SignedHeader splitSignature(const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    SignedHeader header{json, object.value(QStringLiteral("keyId")).toString().toLatin1(),
                        object.value(QStringLiteral("signature")).toString().toLatin1()};
    // Latin-1 keeps one character per byte, so positions stay those of the bytes.
    const QByteArray end = json.right(160);
    const QRegularExpressionMatch tail = kSignatureTail.match(QString::fromLatin1(end));
    if (tail.hasMatch())
        header.unsignedHeader = json.left(json.size() - end.size() + tail.capturedStart()) + '}';
    return header;
}

// The client's folder text split into its parts, with either separator.
QStringList partsOf(const QString &text)
{
    return QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

BackupKind kindOfParts(const DataFolder &folder, QStringList parts, const QString &text)
{
    const QString last = parts.isEmpty() ? QString() : parts.takeLast();
    const QString root = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // A bare sub-folder names the server's own (the login window knows no root yet).
    const bool inRoot = parts.isEmpty()
                        || (QDir::cleanPath(root) == QDir::cleanPath(folder.dataFolder())
                            && !parts.contains(QStringLiteral("..")));
    if (inRoot && last.compare(QLatin1String("Backup"), Qt::CaseInsensitive) == 0)
        return BackupKind::Backup;
    if (inRoot && last.compare(QLatin1String("Demo"), Qt::CaseInsensitive) == 0)
        return BackupKind::Demo;
    throw Refusal(QStringLiteral("备份目录 %1 不是服务器的备份目录").arg(text.left(200)));
}

[[noreturn]] void damaged(const QString &path, const QString &why)
{
    throw DbError(QStringLiteral("备份文件 %1 已损坏（%2），没有恢复任何数据")
                      .arg(QFileInfo(path).completeBaseName(), why));
}

QByteArray headerJson(const BackupHeader &header)
{
    QJsonArray passwords;
    for (const PasswordRecord &p : header.passwords)
        passwords.append(QJsonObject{{QStringLiteral("id"), p.operatorId}, {QStringLiteral("hash"), p.hash}});
    const QJsonObject json{{QStringLiteral("format"), 1},
                           {QStringLiteral("set"), header.set},
                           {QStringLiteral("caption"), header.caption},
                           {QStringLiteral("schema"), header.schemaVersion},
                           {QStringLiteral("time"), header.time.toUTC().toString(Qt::ISODate)},
                           {QStringLiteral("size"), QString::number(header.size)},
                           {QStringLiteral("passwords"), passwords}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<BackupHeader> parseHeader(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject json = doc.object();
    if (json.value(QStringLiteral("format")).toInt() != 1)
        return std::nullopt;
    BackupHeader header;
    header.set = json.value(QStringLiteral("set")).toString();
    header.caption = json.value(QStringLiteral("caption")).toString();
    header.schemaVersion = json.value(QStringLiteral("schema")).toInt();
    header.time = QDateTime::fromString(json.value(QStringLiteral("time")).toString(), Qt::ISODate);
    bool ok = false;
    header.size = json.value(QStringLiteral("size")).toString().toLongLong(&ok);
    if (!ok || header.size < 0)
        return std::nullopt;
    for (const QJsonValue &p : json.value(QStringLiteral("passwords")).toArray())
        header.passwords.append({p[QStringLiteral("id")].toString(), p[QStringLiteral("hash")].toString()});
    return header;
}

} // namespace

bool isBackupName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\-\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}]{1,100}$"));
    return plain.match(name).hasMatch();
}

bool isNewSetName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return plain.match(name).hasMatch() && name.compare(DataFolder::kMaster, Qt::CaseInsensitive) != 0;
}

BackupKind backupKindOfFolder(const DataFolder &folder, const QString &text)
{
    return kindOfParts(folder, partsOf(text), text);
}

BackupLocation backupLocationOfPath(const DataFolder &folder, const QString &text)
{
    QStringList parts = partsOf(text);
    const QString name = parts.isEmpty() ? QString() : parts.takeLast();
    if (!isBackupName(name))
        throw Refusal(QStringLiteral("备份文件名 %1 不合规：只能用字母、数字、“_”、“-”和汉字").arg(name.left(100)));
    return {kindOfParts(folder, parts, text), name};
}

QString backupFolder(const DataFolder &folder)
{
    const QString path = folder.dataFolder() + QStringLiteral("/Backup");
    if (!QDir().mkpath(path))
        throw DbError(QStringLiteral("cannot make the backup folder %1").arg(path));
    return path;
}

QString backupFilePath(const DataFolder &folder, const QString &name)
{
    if (!isBackupName(name))
        throw Refusal(QStringLiteral("备份文件名 %1 不合规：只能用字母、数字、“_”、“-”和汉字").arg(name.left(100)));
    return backupFolder(folder) + QLatin1Char('/') + name + kBackupSuffix;
}

void writeBackup(const Database &set, BackupHeader header, const QString &path, const QByteArray &key)
{
    const QFileInfo target(path);
    const QString copyPath = target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".copy"));
    QFile::remove(copyPath);
    writeSqliteSnapshot(set, copyPath);
    QFile copy(copyPath);
    const auto removeCopy = qScopeGuard([&] { QFile::remove(copyPath); });
    if (!copy.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(copyPath));
    testhooks::reach(testhooks::Step::BackupCopied);
    header.size = copy.size();
    // The header goes first, with the signature of what follows it: one pass over the copy
    // to sign it, one to write it.
    const QByteArray unsignedJson = headerJson(header);
    HmacSha256 mac(key);
    startSigning(mac, unsignedJson);
    while (!copy.atEnd())
        mac.addData(copy.read(kChunk));
    if (copy.error() != QFileDevice::NoError || !copy.seek(0))
        throw DbError(QStringLiteral("cannot read %1").arg(copyPath));
    const QByteArray json = unsignedJson.chopped(1) + ",\"keyId\":\"" + keyId(key) + "\",\"signature\":\""
                            + mac.result().toHex() + "\"}";

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    Sha256 sha;
    const auto put = [&](const QByteArray &bytes) {
        if (out.write(bytes) != bytes.size())
            throw DbError(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        sha.addData(bytes);
    };
    QByteArray length(kLengthBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(json.size()), length.data());
    put(kMagic);
    put(length);
    put(json);
    while (!copy.atEnd()) {
        put(copy.read(kChunk));
        testhooks::reach(testhooks::Step::BackupWriting);
    }
    out.write(sha.result());
    if (!out.commit())
        throw DbError(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    syncToDisk(target.absolutePath());
}

BackupHeader extractBackup(const QString &path, const QString &target, const QByteArray &key)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(path));
    const qint64 total = in.size();
    Sha256 sha;
    const QByteArray head = in.read(kMagic.size() + kLengthBytes);
    if (head.size() != kMagic.size() + kLengthBytes || !head.startsWith(kMagic))
        damaged(path, QStringLiteral("不是账套备份文件"));
    const qint64 headerLength = qFromBigEndian<quint32>(head.constData() + kMagic.size());
    if (headerLength > kLargestHeader || head.size() + headerLength + kHashBytes > total)
        damaged(path, QStringLiteral("文件不完整"));
    const QByteArray json = in.read(headerLength);
    std::optional<BackupHeader> header = parseHeader(json);
    if (!header)
        damaged(path, QStringLiteral("文件头无法识别"));
    if (head.size() + headerLength + header->size + kHashBytes != total)
        damaged(path, QStringLiteral("文件长度不符，文件不完整"));
    sha.addData(head);
    sha.addData(json);
    const SignedHeader signedHeader = splitSignature(json);
    HmacSha256 mac(key);
    startSigning(mac, signedHeader.unsignedHeader);

    QFile out(target);
    auto removeTarget = qScopeGuard([&] { out.close(); QFile::remove(target); });
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("cannot write %1").arg(target));
    for (qint64 left = header->size; left > 0;) {
        const QByteArray chunk = in.read(qMin(left, kChunk));
        if (chunk.isEmpty())
            damaged(path, QStringLiteral("文件不完整"));
        sha.addData(chunk);
        mac.addData(chunk);
        if (out.write(chunk) != chunk.size())
            throw DbError(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        left -= chunk.size();
    }
    if (in.read(kHashBytes) != sha.result())
        damaged(path, QStringLiteral("校验和不符"));
    if (signedHeader.signature.isEmpty())
        header->signer = BackupSigner::Nobody;
    else if (signedHeader.keyId != keyId(key))
        header->signer = BackupSigner::Another;
    else if (!sameBytes(QByteArray::fromHex(signedHeader.signature), mac.result()))
        header->signer = BackupSigner::Altered;
    else
        header->signer = BackupSigner::ThisServer;
    if (!out.flush())
        throw DbError(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    ::fsync(out.handle());
    out.close();
    removeTarget.dismiss();
    return *header;
}

} // namespace server
