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
constexpr int kFreeOperatorFailures = 3;
constexpr int kFreePeerFailures = 10;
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

bool isSettablePassword(const QString &password)
{
    return !password.contains(QChar(0));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    // HMAC pads its key with zero bytes: without this "Secret9\0" would pass for "Secret9".
    if (!isSettablePassword(password))
        return false;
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

void LoginThrottle::count(Entry &entry, int freeFailures, qint64 now)
{
    ++entry.failures;
    if (entry.failures >= freeFailures) {
        const int doublings = qMin(entry.failures - freeFailures, 16);
        entry.lockedUntil = now + qMin(kLongestLockMs, kFirstLockMs << doublings);
    }
}

bool LoginThrottle::admit(const QString &operatorKey, const QString &peerKey)
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Entry &byOperator = m_operators[operatorKey];
    Entry &byPeer = m_peers[peerKey];
    if (byOperator.lockedUntil > now || byPeer.lockedUntil > now)
        return false;
    count(byOperator, kFreeOperatorFailures, now);
    count(byPeer, kFreePeerFailures, now);
    return true;
}

void LoginThrottle::succeeded(const QString &operatorKey, const QString &peerKey)
{
    QMutexLocker lock(&m_mutex);
    m_operators.remove(operatorKey);
    m_peers.remove(peerKey);
}

} // namespace server
