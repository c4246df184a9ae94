/*
 * Translates a batch in three steps: the parser builds a syntax tree, typeBatch types it against
 * the catalog, and writeBatch writes its statements with the row filters. The first overload
 * writes for SQLite.
 */
#include "Translator.h"

#include "BatchWriter.h"
#include "Parser.h"
#include "SqliteWriter.h"
#include "TypingPass.h"

namespace tsql {

std::vector<Statement> translate(const QString &text, const Catalog &catalog, Deadline deadline, const RowFilters &rowFilters)
{
    return translate(sqliteDialect(), text, catalog, deadline, rowFilters);
}

std::vector<Statement> translate(const WriterDialect &dialect, const QString &text, const Catalog &catalog, Deadline deadline,
                                 const RowFilters &rowFilters)
{
    // Only parsing is given the deadline; typing and writing run without it.
    syntax::Batch batch = parse(text, dialect, deadline);
    typeBatch(batch, catalog);
    return writeBatch(batch, dialect, rowFilters);
}

} // namespace tsql
