#pragma once
// How the batch writer (BatchWriter.h) spells a typed batch for PostgreSQL: exact numbers as
// numeric, texts compared, sorted and grouped by their collation keys (ledra_text_key), the
// T-SQL functions as the tsql_ functions of server/schema/postgresql, the catalogue
// (sysobjects, OBJECT_ID) as pg_class's tables and views of the public schema.
//
// Names are quoted as the text spells them (the storage folds them), dates texts in the stored form as on
// SQLite, and @@ROWCOUNT the setting ledra.rowcount, which the runner keeps after each
// change. dbo. functions are the server's C++ ones: a call standing alone in a statement's
// list is written as its arguments, which the reader of the rows hands the function; one
// anywhere else is refused.

#include "Dialect.h"

#include <QVariantList>

namespace tsql {

const WriterDialect &postgresDialect();

// The arguments a row carries for a dbo. function (WriterDialect::dboArguments).
QVariantList dboArgumentsOf(const QVariant &carried);

} // namespace tsql
