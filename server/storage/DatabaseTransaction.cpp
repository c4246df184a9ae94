#include "DatabaseConnection.h"

namespace server {

ServerWrite::ServerWrite(const Database &db) : m_count(db.d->serverWrites)
{
    ++m_count;
}

ServerWrite::~ServerWrite()
{
    --m_count;
}

namespace {

// BEGIN, COMMIT and the savepoints run on every request: prepared once per connection.
void runKept(const Database &db, const char *sql)
{
    Statement statement(db, QByteArray(sql));
    statement.step();
}

} // namespace

Transaction::Transaction(const Database &db, Kind kind) : m_db(db)
{
    m_nested = db.inTransaction();
    if (m_nested) {
        runKept(m_db, "SAVEPOINT ledra_nested");
    } else {
        // Past the busy time the engine's own lock decides, as it does between processes.
        QMutex *lock = kind == Write && db.d->file ? &db.d->file->writeLock : nullptr;
        if (lock && lock->tryLock(kBusyTimeoutMs))
            m_writeLock = lock;
        try {
            runKept(m_db, kind == Write ? "BEGIN IMMEDIATE" : "BEGIN");
        } catch (...) {
            releaseWriteLock();
            throw;
        }
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        // Savepoints are named alike: ROLLBACK TO and RELEASE take the innermost.
        sqlite3_exec(m_db.d->db, m_nested ? "ROLLBACK TO ledra_nested; RELEASE ledra_nested" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
    }
    releaseWriteLock();
}

void Transaction::commit()
{
    runKept(m_db, m_nested ? "RELEASE ledra_nested" : "COMMIT");
    m_open = false;
    releaseWriteLock();
}

void Transaction::releaseWriteLock()
{
    if (m_writeLock)
        m_writeLock->unlock();
    m_writeLock = nullptr;
}

} // namespace server
