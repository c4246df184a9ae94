#include "Passwords.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace server {

namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;
constexpr int kFreeOperatorFailures = 3;
constexpr int kFreePeerFailures = 10;
constexpr int kFreeGlobalFailures = 20;
constexpr qint64 kFirstLockMs = 1000;
constexpr qint64 kLongestLockMs = 60000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}

} // namespace

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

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

bool acceptsEmptyPasswordFrom(const QString &peerAddress)
{
    QHostAddress address(peerAddress);
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);   // ::ffff:127.0.0.1 is the IPv4 loopback
    return address.isLoopback();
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

LoginThrottle::LoginThrottle(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentMSecsSinceEpoch))
{
}

LoginThrottle &LoginThrottle::global()
{
    static LoginThrottle throttle([]() -> Clock {
        const QString file = QFile::decodeName(qgetenv("VORNSERVER_TEST_CLOCK_FILE"));
        if (file.isEmpty())
            return {};
        return [file] {
            QFile ahead(file);
            const qint64 ms = ahead.open(QIODevice::ReadOnly) ? ahead.readAll().trimmed().toLongLong() : 0;
            return QDateTime::currentMSecsSinceEpoch() + ms;
        };
    }());
    return throttle;
}

void LoginThrottle::count(Entry &entry, int freeFailures, qint64 now, bool doubling)
{
    ++entry.failures;
    if (entry.failures >= freeFailures) {
        const int doublings = doubling ? qMin(entry.failures - freeFailures, 16) : 0;
        entry.lockedUntil = now + qMin(kLongestLockMs, kFirstLockMs << doublings);
    }
}

LoginThrottle::Check::Check(LoginThrottle &throttle, const QString &operatorKey, const QString &peerKey)
    : m_throttle(throttle), m_operatorKey(operatorKey), m_peerKey(peerKey)
{
    {
        QMutexLocker lock(&throttle.m_mutex);
        std::shared_ptr<QMutex> &turn = throttle.m_turns[operatorKey];
        if (!turn)
            turn = std::make_shared<QMutex>();
        m_turn = turn;
    }
    m_turn->lock();
    QMutexLocker lock(&throttle.m_mutex);
    const qint64 now = throttle.m_clock();
    m_admitted = throttle.m_operatorsAtPeers.value(operatorKey + u'|' + peerKey).lockedUntil <= now
              && throttle.m_peers.value(peerKey).lockedUntil <= now
              && throttle.m_operators.value(operatorKey).lockedUntil <= now;
}

LoginThrottle::Check::~Check()
{
    m_turn->unlock();
}

void LoginThrottle::Check::failed()
{
    QMutexLocker lock(&m_throttle.m_mutex);
    const qint64 now = m_throttle.m_clock();
    count(m_throttle.m_operatorsAtPeers[m_operatorKey + u'|' + m_peerKey], kFreeOperatorFailures, now);
    count(m_throttle.m_peers[m_peerKey], kFreePeerFailures, now);
    count(m_throttle.m_operators[m_operatorKey], kFreeGlobalFailures, now, false);
}

void LoginThrottle::Check::succeeded()
{
    QMutexLocker lock(&m_throttle.m_mutex);
    m_throttle.m_operatorsAtPeers.remove(m_operatorKey + u'|' + m_peerKey);
    m_throttle.m_peers.remove(m_peerKey);
    m_throttle.m_operators.remove(m_operatorKey);
}

} // namespace server
