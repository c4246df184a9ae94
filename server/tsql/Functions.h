#pragma once
// The T-SQL functions, LIKE and the collation as SQL functions of a connection.

#include "Database.h"

namespace tsql {

void registerFunctions(const server::Database &db);

} // namespace tsql
