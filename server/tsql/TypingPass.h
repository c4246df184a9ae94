#pragma once
// Gives every expression of a parsed batch the type SQL Server's rules give it (columns
// from the catalog, searched from the innermost query outwards), every query its columns,
// and every arithmetic operator the form in which it computes.

#include "SyntaxTree.h"

namespace tsql {

void typeBatch(syntax::Batch &batch, const Catalog &catalog);

} // namespace tsql
