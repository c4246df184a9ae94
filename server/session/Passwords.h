#pragma once
// Operator passwords: salted PBKDF2 hashes, and the throttle that slows guessing.

#include <QList>
#include <QString>
#include <QStringList>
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

    // A count of failed checks in a row and the lock they earned.
    struct Entry {
        int failures = 0;
        qint64 lockedUntil = 0;   // ms since the epoch
    };
    // One operator's turn at a store of the counts, from the test of the locks to the count.
    class Turn {
    public:
        virtual ~Turn() = default;
        // The entries of the keys, in their order (empty ones for keys without failures).
        virtual QList<Entry> read(const QStringList &keys) = 0;
        // Changes the entries of the keys in one step that no other change interleaves;
        // an entry left without failures goes.
        virtual void change(const QStringList &keys, const std::function<void(QList<Entry> &)> &change) = 0;
    };
    // Where the counts are kept, for every server that must see them.
    class Store {
    public:
        virtual ~Store() = default;
        // Waits until the operator's turn comes; it lasts while the answer lives, so that
        // parallel guesses cannot all run before the first fails.
        virtual std::unique_ptr<Turn> turn(const QString &operatorKey) = 0;
    };

    // On the system's clock unless another is given (tests move theirs instead of waiting);
    // the counts in this process unless another store is given.
    explicit LoginThrottle(Clock clock = {}, std::unique_ptr<Store> store = {});

    // One password check, in the operator's turn.
    class Check {
    public:
        Check(LoginThrottle &throttle, const QString &operatorKey, const QString &peerKey);
        Check(const Check &) = delete;
        Check &operator=(const Check &) = delete;
        // False while the operator or the peer is locked: then the password is not checked.
        bool admitted() const { return m_admitted; }
        void failed();
        void succeeded();

    private:
        LoginThrottle &m_throttle;
        QStringList m_keys;   // the operator at the peer, the peer, the operator
        std::unique_ptr<Turn> m_turn;
        bool m_admitted = false;
        bool m_counted = false;   // a key had failures when the turn began
    };

private:
    static void count(Entry &entry, int freeFailures, qint64 now, bool doubling = true);
    const Clock m_clock;
    const std::unique_ptr<Store> m_store;
};

} // namespace server
