#pragma once
// The connection that writes finished vouchers into one account set, shared by the sessions
// working in it. Writers of a file queue for its write lock anyway; one connection doing
// their voucher writing keeps its page cache from one voucher to the next, where each
// session's own connection would find its cache stale after every other session's commit
// and read every page again.

#include "Database.h"

#include <QMutex>
#include <memory>

namespace server {

class Session;

class VoucherWriter {
public:
    // The writer of the session's account set, opened for the first session that asks and
    // kept by the session's login: it closes when the last login that used it ends.
    static VoucherWriter &of(Session &session);

    // The connection, for one session at a time: hold the lock() from before the
    // transaction begins until after it ends.
    const Database &database() const { return m_db; }
    QMutex &lock() { return m_lock; }

    explicit VoucherWriter(Database db) : m_db(std::move(db)) {}

private:
    QMutex m_lock;
    Database m_db;
};

} // namespace server
