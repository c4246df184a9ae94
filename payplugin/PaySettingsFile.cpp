/*
 * Splits the plug-in's settings between a plain INI file and an owner-only secrets file, routing
 * each key by IsSecret. Reads of secret keys prefer the secrets file and fall back to the plain
 * one; writes of secret keys go to the secrets file and delete any plain copy. The same object
 * keeps the settings password as a PBKDF2-SHA256 record and each payment's channel. It also keeps
 * the CODEPAY records, whose changes are serialized across processes by a flock on a lock file in
 * the same folder.
 */
#include "PaySettingsFile.h"

#include "PayText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSetup = QStringLiteral("SETUP");
const QString kPasswordHash = QStringLiteral("PasswordHash");
const QString kPayWays = QStringLiteral("PAYWAY");
// This iteration count applies to new hashes only; CheckPassword uses the count stored in each
// record.
constexpr int kIterations = 20000;

QByteArray Pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

const QString kCodePay = QStringLiteral("CODEPAY");

// An exclusive lock on "wxkel.lock" beside the settings for as long as it lives.
class TFolderLock {
public:
    explicit TFolderLock(const QString &settingsPath)
    {
        const QByteArray path =
            QFile::encodeName(settingsPath.left(settingsPath.lastIndexOf(u'/')) + u"/wxkel.lock"_qs);
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~TFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing releases the lock
    }
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

TPaySettingsFile::TPaySettingsFile(const QString &folder)
    : m_plain(folder + QStringLiteral("/wxkel.ini")), m_secrets(folder + QStringLiteral("/wxkel.key"))
{
}

bool TPaySettingsFile::IsSecret(const QString &section, const QString &key)
{
    // The listed PDAGATE keys count as secret, as do RELAY/RefundWord, RSA/DefaultPrivateKey and
    // every SETUP key, all compared without regard to case.
    static const QStringList pdagate = {QStringLiteral("WSAPPKEY"),   QStringLiteral("ABCCKEY"),
                                        QStringLiteral("ABCCKEY16"),  QStringLiteral("AliShopKey"),
                                        QStringLiteral("AliPrivateKey"), QStringLiteral("WXShopKey"),
                                        QStringLiteral("IWAPPKEY")};
    if (section.compare(QStringLiteral("PDAGATE"), Qt::CaseInsensitive) == 0)
        return pdagate.contains(key, Qt::CaseInsensitive);
    return (section.compare(QStringLiteral("RELAY"), Qt::CaseInsensitive) == 0
            && key.compare(QStringLiteral("RefundWord"), Qt::CaseInsensitive) == 0)
           || (section.compare(QStringLiteral("RSA"), Qt::CaseInsensitive) == 0
               && key.compare(QStringLiteral("DefaultPrivateKey"), Qt::CaseInsensitive) == 0)
           || section.compare(kSetup, Qt::CaseInsensitive) == 0;
}

QString TPaySettingsFile::Read(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (IsSecret(section, key) && m_secrets.ValueExists(section, key))
        return m_secrets.ReadString(section, key, defaultValue);
    return m_plain.ReadString(section, key, defaultValue);
}

// Integers and booleans are read from the plain file only, even for secret keys.
int TPaySettingsFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return m_plain.ReadInteger(section, key, defaultValue);
}

bool TPaySettingsFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return m_plain.ReadBool(section, key, defaultValue);
}

void TPaySettingsFile::EnsureSecretsFile() const
{
    // Created 0600 before the first write; later writes keep the file's permissions.
    const QByteArray path = QFile::encodeName(m_secrets.FileName());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    ::chmod(path.constData(), 0600);
}

void TPaySettingsFile::Write(const QString &section, const QString &key, const QString &value)
{
    if (!IsSecret(section, key)) {
        m_plain.WriteString(section, key, value);
        return;
    }
    EnsureSecretsFile();
    m_secrets.WriteString(section, key, value);
    // The plain copy is removed only after the secret one has been written, so the value is in one
    // of the files at every step.
    if (m_plain.ValueExists(section, key))
        m_plain.DeleteKey(section, key);
}

