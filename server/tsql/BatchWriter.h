#pragma once
// Writes a typed batch as the statements of one database: the walk over statements,
// queries and expressions is the same for every database; how each piece is spelt is
// the WriterDialect's.

#include "Dialect.h"
#include "SyntaxTree.h"
#include "TranslatedStatement.h"

namespace tsql {

// A table with a row filter is read as the rows the filter lets through, wherever the
// batch names it.
std::vector<Statement> writeBatch(const syntax::Batch &batch, const WriterDialect &dialect, const RowFilters &rowFilters);

} // namespace tsql
