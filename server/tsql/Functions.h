#pragma once
// The T-SQL functions, LIKE and the collation as SQL functions of a connection.

#include "Database.h"

namespace tsql {

void registerFunctions(const server::Database &db);

// SQL Server's words for a division by zero, and for a scalar subquery of several rows
// (its error 512): the functions' own, and on PostgreSQL the engine's for its errors.
QString divideByZeroText();
QString severalRowsText();

} // namespace tsql
