#pragma once
// Checkpoints of one database file's write-ahead log, run on a thread of their own. The
// engine would otherwise copy the log into the file (and wait for the disk twice) inside
// the commit that filled it, while that writer still holds the write lock of every other.
// The copying runs beside the writers; now and then a short pass under the write lock
// copies the rest and lets the next writer start the log again from its beginning, which
// it never could while others keep appending.

#include <QByteArray>
#include <QMutex>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace server {

class SqliteWalCheckpointer {
public:
    // writeLock: the lock that the file's writers of this process hold from BEGIN to COMMIT.
    SqliteWalCheckpointer(const QByteArray &path, QMutex &writeLock);
    // Waits for a checkpoint under way.
    ~SqliteWalCheckpointer();
    SqliteWalCheckpointer(const SqliteWalCheckpointer &) = delete;
    SqliteWalCheckpointer &operator=(const SqliteWalCheckpointer &) = delete;

    // Hands the connection's checkpoints to this checkpointer: its commits no longer
    // checkpoint themselves.
    void watch(sqlite3 *db);

private:
    static int committed(void *self, sqlite3 *db, const char *schema, int walFrames);
    void request();
    void run();

    void checkpoint();

    const QByteArray m_path;
    QMutex &m_writeLock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;   // started with the first checkpoint
    std::atomic<int> m_requestedAt{0};   // the log's length when a checkpoint was last asked for
};

} // namespace server
