#pragma once
// How the batch writer (BatchWriter.h) spells a typed batch for SQLite: exact numbers as
// scaled integers, texts under the server's collation, the T-SQL functions as the ones
// Functions.cpp registers, and the catalogue (sysobjects, OBJECT_ID) as SQLite's own.

#include "Dialect.h"

namespace tsql {

// Also SQLite's own statements and tables, which a client text never reaches.
const WriterDialect &sqliteDialect();

} // namespace tsql
