#pragma once
// What the parts of the storage share about one open connection: not for code above the
// storage, which sees Database.h alone.

#include "Database.h"
#include "PostgresConnection.h"
#include "WalCheckpointer.h"

#include <QHash>
#include <QMutex>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace server {

inline constexpr int kBusyTimeoutMs = 10000;

// Writers of the file in this process queue at writeLock (see Transaction); its log is
// checkpointed off their path.
struct FileShare {
    explicit FileShare(const QString &file) : checkpointer(file.toUtf8(), writeLock) {}
    QMutex writeLock;
    WalCheckpointer checkpointer;
};

struct Database::Connection {
    sqlite3 *db = nullptr;               // null on PostgreSQL
    std::unique_ptr<PgConnection> pg;   // null on SQLite
    QString path;
    const Database *owner = nullptr;   // follows moves, for the SQL functions' callbacks
    int serverWrites = 0;              // read by ledra_server_write()
    SqlAuthorizer authorizer;
    QByteArray authorizerName;   // statements prepared under a named authorizer are kept too
    bool authorizerInstalled = false;
    // Statements of the code above the storage may not name the engine's own objects
    // (guardEngineSql); the storage's own statements run while ownStatements > 0.
    bool engineGuarded = false;
    int ownStatements = 0;
    bool schemaStatement = false;   // the statement being prepared changes the schema
    std::chrono::steady_clock::time_point deadline;   // of a TimeLimit
    // Statements kept for the next use of the same text (the server's own statements and
    // the clients' queries repeat on every request), under the name of the authorizer they
    // were prepared under; none prepared under an unnamed one.
    QHash<QByteArray, sqlite3_stmt *> cache;
    // What the connections of one file in this process share (see fileShareOf).
    std::shared_ptr<FileShare> file;
    QHash<const void *, std::shared_ptr<void>> kept;   // keptWithConnection
};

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

[[noreturn]] inline void fail(sqlite3 *db)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

// Installs the engine's authorizer callback on the connection once (see authorize in
// Database.cpp): for the rules of setAuthorizer and for the guard of guardEngineSql.
void installAuthorizer(Database::Connection &connection);
// True when the guard of guardEngineSql refuses what the engine's authorizer asks about.
bool refusedByEngineGuard(int action, const char *first, const char *second);
// True for the authorizer's actions of CREATE, DROP, ALTER, REINDEX and ANALYZE.
bool isSchemaChange(int action);

// How a value is stored: the engine's five storage classes.
enum class Storage { Null, Integer, Real, Blob, Text };
Storage storageOf(const QVariant &v);

} // namespace server
