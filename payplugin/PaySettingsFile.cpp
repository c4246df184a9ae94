#include "PaySettingsFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSetup = QStringLiteral("SETUP");
const QString kPasswordHash = QStringLiteral("PasswordHash");
const QString kPayWays = QStringLiteral("PAYWAY");
constexpr int kIterations = 20000;

QByteArray Pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

// Pay ids go into the file as key names; only plain ids are recorded.
bool IsPlainId(const QString &payId)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    return plain.match(payId).hasMatch();
}

} // namespace

TPaySettingsFile::TPaySettingsFile(const QString &folder)
    : m_plain(folder + QStringLiteral("/wxkel.ini")), m_secrets(folder + QStringLiteral("/wxkel.key"))
{
}

bool TPaySettingsFile::IsSecret(const QString &section, const QString &key)
{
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
    if (m_plain.ValueExists(section, key))
        m_plain.DeleteKey(section, key);
}

bool TPaySettingsFile::HasPassword() const
{
    return !Read(kSetup, kPasswordHash).isEmpty();
}

bool TPaySettingsFile::CheckPassword(const QString &password) const
{
    const QStringList parts = Read(kSetup, kPasswordHash).split(u'$');
    if (parts.size() != 4 || parts[0] != QStringLiteral("pbkdf2-sha256"))
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray actual = Pbkdf2(password, QByteArray::fromHex(parts[2].toLatin1()), parts[1].toInt());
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
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    Write(kSetup, kPasswordHash,
          QStringLiteral("pbkdf2-sha256$%1$%2$%3")
              .arg(kIterations)
              .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(Pbkdf2(password, salt, kIterations).toHex())));
}

void TPaySettingsFile::RecordPayChannel(const QString &payId, const QString &payWay, int mode)
{
    if (IsPlainId(payId))
        m_plain.WriteString(kPayWays, payId, payWay + u',' + QString::number(mode));
}

bool TPaySettingsFile::PayChannelOf(const QString &payId, QString *payWay, int *mode) const
{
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
