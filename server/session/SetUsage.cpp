/*
 * Counts this server's sessions per account set and marks sets in sole use, mirroring both as
 * shared and exclusive named locks in the cluster's registry when one is configured. hold and
 * takeExclusive check and change the counts under m_mutex and return move-only tokens whose
 * release, run on destruction, undoes the count and gives the cluster lock back. The registry
 * connection is opened lazily by cluster() and reopened after a lost connection, with every lock
 * in use here taken again.
 */
#include "SetUsage.h"

#include "ServerLog.h"

namespace server {

namespace {

// The prefix keeps set locks apart from other names locked in the registry.
QString lockName(const QString &key)
{
    return QStringLiteral("account set|") + key;
}

} // namespace

SetUsage::Hold &SetUsage::Hold::operator=(Hold &&other) noexcept
{
    // Releasing first gives back what this token held, and the exchange empties the source so its
    // destructor releases nothing; the move constructor arrives with this empty, where release
    // does nothing.
    if (this != &other) {
        release();
        m_usage = std::exchange(other.m_usage, nullptr);
        m_key = std::move(other.m_key);
    }
    return *this;
}

void SetUsage::Hold::release()
{
    if (!m_usage)
        return;
    QMutexLocker lock(&m_usage->m_mutex);
    // The cluster lock goes only with the last holder: with two sessions holding the set, the
    // first release takes the count from 2 to 1 and nothing more happens; the second removes the
    // entry and unlocks.
    if (--m_usage->m_holders[m_key] <= 0) {
        m_usage->m_holders.remove(m_key);
        m_usage->unlockInCluster(m_key, Database::LockMode::Shared);
    }
    m_usage = nullptr;
}

SetUsage::Exclusive &SetUsage::Exclusive::operator=(Exclusive &&other) noexcept
{
    if (this != &other) {
        release();
        m_usage = std::exchange(other.m_usage, nullptr);
        m_key = std::move(other.m_key);
    }
    return *this;
}

void SetUsage::Exclusive::release()
{
    if (!m_usage)
        return;
    QMutexLocker lock(&m_usage->m_mutex);
    m_usage->m_exclusive.remove(m_key);
    m_usage->unlockInCluster(m_key, Database::LockMode::Exclusive);
    m_usage = nullptr;
}

SetUsage::Hold SetUsage::hold(const QString &setName)
{
    QMutexLocker lock(&m_mutex);
    // key() upper-cases, so "abc" and "ABC" count as one set.
    const QString k = key(setName);
    // The first hold here stands for all of this server's sessions in the cluster.
    if (m_exclusive.contains(k) || (!m_holders.contains(k) && !lockInCluster(k, Database::LockMode::Shared)))
        throw DbError(QStringLiteral("账套 %1 正在恢复或删除，请稍后再试").arg(setName));
    ++m_holders[k];
    Hold hold;
    hold.m_usage = this;
    hold.m_key = k;
    return hold;
}

SetUsage::Exclusive SetUsage::takeExclusive(const QString &setName)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(setName);
    Exclusive sole;
    // An empty token means refused: a session here holds the set, a sole use here runs, or another
    // server holds its lock.
    if (m_holders.value(k) > 0 || m_exclusive.contains(k) || !lockInCluster(k, Database::LockMode::Exclusive))
        return sole;
    m_exclusive.insert(k);
    sole.m_usage = this;
    sole.m_key = k;
    return sole;
}

bool SetUsage::heldByOthers(const QString &setName)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(setName);
    if (m_holders.value(k) > 1)
        return true;
    // This server's own lock never keeps its own sole use out: only another server's does.
    if (!lockInCluster(k, Database::LockMode::Exclusive))
        return true;
    // Only a probe: the exclusive lock just taken is given back at once.
    unlockInCluster(k, Database::LockMode::Exclusive);
    return false;
}

const Database &SetUsage::cluster()
{
    if (!m_cluster) {
        // A new connection holds no locks, so every lock in use here is taken again before it
        // replaces the old one; a refusal is only logged.
        Database registry = m_openRegistry();
        for (auto it = m_holders.cbegin(); it != m_holders.cend(); ++it)
            if (!registry.tryLockName(lockName(it.key()), Database::LockMode::Shared))
                qCWarning(lcStorage) << "account set" << it.key() << "was taken by another server while in use here";
        for (const QString &k : std::as_const(m_exclusive))
            if (!registry.tryLockName(lockName(k), Database::LockMode::Exclusive))
                qCWarning(lcStorage) << "account set" << k << "was taken by another server during its sole use here";
        m_cluster = std::move(registry);
    }
    return *m_cluster;
}

bool SetUsage::lockInCluster(const QString &key, Database::LockMode mode)
{
    // Without a registry the server is alone, so every lock succeeds.
    if (!m_openRegistry)
        return true;
    try {
        return cluster().tryLockName(lockName(key), mode);
    } catch (const DbError &e) {
        qCWarning(lcStorage) << "lost the connection that holds the account sets in the cluster:" << e.text();
        m_cluster.reset();
    }
    // One retry, on a fresh connection that cluster() opens and refills; a second failure throws
    // to the caller.
    return cluster().tryLockName(lockName(key), mode);
}

void SetUsage::unlockInCluster(const QString &key, Database::LockMode mode)
{
    // No connection means nothing to give back: a dropped connection took its locks with it.
    if (!m_openRegistry || !m_cluster)
        return;
    try {
        m_cluster->unlockName(lockName(key), mode);
    } catch (const DbError &e) {
        qCWarning(lcStorage) << "lost the connection that holds the account sets in the cluster:" << e.text();
        m_cluster.reset();
    }
}

} // namespace server
