#pragma once
// What the parts of the storage share about one open connection: not for code above the
// storage, which sees Database.h alone.

#include "Database.h"
#include "DatabaseEngine.h"

#include <QHash>
#include <chrono>
#include <memory>
#include <optional>

namespace server {

inline constexpr int kBusyTimeoutMs = 10000;

// What a connection keeps whatever its engine; the engine keeps the rest.
struct Database::Connection {
    std::unique_ptr<DatabaseEngine> engine;
    QString path;
    const Database *owner = nullptr;   // follows moves, for the SQL functions' callbacks
    int serverWrites = 0;              // read by ledra_server_write()
    // The storage's own statements run while ownStatements > 0: the engine's pragmas and
    // tables are theirs to use, past every authorizer and the guard of guardEngineSql.
    int ownStatements = 0;
    std::chrono::steady_clock::time_point deadline;   // of a TimeLimit
    QHash<const void *, std::shared_ptr<void>> kept;   // keptWithConnection
    Database::Recycler recycle;                          // recycleWith
    int namedLocks = 0;                                  // held by lockName and tryLockName
    bool readOnly = false;                               // setReadOnly
};

// The connection's state, for the storage's files that are no friends of Database:
// connection() is its address.
inline Database::Connection &connectionOf(const Database &db)
{
    return *static_cast<Database::Connection *>(const_cast<void *>(db.connection()));
}

// A statement that writes outside any transaction runs as a transaction of its own, so that
// it queues at the file's write lock with the other writers of this process instead of
// sleeping in the engine's busy wait. commit() once it has run.
class AloneWrite {
public:
    AloneWrite(const Database &db, const Statement &statement)
    {
        if (statement.writesAlone())
            m_transaction.emplace(db, Transaction::Write);
    }
    void commit()
    {
        if (m_transaction)
            m_transaction->commit();
    }

private:
    std::optional<Transaction> m_transaction;
};

// While one lives, the connection runs the storage's own statements: the engine's pragmas
// and tables are theirs to use, past every authorizer, and they are kept apart from the
// same texts prepared for others.
class OwnStatements {
public:
    explicit OwnStatements(const Database &db) : m_count(db.d->ownStatements) { ++m_count; }
    ~OwnStatements() { --m_count; }
    OwnStatements(const OwnStatements &) = delete;
    OwnStatements &operator=(const OwnStatements &) = delete;

private:
    int &m_count;
};

// How a value is stored: the engine's five storage classes.
enum class Storage { Null, Integer, Real, Blob, Text };
Storage storageOf(const QVariant &v);

} // namespace server
