#include "ReadSnapshot.h"

#include "DatabaseConnection.h"

namespace server {

namespace {

// connection() is the address of the connection's state.
Database::Connection &stateOf(const Database &db)
{
    return *static_cast<Database::Connection *>(const_cast<void *>(db.connection()));
}

} // namespace

std::optional<unsigned> readSnapshot(const Database &db)
{
    // PostgreSQL tells no version of its data: nothing is kept per snapshot there.
    sqlite3 *handle = stateOf(db).db;
    if (!handle)
        return std::nullopt;
    if (sqlite3_txn_state(handle, "main") == SQLITE_TXN_NONE && !sqlite3_get_autocommit(handle)) {
        // BEGIN reads nothing yet: the snapshot is taken by the first statement that reads.
        OwnStatements own(db);
        db.query(QStringLiteral("SELECT 1 FROM sqlite_schema LIMIT 1"));
    }
    if (sqlite3_txn_state(handle, "main") != SQLITE_TXN_READ)
        return std::nullopt;
    return db.dataVersion();
}

std::shared_ptr<void> &keptWithConnection(const Database &db, const void *key)
{
    return stateOf(db).kept[key];
}

} // namespace server
