#include "SetUsage.h"

#include "Database.h"

namespace server {

SetUsage::Hold &SetUsage::Hold::operator=(Hold &&other) noexcept
{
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
    if (--m_usage->m_holders[m_key] <= 0)
        m_usage->m_holders.remove(m_key);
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
    m_usage = nullptr;
}

SetUsage::Hold SetUsage::hold(const QString &setName)
{
    QMutexLocker lock(&m_mutex);
    const QString k = key(setName);
    if (m_exclusive.contains(k))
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
    if (m_holders.value(k) > 0 || m_exclusive.contains(k))
        return sole;
    m_exclusive.insert(k);
    sole.m_usage = this;
    sole.m_key = k;
    return sole;
}

int SetUsage::holders(const QString &setName)
{
    QMutexLocker lock(&m_mutex);
    return m_holders.value(key(setName));
}

} // namespace server
