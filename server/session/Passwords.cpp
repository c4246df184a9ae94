/*
 * Hashes and verifies operator passwords as salted PBKDF2-SHA256, and keeps the login throttle's
 * failure counts. A Check first takes the operator key's turn from the store, which serializes
 * checks for that key. It then reads the operator-at-peer, peer and operator counts to decide
 * admission. failed() raises all three in one change and succeeded() clears them. The default
 * store keeps counts in this process under one mutex, with a separate mutex per operator key for
 * the turn.
 */
#include "Passwords.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace server {

namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;
// These are the failures allowed before a lock for the operator-at-peer, peer and operator keys,
// in the order Check::failed applies them.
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
    // The length is not secret, so returning early on size tells nothing. For equal sizes every
    // byte is visited wherever they differ.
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
    // The 16 salt bytes come from the system generator, so two hashes of one password differ.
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
    // An address that does not parse is not loopback, so it never gets an empty password.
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
    // This bounds the work a stored value can demand of one check.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty or undecodable key never matches.
    return !key.isEmpty() && sameBytes(derive(password, salt, iterations), key);
}

namespace {

// The counts kept in this process: enough where one server process serves the data folder.
class CountsInProcess : public LoginThrottle::Store {
public:
    std::unique_ptr<LoginThrottle::Turn> turn(const QString &operatorKey) override
    {
        std::shared_ptr<QMutex> turn;
        {
            QMutexLocker lock(&m_mutex);
            // Turn mutexes are created on first use per key. The table mutex is released before
            // waiting, so one key's queue does not hold up other keys.
            std::shared_ptr<QMutex> &held = m_turns[operatorKey];
            if (!held)
                held = std::make_shared<QMutex>();
            turn = held;
        }
        turn->lock();
        // The Turn holds the shared mutex and unlocks it when destroyed, so the turn lasts exactly
        // as long as the returned object.
        return std::make_unique<Turn>(*this, std::move(turn));
    }

private:
    class Turn : public LoginThrottle::Turn {
    public:
        Turn(CountsInProcess &counts, std::shared_ptr<QMutex> turn) : m_counts(counts), m_turn(std::move(turn)) {}
        ~Turn() override { m_turn->unlock(); }
        QList<LoginThrottle::Entry> read(const QStringList &keys) override
        {
            QMutexLocker lock(&m_counts.m_mutex);
            QList<LoginThrottle::Entry> entries;
            for (const QString &key : keys)
                entries.append(m_counts.m_entries.value(key));
            return entries;
        }
        void change(const QStringList &keys, const std::function<void(QList<LoginThrottle::Entry> &)> &change) override
        {
            QMutexLocker lock(&m_counts.m_mutex);
            QList<LoginThrottle::Entry> entries;
            // Keys absent from the table read as a default Entry with no failures.
            for (const QString &key : keys)
                entries.append(m_counts.m_entries.value(key));
            change(entries);
            for (qsizetype i = 0; i < keys.size(); ++i) {
                // Writing back only entries with failures keeps the table to keys that have failed
                // since their last reset.
                if (entries[i].failures > 0)
                    m_counts.m_entries.insert(keys[i], entries[i]);
                else
                    m_counts.m_entries.remove(keys[i]);
            }
        }

    private:
        CountsInProcess &m_counts;
        std::shared_ptr<QMutex> m_turn;
    };

    QMutex m_mutex;   // guards the tables below
    QHash<QString, std::shared_ptr<QMutex>> m_turns;   // by operator key
    QHash<QString, LoginThrottle::Entry> m_entries;
};

} // namespace

LoginThrottle::LoginThrottle(Clock clock, std::unique_ptr<Store> store)
    : m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentMSecsSinceEpoch)),
      m_store(store ? std::move(store) : std::make_unique<CountsInProcess>())
{
}

void LoginThrottle::count(Entry &entry, int freeFailures, qint64 now, bool doubling)
{
    ++entry.failures;
    if (entry.failures >= freeFailures) {
        // Example with 3 free failures: the 3rd failure locks 1000 ms, the 4th 2000, the 5th 4000,
        // and from the 9th on 1000<<6 = 64000 is capped at 60000. Without doubling, each failure
        // from the free count on locks 1000 ms.
        const int doublings = doubling ? qMin(entry.failures - freeFailures, 16) : 0;
        entry.lockedUntil = now + qMin(kLongestLockMs, kFirstLockMs << doublings);
    }
}

LoginThrottle::Check::Check(LoginThrottle &throttle, const QString &operatorKey, const QString &peerKey)
    : m_throttle(throttle),
      // One space of keys for the three counts: the first word tells them apart.
      m_keys{QStringLiteral("at|") + operatorKey + u'|' + peerKey, QStringLiteral("peer|") + peerKey,
             QStringLiteral("operator|") + operatorKey},
      m_turn(throttle.m_store->turn(operatorKey))
{
    const qint64 now = throttle.m_clock();
    m_admitted = true;
    for (const Entry &entry : m_turn->read(m_keys)) {
        // Any key still locked at now refuses the check. m_counted records whether any key had
        // failures, so succeeded() can skip the write.
        m_admitted = m_admitted && entry.lockedUntil <= now;
        m_counted = m_counted || entry.failures > 0;
    }
}

void LoginThrottle::Check::failed()
{
    const qint64 now = m_throttle.m_clock();
    m_turn->change(m_keys, [now](QList<Entry> &entries) {
        count(entries[0], kFreeOperatorFailures, now);
        count(entries[1], kFreePeerFailures, now);
        count(entries[2], kFreeGlobalFailures, now, false);
    });
}

void LoginThrottle::Check::succeeded()
{
    // Most checks find nothing to reset: no write then, which on a cluster is a write
    // transaction of the registry within the operator's turn, for every login.
    if (!m_counted)
        return;
    // Clearing all three entries removes them from the store, since change drops entries without
    // failures.
    m_turn->change(m_keys, [](QList<Entry> &entries) { entries.fill(Entry{}); });
}

} // namespace server
