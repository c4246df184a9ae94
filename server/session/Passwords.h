#pragma once
// Operator passwords: salted PBKDF2 hashes, and the throttle that slows guessing.

#include <QHash>
#include <QMutex>
#include <QString>

namespace server {

// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

// After three failed checks in a row for one operator of one account set, further checks
// are refused for a while (one second, doubling up to a minute); a right password resets it.
class LoginThrottle {
public:
    static LoginThrottle &global();
    // Milliseconds until a check may run again; 0 when it may run now.
    qint64 lockedFor(const QString &key);
    void failed(const QString &key);
    void succeeded(const QString &key);

private:
    struct Entry {
        int failures = 0;
        qint64 lockedUntil = 0;   // ms since the epoch
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace server
