#pragma once
// Resume tickets: a session whose operator's password was checked gets an unguessable
// ticket; after a dropped connection the client presents it on a new connection (with the
// same account set open) and is logged in as the same operator without the password.
// A ticket is used once (resuming hands out the next one), is bound to one operator in one
// account set, and expires kLifetimeMs after it was handed out, or kGraceMs after its
// session ended when that comes first. Only a SHA-256 of it is stored (in Master.db); the
// ticket itself is never stored or logged.

#include <QByteArray>
#include <QString>
#include <optional>

namespace server {

class DataFolder;

struct ResumeTicket {
    QString text;      // for the client only
    QByteArray hash;   // what the server keeps
};

class ResumeTickets {
public:
    static constexpr qint64 kLifetimeMs = 12 * 3600 * 1000;
    static constexpr qint64 kGraceMs = 30 * 60 * 1000;

    explicit ResumeTickets(const DataFolder &folder) : m_folder(folder) {}

    // A new ticket for the operator in the account set (expired ones are cleared out).
    ResumeTicket issue(const QString &setName, const QString &operatorId) const;
    // Uses the ticket up: its operator when it is known, unexpired and of this account set.
    std::optional<QString> redeem(const QString &text, const QString &setName) const;
    // Its session ended: the ticket may still resume it for kGraceMs (never past its lifetime).
    void release(const QByteArray &hash) const;
    // Its session logged out or changed account set: the ticket is void.
    void revoke(const QByteArray &hash) const;
    // The operator was removed, or his groups or password changed: every ticket of his in
    // the account set is void, but `keep` (the hash of the changing session's own).
    void revokeOperator(const QString &setName, const QString &operatorId, const QByteArray &keep = {}) const;

private:
    const DataFolder &m_folder;
};

} // namespace server
