// Backups carry the server's signature: its own restore, a changed file is refused whatever
// its checksum says, and a file of another server (or none) only with the server
// administrator's credential.

#include "AdminCalls.h"
#include "Passwords.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace admin_calls;

namespace {

// The administrator password is set on the server before start and used for the confirmed
// restores.
const QString kAdminPassword = QStringLiteral("Admin-pw9");

// A backup file as a forger sees it: the header's JSON and the copy; written back with a
// checksum made again.
struct BackupParts {
    QByteArray json;
    QByteArray copy;
};

// For a JSON length of 300, json is bytes 12 to 311 and copy runs from 312 to 32 bytes before the
// end. The checksum trailer is left out.
BackupParts readParts(const QString &path)
{
    QFile f(path);
    // EXPECT, not ASSERT: gtest's ASSERT macros can only be used in functions returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qsizetype length = qFromBigEndian<quint32>(bytes.constData() + 8);
    return {bytes.mid(12, length), bytes.mid(12 + length, bytes.size() - 12 - length - 32)};
}

// The trailer is the SHA-256 of all bytes before it, recomputed. A rewritten file therefore passes
// the checksum, and only the signature can tell it apart.
void writeParts(const QString &path, const BackupParts &parts)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(parts.json.size()), length.data());
    QByteArray bytes = QByteArrayLiteral("LEDRABAK") + length + parts.json + parts.copy;
    bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The Books set is created and the password set before start. Each test begins logged in with a
// backup named "own" already made.
class BackupSigning : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.setAdminPassword(kAdminPassword));
        ASSERT_TRUE(server.start());
        client = logIn(server, QStringLiteral("Books"));
        ASSERT_TRUE(client);
        ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("own")), 0);
    }

    // Returns null on a failed connection or login, so callers can ASSERT_TRUE on the pointer.
    static std::unique_ptr<ServerTestClient> logIn(const ServerProcess &at, const QString &set)
    {
        auto c = std::make_unique<ServerTestClient>();
        if (!c->connectTo(at) || !c->logIn(set))
            return nullptr;
        return c;
    }
    // backupPath is the file as the server names it (its folder text, a backslash, no extension);
    // backupFile is the same file as a local path with ".bak".
    QString backupPath(const QString &name) { return folderTextBeforeLogin(server, QStringLiteral("Backup")) + '\\' + name; }
    QString backupFile(const QString &name) { return server.dataFolder() + "/Backup/" + name + ".bak"; }

    ServerProcess server;
    std::unique_ptr<ServerTestClient> client;
};

} // namespace

