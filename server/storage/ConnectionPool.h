#pragma once
// Open connections to one database kept for the next caller. On PostgreSQL a connection costs
// the cluster a process and its reads of the catalog, several times the work of the short
// questions the registry answers, and the registry is asked a few of them per login.

#include "Database.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
public:
    using Open = std::function<Database()>;
    explicit ConnectionPool(Open open) : m_open(std::move(open)) {}

    // An idle connection of the pool, or a new one; either comes back to the pool when the
    // caller's Database goes, if it is idle then (Database::recycleWith).
    Database take();

private:
    void give(Database &&db);
    void arm(const Database &db);

    struct Idle {
        Database db;
        std::chrono::steady_clock::time_point since;
    };
    const Open m_open;
    std::mutex m_mutex;
    std::vector<Idle> m_idle;   // the last given is taken first
};

} // namespace server
