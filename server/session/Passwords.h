#pragma once
// Operator passwords: salted PBKDF2 hashes, and the throttle that slows guessing.

#include <QHash>
#include <QMutex>
#include <QString>

namespace server {

// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"
QString hashPassword(const QString &password);
// The whole text is compared: a password holding U+0000 matches nothing (the hash would
// take "abc\0" for "abc"), and none can be set.
bool verifyPassword(const QString &password, const QString &stored);
bool isSettablePassword(const QString &password);

// Slows guessing: after three failed checks in a row for one operator (as the server
// resolved him, in one account set), or ten from one peer address, further checks are
// refused for a while (one second, doubling up to a minute); a right password resets both.
class LoginThrottle {
public:
    static LoginThrottle &global();
    // Whether a check may run now. An admitted check counts as failed at once, in the same
    // step as the test of the locks, so that parallel checks cannot all slip through before
    // the first one fails; succeeded() takes that back.
    bool admit(const QString &operatorKey, const QString &peerKey);
    void succeeded(const QString &operatorKey, const QString &peerKey);

private:
    struct Entry {
        int failures = 0;
        qint64 lockedUntil = 0;   // ms since the epoch
    };
    static void count(Entry &entry, int freeFailures, qint64 now);
    QMutex m_mutex;
    QHash<QString, Entry> m_operators;
    QHash<QString, Entry> m_peers;
};

} // namespace server
