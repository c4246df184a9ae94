#pragma once
// Opens a database of a test server's data folder where the server keeps it: the SQLite file
// ("Master" or a set's), or in the PostgreSQL pass the folder's database of the run's cluster
// (TestStorage.h). Only for test executables that link the server.

#include "DataFolder.h"
#include "PostgresSchema.h"
#include "ServerProcess.h"
#include "TestStorage.h"

inline server::Database openServerDatabase(const QString &dataFolder, const QString &name)
{
    server::Database db;
    if (teststorage::onPostgres()) {
        const QString connection = teststorage::postgresConnection();
        const server::DataFolder folder(dataFolder, connection, teststorage::databasePrefix(dataFolder));
        db.openPostgres(connection, folder.storage().location(name), false);
    } else if (name == server::DataFolder::kMaster) {
        db.open(dataFolder + QStringLiteral("/Master.db"), false);
    } else {
        db.open(dataFolder + QStringLiteral("/sets/%1.db").arg(name), false);
    }
    return db;
}

inline server::Database openServerDatabase(const ServerProcess &server, const QString &name)
{
    return openServerDatabase(server.dataFolder(), name);
}

// Runs a test's own schema script (written for SQLite, as the server's are), translated on
// PostgreSQL as the server's scripts are.
inline void executeSchemaScript(const server::Database &db, const QString &script)
{
    db.executeScript(db.engine() == server::Database::Engine::PostgreSQL ? server::PostgresSchema().translate(script) : script);
}
