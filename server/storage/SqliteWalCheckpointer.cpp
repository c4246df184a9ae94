#include "SqliteWalCheckpointer.h"

#include "SqliteWalWriteVfs.h"

#include <sqlite3.h>

namespace server {

namespace {

// The engine's own threshold: the log is copied back once it holds this many pages.
constexpr int kCheckpointFrames = 1000;
// Once the log is this long, it is started again (16 MB of 4 KB pages).
constexpr int kRestartFrames = 4000;
// How long the pass under the write lock waits for the log's last readers: writers wait
// meanwhile, and a reader that holds an old snapshot for long only delays the restart.
constexpr int kReadersWaitMs = 10;
constexpr int kWriteLockWaitMs = 10000;

} // namespace

SqliteWalCheckpointer::SqliteWalCheckpointer(const QByteArray &path, QMutex &writeLock) : m_path(path), m_writeLock(writeLock)
{
}

SqliteWalCheckpointer::~SqliteWalCheckpointer()
{
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SqliteWalCheckpointer::watch(sqlite3 *db)
{
    sqlite3_wal_hook(db, committed, this);
}

int SqliteWalCheckpointer::committed(void *self, sqlite3 *, const char *, int walFrames)
{
    // Once per kCheckpointFrames more pages in the log; a shorter log was started again.
    auto *checkpointer = static_cast<SqliteWalCheckpointer *>(self);
    const int last = checkpointer->m_requestedAt.load();
    if (walFrames < last)
        checkpointer->m_requestedAt = 0;
    else if (walFrames - last >= kCheckpointFrames) {
        checkpointer->m_requestedAt = walFrames;
        checkpointer->request();
    }
    return SQLITE_OK;
}

void SqliteWalCheckpointer::request()
{
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        if (m_stopping)
            return;
        m_due = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void SqliteWalCheckpointer::run()
{
    std::unique_lock<std::mutex> locked(m_mutex);
    for (;;) {
        m_wake.wait(locked, [this] { return m_due || m_stopping; });
        if (m_stopping)
            return;
        m_due = false;
        locked.unlock();
        checkpoint();
        locked.lock();
    }
}

void SqliteWalCheckpointer::checkpoint()
{
    // A connection of its own for each run, so that none is left open on the file between
    // runs. A failed run (a busy file) leaves the log to the next one.
    sqlite3 *db = nullptr;
    // It finds the file in WAL mode on its first read.
    if (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, walWriteVfs()) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Passive: copies what no reader still needs and waits for no one.
        int logged = 0;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, nullptr);
        if (logged >= kRestartFrames && m_writeLock.tryLock(kWriteLockWaitMs)) {
            // With no writer of this process in between: the rest, then the log's readers.
            sqlite3_busy_timeout(db, kReadersWaitMs);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            m_writeLock.unlock();
        }
    }
    sqlite3_close_v2(db);
}

} // namespace server
