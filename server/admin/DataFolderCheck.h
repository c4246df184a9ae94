#pragma once
// The administrator's check of a data folder: the registry and each account set, with the
// collation and functions the server registers. Per database: the engine's integrity check
// (SQLite files; a PostgreSQL cluster keeps and checks its own pages), the schema version
// against this server's, the tables its schema makes, and for a set the bookkeeping checks.
// Reads only; may run while a server serves the folder.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace server {

class Database;
class DataFolder;

// A set's bookkeeping contradictions, one message each (the period-end's internal check).
using BookkeepingCheck = std::function<QStringList(const Database &set)>;

// Writes one line per database ("name: ok" or its problems, and a note for a schema the
// server steps forward when it opens it); true when all are sound. Every database its storage
// holds is checked (SetStorage::storedDatabases).
bool checkDataFolder(const DataFolder &folder, const BookkeepingCheck &bookkeeping, QTextStream &out);

} // namespace server
