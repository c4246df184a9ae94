// Locks of names across processes: PostgreSQL's session advisory locks.

#include "DatabaseConnection.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace server {

namespace {

// A name's key among the database's advisory locks: 64 bits of its SHA-256, so that names
// meet the key of the write lock (DatabaseTransaction.cpp) or each other by chance alone.
qint64 lockKey(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

PgConnection &lockingConnection(const Database::Connection *d)
{
    if (!d || !d->pg)
        throw DbError(QStringLiteral("locks of names are kept on PostgreSQL only"));
    return *d->pg;
}

} // namespace

void Database::lockName(const QString &name, LockMode mode, std::optional<std::chrono::milliseconds> wait) const
{
    PgConnection &pg = lockingConnection(d.get());
    const auto setWait = [&pg](qint64 ms) { pg.runScript("SET lock_timeout = " + QByteArray::number(ms)); };
    if (wait)
        setWait(wait->count());
    try {
        pg.run(mode == LockMode::Shared ? "SELECT pg_advisory_lock_shared($1)" : "SELECT pg_advisory_lock($1)",
               {lockKey(name)}, d->deadline);
    } catch (const DbError &) {
        // A failed transaction takes the setting back with its rollback.
        if (wait && !pg.transactionFailed())
            setWait(kBusyTimeoutMs);
        throw;
    }
    if (wait)
        setWait(kBusyTimeoutMs);
}

bool Database::tryLockName(const QString &name, LockMode mode) const
{
    const PgResult result = lockingConnection(d.get()).run(mode == LockMode::Shared
                                                               ? "SELECT pg_try_advisory_lock_shared($1)"
                                                               : "SELECT pg_try_advisory_lock($1)",
                                                           {lockKey(name)}, d->deadline);
    return PQgetvalue(result.get(), 0, 0)[0] == 't';
}

void Database::unlockName(const QString &name, LockMode mode) const
{
    lockingConnection(d.get()).run(mode == LockMode::Shared ? "SELECT pg_advisory_unlock_shared($1)"
                                                            : "SELECT pg_advisory_unlock($1)",
                                   {lockKey(name)}, d->deadline);
}

} // namespace server
