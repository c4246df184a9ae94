#pragma once
// Translates a batch of SQL Server text into SQLite statements: the parser reads it into
// a syntax tree (Parser.h), the typing pass types it (TypingPass.h), and the SQLite
// writer writes it (SqliteWriter.h). What it does not know it refuses with tsql::Error
// naming the construct.

#include "SqlType.h"
#include "TranslatedStatement.h"

#include <QString>
#include <chrono>
#include <vector>

namespace tsql {

class WriterDialect;

// Column references take their types from the catalog; without one, columns are untyped.
// Past `deadline` (when given) it throws Error with the code of an interrupted statement;
// a text nested too deep or with too long a chain of operators is refused. A table with a
// row filter is read as the rows the filter lets through, wherever the text names it.
std::vector<Statement> translate(const QString &text, const Catalog &catalog = Catalog::empty(),
                                 std::chrono::steady_clock::time_point deadline = {},
                                 const RowFilters &rowFilters = {});
// The same written for the database of `dialect` (SqliteWriter.h, PostgresWriter.h); row
// filters are conditions in that database's SQL.
std::vector<Statement> translate(const WriterDialect &dialect, const QString &text, const Catalog &catalog,
                                 std::chrono::steady_clock::time_point deadline = {}, const RowFilters &rowFilters = {});

} // namespace tsql
