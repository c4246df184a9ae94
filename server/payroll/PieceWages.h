#pragma once
// What the piece-wage operations share: reading the client's numbers, the employees a record
// may name, the price of a procedure on a day and whether a day's month is still open.

#include "Decimal.h"
#include "ResultCodes.h"

#include <QString>
#include <optional>

namespace server {

class Database;
class OperationArgs;

namespace piecewage {

inline constexpr int kFailed = payrollcode::kPieceFailed;
inline constexpr int kNoRows = payrollcode::kPieceNoRows;
inline constexpr int kInUse = payrollcode::kPieceInUse;
// Catalogue and template ids are held by the windows as five-digit texts.
inline constexpr qint64 kMaxId = 99999;
inline constexpr int kQuantityScale = 4;
inline constexpr int kPriceScale = 4;
inline constexpr int kAmountScale = 8;

// Answers the operation's result code.
void answer(OperationArgs &args, qint64 result);
// A number the client sent as a double or its text; nothing when it is none or below zero.
std::optional<Decimal> nonNegative(const OperationArgs &args, const char *name, int scale);
// A live employee (a leaf of AAAAADG, not deleted) by his tree id.
bool isEmployee(const Database &db, const QString &selfId);
bool procedureExists(const Database &db, qint64 id);
// The procedure's unit price as it stood on the day.
Decimal priceOn(const Database &db, qint64 procedure, const QString &day);
// Whether records may be written on the day: a date of an open period of the year whose
// month's wages are not yet allocated.
bool dayIsOpen(const Database &db, const QString &day);
// The next key of a table's integer column.
qint64 nextId(const Database &db, const QString &table, const QString &column);

} // namespace piecewage
} // namespace server
