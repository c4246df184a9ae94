#pragma once
// The statement figures prepared per session and the computation of a statement over the
// books (StatementOperations.cpp).

#include "StatementFigures.h"

namespace server {

class Database;
class OperationRegistry;

void registerStatementComputation(OperationRegistry &registry);

// The rows stored under a definition or report key, `columns` cells each, in their order.
QList<QStringList> storedDefinitionRows(const Database &db, qint64 key, int columns);

// True when the rows name a cash-flow item's inflow or outflow (流入, 流出): only then does a
// statement need the vouchers' cash flow, the costly part of its figures.
bool readsCashFlowAmounts(const QList<QStringList> &rows);

// The cash flow a statement of the month reads (of the whole year in year mode), read into
// the figures; without amounts, the items alone.
void readCashFlowOf(const Database &db, BookStatementFigures &figures, int month, bool yearMode, bool amounts);

// The statement of `kind` that the rows define, computed for the month over figures read
// before (the subjects', and the cash flow readCashFlowOf read for that month): its cells,
// without the checks computeOverBooks adds.
StatementResult computeOverFigures(const BookStatementFigures &figures, const QList<QStringList> &rows, int columns, int kind,
                                   int month, bool yearMode);

// The statement of `kind` that the rows define, computed for the month over the books as the
// transaction sees them: the subjects' figures, and the cash flow of the month (of the whole
// year in year mode).
StatementResult computeOverBooks(const Database &db, const QList<QStringList> &rows, int columns, int kind, int month,
                                 bool yearMode);

} // namespace server
