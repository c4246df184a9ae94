#pragma once
// Copies of a voucher's lines, for a red reversal (amounts negated) and a draft.

#include <QString>

namespace server {

class Database;

// Copies every line of `from` (auxiliary, custom and quantity columns too) to the voucher
// `to` with the given period and date.
void copyVoucherLines(const Database &db, qint64 from, qint64 to, int period, const QString &date, bool negate);

} // namespace server