TEST_F(BackupSigning, OwnBackupRestoresAndTheKeyStaysSecret)
{
    // The header JSON of the server's own backup carries a signature member.
    EXPECT_TRUE(readParts(backupFile(QStringLiteral("own"))).json.contains("\"signature\":\""));
    EXPECT_EQ(restore(*client, QStringLiteral("Mine"), backupPath(QStringLiteral("own")), QStringLiteral("我的")), 0);
    EXPECT_TRUE(logIn(server, QStringLiteral("Mine")));

    // The signing key is a 32-byte file. Masking out the User bits, which Qt reports for the
    // current user, leaves the owner's read and write bits and no group or other permissions.
    QFile key(server.dataFolder() + QStringLiteral("/BackupSigning.key"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray secret = key.readAll();
    ASSERT_EQ(secret.size(), 32);
    QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // The log is searched for the key raw, in hex and in base64.
    EXPECT_FALSE(logged.contains(secret.toHex()) || logged.contains(secret.toBase64()) || logged.contains(secret));
    // The same key after a restart: its backups still restore.
    client.reset();
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(server.start(server.port()));
    client = logIn(server, QStringLiteral("Books"));
    ASSERT_TRUE(client);
    EXPECT_EQ(restore(*client, QStringLiteral("Again"), backupPath(QStringLiteral("own")), QStringLiteral("再")), 0);
}

TEST_F(BackupSigning, ChangedBackupsAreRefusedEvenWithTheirChecksumMadeAgain)
{
    const BackupParts own = readParts(backupFile(QStringLiteral("own")));
    // The administrator's password hash replaced by one the forger knows, in place.
    const QString forgedHash = server::hashPassword(QStringLiteral("forged"));
    const QJsonObject header = QJsonDocument::fromJson(own.json).object();
    // If the header has no passwords, at(0) is undefined and the hash reads as empty, which
    // chooses the branch below.
    const QByteArray ownHash = header[QStringLiteral("passwords")].toArray().at(0)[QStringLiteral("hash")].toString().toLatin1();
    const QJsonArray forgedPasswords{QJsonObject{{QStringLiteral("id"), QStringLiteral("00000")},
                                                 {QStringLiteral("hash"), forgedHash}}};
    BackupParts inPlace = own;
    if (ownHash.isEmpty())   // a new set's administrator has no password yet: one is added
        inPlace.json.replace("\"passwords\":[]",
                             "\"passwords\":" + QJsonDocument(forgedPasswords).toJson(QJsonDocument::Compact));
    else
        inPlace.json.replace(ownHash, forgedHash.toLatin1());
    // This guards against a replace that found nothing, which would make the forgery the original
    // file.
    ASSERT_NE(inPlace.json, own.json);
    // The header written again by a JSON library (its members in another order).
    QJsonObject rewritten = header;
    rewritten[QStringLiteral("passwords")] = forgedPasswords;
    BackupParts reordered = own;
    // Rewriting the header through QJsonDocument changes its member order as well as the hash.
    reordered.json = QJsonDocument(rewritten).toJson(QJsonDocument::Compact);
    // A byte of the copy changed.
    BackupParts content = own;
    // Only one bit in the middle of the copy changes.
    content.copy[content.copy.size() / 2] = char(content.copy[content.copy.size() / 2] ^ 0x01);

    const QList<std::pair<const char *, BackupParts>> forgeries = {
        {"forgedHash", inPlace}, {"forgedReordered", reordered}, {"changedContent", content}};
    for (const auto &[name, parts] : forgeries) {
        SCOPED_TRACE(name);
        writeParts(backupFile(QString::fromLatin1(name)), parts);
        // All three forgeries give -5, with or without the administrator's confirmation, and no
        // set is created.
        EXPECT_EQ(restore(*client, QStringLiteral("Forged"), backupPath(QString::fromLatin1(name)), QStringLiteral("x")), -5);
        // The server administrator cannot let it in either.
        EXPECT_EQ(restoreConfirmed(*client, QStringLiteral("Forged"), backupPath(QString::fromLatin1(name)),
                                   QStringLiteral("x"), QStringLiteral("sa"), kAdminPassword),
                  -5);
        EXPECT_EQ(setId(server, QStringLiteral("Forged")), -1);
    }
    // Over the set itself: it stays, and so does its password.
    EXPECT_EQ(restore(*client, QStringLiteral("Books"), backupPath(QStringLiteral("forgedHash")), QStringLiteral("x")), -5);
    ServerTestClient forger;
    ASSERT_TRUE(forger.connectTo(server));
    ASSERT_EQ(forger.openProductSession(), 0);
    ASSERT_EQ(forger.openAccountSet(QStringLiteral("Books")), 0);
    EXPECT_NE(forger.checkPassword(QStringLiteral("00000"), QStringLiteral("forged")), 0);
}

TEST_F(BackupSigning, ForeignOrUnsignedBackupsNeedTheServerAdministrator)
{
    // A backup of another server, in this server's backup folder.
    {
        // The other server signs with its own key; its backup is copied into this server's Backup
        // folder.
        ServerProcess other;
        ASSERT_TRUE(other.createAccountSet(QStringLiteral("Books"), QStringLiteral("别家账套")));
        ASSERT_TRUE(other.start());
        auto there = logIn(other, QStringLiteral("Books"));
        ASSERT_TRUE(there);
        ASSERT_EQ(backup(*there, QStringLiteral("Books"), QStringLiteral("theirs")), 0);
        ASSERT_TRUE(QFile::copy(other.dataFolder() + "/Backup/theirs.bak", backupFile(QStringLiteral("theirs"))));
    }
    // An own backup without its signature (as an older server wrote them).
    BackupParts plain = readParts(backupFile(QStringLiteral("own")));
    // Everything from the keyId member on is cut and the object closed again. This assumes the
    // signing members come last in the header text.
    plain.json = plain.json.left(plain.json.indexOf(",\"keyId\"")) + '}';
    writeParts(backupFile(QStringLiteral("plain")), plain);

    // A foreign backup gives -4 and an unsigned one -3. A confirmation with a wrong password or
    // another user gives -6; only sa with the right password restores.
    const QList<std::pair<QString, int>> files = {{QStringLiteral("theirs"), -4}, {QStringLiteral("plain"), -3}};
    for (const auto &[name, refusal] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString target = QStringLiteral("From_") + name;
        EXPECT_EQ(restore(*client, target, backupPath(name), QStringLiteral("x")), refusal);
        EXPECT_EQ(restoreConfirmed(*client, target, backupPath(name), QStringLiteral("x"), QStringLiteral("sa"),
                                   QStringLiteral("wrong")),
                  -6);
        EXPECT_EQ(restoreConfirmed(*client, target, backupPath(name), QStringLiteral("x"), QStringLiteral("root"),
                                   kAdminPassword),
                  -6);
        EXPECT_EQ(setId(server, target), -1);
        EXPECT_EQ(restoreConfirmed(*client, target, backupPath(name), QStringLiteral("确认的"), QStringLiteral("sa"),
                                   kAdminPassword),
                  0);
        EXPECT_TRUE(logIn(server, target));
    }
}
