#include "Translator.h"

#include "Parser.h"
#include "SqliteWriter.h"
#include "TypingPass.h"

namespace tsql {

std::vector<Statement> translate(const QString &text, const Catalog &catalog, Deadline deadline, const RowFilters &rowFilters)
{
    syntax::Batch batch = parse(text, sqliteDialect(), deadline);
    typeBatch(batch, catalog);
    return writeSqlite(batch, rowFilters);
}

} // namespace tsql
