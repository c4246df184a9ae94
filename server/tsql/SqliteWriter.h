#pragma once
// Writes a typed batch as SQLite SQL: exact numbers as scaled integers, texts under the
// server's collation, the T-SQL functions as the ones Functions.cpp registers, and the
// catalogue (sysobjects, OBJECT_ID) as SQLite's own.

#include "Dialect.h"
#include "SyntaxTree.h"
#include "Translator.h"

namespace tsql {

// SQLite's own statements and tables, which a client text never reaches.
const Dialect &sqliteDialect();

// A table with a row filter is read as the rows the filter lets through, wherever the
// batch names it.
std::vector<Statement> writeSqlite(const syntax::Batch &batch, const RowFilters &rowFilters);

} // namespace tsql
