#pragma once
// Reads a batch of SQL Server text into its syntax tree. What it does not know it refuses
// with tsql::Error naming the construct and where it stands.

#include "Dialect.h"
#include "SyntaxTree.h"
#include "TokenCursor.h"

namespace tsql {

// Past `deadline` (when given) it throws Error with the code of an interrupted statement;
// a text nested too deep or with too long a chain of operators is refused, and so are the
// statements and tables of the dialect's engine.
syntax::Batch parse(const QString &text, const Dialect &dialect, Deadline deadline = {});

} // namespace tsql
