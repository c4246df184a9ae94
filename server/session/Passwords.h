#pragma once
// Operator passwords: salted PBKDF2 hashes, and the throttle that slows guessing.

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

namespace server {

// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"
QString hashPassword(const QString &password);
// The whole text is compared: a password holding U+0000 matches nothing (the hash would
// take "abc\0" for "abc"), and none can be set.
bool verifyPassword(const QString &password, const QString &stored);
bool isSettablePassword(const QString &password);
// Compares two secrets in a time that does not tell where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b);
// An empty password opens a login only from the machine itself (a peer address on the
// loopback network); a server reached over a network never accepts one.
bool acceptsEmptyPasswordFrom(const QString &peerAddress);

// Slows guessing: after three failed checks in a row for one operator (as the server
// resolved him, in one account set) from one peer address, or ten from one peer address,
// further checks from there are refused for a while (one second, doubling up to a minute);
// a right password resets them. So that nobody can keep an operator out by failing on
// purpose, the lock of the operator everywhere is slower: past twenty failures from any
// address, each further one holds his checks back for a second.
class LoginThrottle {
public:
    // Milliseconds since the epoch, on the clock the locks are measured by.
    using Clock = std::function<qint64()>;
    // On the system's clock unless another is given (tests move theirs instead of waiting).
    explicit LoginThrottle(Clock clock = {});
    // The server's throttle. Test hook: with VORNSERVER_TEST_CLOCK_FILE set, its clock runs
    // ahead of the system's by the milliseconds that file holds (none while it is missing),
    // so that a test moves past a lock instead of waiting for it. Never set it on a real server.
    static LoginThrottle &global();

    // One password check. Checks of one operator take turns, each from the test of the
    // locks to its count, so that parallel guesses cannot all run before the first fails.
    class Check {
    public:
        Check(LoginThrottle &throttle, const QString &operatorKey, const QString &peerKey);
        ~Check();
        Check(const Check &) = delete;
        Check &operator=(const Check &) = delete;
        // False while the operator or the peer is locked: then the password is not checked.
        bool admitted() const { return m_admitted; }
        void failed();
        void succeeded();

    private:
        LoginThrottle &m_throttle;
        QString m_operatorKey;
        QString m_peerKey;
        std::shared_ptr<QMutex> m_turn;
        bool m_admitted = false;
    };

private:
    struct Entry {
        int failures = 0;
        qint64 lockedUntil = 0;   // ms since the epoch
    };
    static void count(Entry &entry, int freeFailures, qint64 now, bool doubling = true);
    const Clock m_clock;
    QMutex m_mutex;   // guards the tables below
    QHash<QString, std::shared_ptr<QMutex>> m_turns;   // by operator key
    QHash<QString, Entry> m_operatorsAtPeers;   // by operator key and peer key
    QHash<QString, Entry> m_peers;
    QHash<QString, Entry> m_operators;          // the slower lock, from every address
};

} // namespace server
