#include "Passwords.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace server {

namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;
constexpr int kFreeFailures = 3;
constexpr qint64 kFirstLockMs = 1000;
constexpr qint64 kLongestLockMs = 60000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return !key.isEmpty() && sameBytes(derive(password, salt, iterations), key);
}

LoginThrottle &LoginThrottle::global()
{
    static LoginThrottle throttle;
    return throttle;
}

qint64 LoginThrottle::lockedFor(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        return 0;
    return qMax<qint64>(0, it->lockedUntil - QDateTime::currentMSecsSinceEpoch());
}

void LoginThrottle::failed(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    Entry &e = m_entries[key];
    ++e.failures;
    if (e.failures >= kFreeFailures) {
        const int doublings = qMin(e.failures - kFreeFailures, 16);
        e.lockedUntil = QDateTime::currentMSecsSinceEpoch() + qMin(kLongestLockMs, kFirstLockMs << doublings);
    }
}

void LoginThrottle::succeeded(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(key);
}

} // namespace server