bool TPaySettingsFile::HasPassword() const
{
    return !Read(kSetup, kPasswordHash).isEmpty();
}

bool TPaySettingsFile::CheckPassword(const QString &password) const
{
    // A record reads pbkdf2-sha256$iterations$salt-hex$hash-hex; any other shape fails.
    const QStringList parts = Read(kSetup, kPasswordHash).split(u'$');
    if (parts.size() != 4 || parts[0] != QStringLiteral("pbkdf2-sha256"))
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray actual = Pbkdf2(password, QByteArray::fromHex(parts[2].toLatin1()), parts[1].toInt());
    // An empty expected hash is refused, so that a record without a hash matches no password.
    return !expected.isEmpty() && actual == expected;
}

void TPaySettingsFile::SetPassword(const QString &password)
{
    if (password.isEmpty()) {
        if (m_secrets.ValueExists(kSetup, kPasswordHash))
            m_secrets.DeleteKey(kSetup, kPasswordHash);
        return;
    }
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes four bytes per word, so the 16 bytes take 4 random words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    Write(kSetup, kPasswordHash,
          QStringLiteral("pbkdf2-sha256$%1$%2$%3")
              .arg(kIterations)
              .arg(QString::fromLatin1(salt.toHex()),
                   QString::fromLatin1(Pbkdf2(password, salt, kIterations).toHex())));
}

void TPaySettingsFile::RecordPayChannel(const QString &payId, const QString &payWay, int mode)
{
    // Pay ids that are not plain are not recorded, so PayChannelOf finds no channel for them.
    if (IsPlainId(payId))
        m_plain.WriteString(kPayWays, payId, payWay + u',' + QString::number(mode));
}

bool TPaySettingsFile::PayChannelOf(const QString &payId, QString *payWay, int *mode) const
{
    // A record reads payWay,mode, for example "X,1"; any other shape or a non-numeric mode gives
    // false.
    if (!IsPlainId(payId) || !m_plain.ValueExists(kPayWays, payId))
        return false;
    const QStringList parts = m_plain.ReadString(kPayWays, payId, QString()).split(u',');
    if (parts.size() != 2)
        return false;
    bool ok = false;
    *mode = parts[1].toInt(&ok);
    *payWay = parts[0];
    return ok;
}

QString TPaySettingsFile::ClaimCode(const QString &code, bool *claimed)
{
    const TFolderLock lock(m_plain.FileName());
    // The read and the mark happen under one lock, so when two programs claim the same code, only
    // one finds it empty.
    const QString record = m_plain.ReadString(kCodePay, code, QString());
    *claimed = record.isEmpty();
    if (*claimed)
        m_plain.WriteString(kCodePay, code, QStringLiteral("paying"));
    return record;
}

QString TPaySettingsFile::CodeRecord(const QString &code) const
{
    // Reads without taking the lock.
    return m_plain.ReadString(kCodePay, code, QString());
}

void TPaySettingsFile::SetCodeRecord(const QString &code, const QString &record)
{
    const TFolderLock lock(m_plain.FileName());
    m_plain.WriteString(kCodePay, code, record);
}

void TPaySettingsFile::RemoveCodeRecord(const QString &code)
{
    const TFolderLock lock(m_plain.FileName());
    if (m_plain.ValueExists(kCodePay, code))
        m_plain.DeleteKey(kCodePay, code);
}

void TPaySettingsFile::RemoveRecordsOfPayId(const QString &payId)
{
    const TFolderLock lock(m_plain.FileName());
    // Every code whose record equals the pay id is removed; codes still marked paying stay.
    for (const QString &code : m_plain.ReadSection(kCodePay))
        if (m_plain.ReadString(kCodePay, code, QString()) == payId)
            m_plain.DeleteKey(kCodePay, code);
}
