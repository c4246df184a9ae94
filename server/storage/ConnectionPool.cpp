#include "ConnectionPool.h"

namespace server {

namespace {

// Beyond these the pool closes what comes back: it keeps what a burst of logins needs, and
// a connection idle this long is opened anew rather than trusted.
constexpr std::size_t kMostIdle = 8;
constexpr std::chrono::seconds kLongestIdle{60};

} // namespace

Database ConnectionPool::take()
{
    std::vector<Idle> stale;   // closed once the lock is free
    {
        const std::lock_guard lock(m_mutex);
        while (!m_idle.empty()) {
            Idle idle = std::move(m_idle.back());
            m_idle.pop_back();
            if (std::chrono::steady_clock::now() - idle.since < kLongestIdle && idle.db.idle()) {
                arm(idle.db);
                return std::move(idle.db);
            }
            stale.push_back(std::move(idle));
        }
    }
    Database db = m_open();
    arm(db);
    return db;
}

void ConnectionPool::give(Database &&db)
{
    const std::lock_guard lock(m_mutex);
    if (m_idle.size() < kMostIdle)
        m_idle.push_back({std::move(db), std::chrono::steady_clock::now()});
}

void ConnectionPool::arm(const Database &db)
{
    db.recycleWith([pool = weak_from_this()](Database &&db) {
        if (const std::shared_ptr<ConnectionPool> alive = pool.lock())
            alive->give(std::move(db));
    });
}

} // namespace server
