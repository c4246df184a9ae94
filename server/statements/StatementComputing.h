#pragma once
// The statement figures prepared per session and the computation of a statement over the
// books (StatementOperations.cpp).

#include "StatementComputation.h"

namespace server {

class Database;
class OperationRegistry;

void registerStatementComputation(OperationRegistry &registry);

// The rows stored under a definition or report key, `columns` cells each, in their order.
QList<QStringList> storedDefinitionRows(const Database &db, qint64 key, int columns);

// The statement of `kind` that the rows define, computed for the month over the books as the
// transaction sees them: the subjects' figures, and the cash flow of the month (of the whole
// year in year mode).
StatementResult computeOverBooks(const Database &db, const QList<QStringList> &rows, int columns, int kind, int month,
                                 bool yearMode);

} // namespace server
