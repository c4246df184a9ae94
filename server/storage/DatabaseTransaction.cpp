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

// One writer at a time in a database, of any process, as SQLite's write lock has it: a
// lock of the database held to the transaction's end (released by COMMIT and ROLLBACK),
// waited for up to lock_timeout (then busy). Writers then never fail at commit for having
// read what another changed, as they would under SERIALIZABLE, and need no retry. A writer
// inside a reader takes it too; a row another writer changed since the reader's snapshot
// then fails as busy (40001), as SQLite refuses such a reader its upgrade.
constexpr char kPostgresWriteLock[] = "; SELECT pg_advisory_xact_lock(7291045022)";
// A reader sees one snapshot throughout, as a SQLite read transaction does.
constexpr char kPostgresBeginRead[] = "BEGIN ISOLATION LEVEL REPEATABLE READ";

} // namespace

Transaction::Transaction(const Database &db, Kind kind) : m_db(db)
{
    m_nested = db.inTransaction();
    if (PgConnection *pg = db.d->pg.get()) {
        const QByteArray begin = m_nested ? "SAVEPOINT ledra_nested" : kind == Write ? "BEGIN" : kPostgresBeginRead;
        try {
            pg->control(kind == Write ? begin + kPostgresWriteLock : begin);
        } catch (const DbError &) {
            // Back to where it was: the enclosing transaction goes on, or none is left open.
            if (pg->inTransaction())
                pg->control(m_nested ? "ROLLBACK TO SAVEPOINT ledra_nested; RELEASE SAVEPOINT ledra_nested" : "ROLLBACK");
            throw;
        }
        m_open = true;
        return;
    }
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
    if (m_open && m_db.d->pg) {
        try {
            m_db.d->pg->control(m_nested ? "ROLLBACK TO SAVEPOINT ledra_nested; RELEASE SAVEPOINT ledra_nested" : "ROLLBACK");
        } catch (const DbError &) {
            // the connection is gone: so is the transaction
        }
    } else if (m_open) {
        // Savepoints are named alike: ROLLBACK TO and RELEASE take the innermost.
        sqlite3_exec(m_db.d->db, m_nested ? "ROLLBACK TO ledra_nested; RELEASE ledra_nested" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
    }
    releaseWriteLock();
}

void Transaction::commit()
{
    if (PgConnection *pg = m_db.d->pg.get()) {
        // COMMIT of a failed transaction rolls it back without a word.
        if (pg->transactionFailed())
            throw DbError(QStringLiteral("the transaction failed and cannot commit"));
        pg->control(m_nested ? "RELEASE SAVEPOINT ledra_nested" : "COMMIT");
        m_open = false;
        return;
    }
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
