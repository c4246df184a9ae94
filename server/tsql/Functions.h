#pragma once
// The T-SQL functions, LIKE and the collation as SQLite functions of a connection.

struct sqlite3;

namespace tsql {

void registerFunctions(sqlite3 *db);

} // namespace tsql
