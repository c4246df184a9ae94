#pragma once
// State changes of a finished voucher: audit, cashier signature, error mark, posting.
// Posting and unposting move the voucher's lines into or out of the period balance table
// in the same transaction.

#include "VoucherRules.h"

#include <QChar>
#include <QtGlobal>
#include <optional>

namespace server {

class OperationArgs;
class Session;

// (mode letter, voucher id, "", "", operator, ""; var result): O audit, U unaudit, E/Z set
// or clear the error mark, Y/X sign or unsign as cashier, P post, D unpost.
void setVoucherState(Session &session, OperationArgs &args);

// The same change without the right of the mode (callers check their own), written to the
// audit trail when done; answers the result code.
int changeVoucherState(Session &session, QChar mode, qint64 id);
// What changeVoucherState would answer, with nothing changed.
int voucherStateRefusal(Session &session, QChar mode, qint64 id);

// Deletes both vouchers of the red-reversal pair that `id` belongs to, the administrator
// alone: posted ones leave the period balances first; refused while either lies in a closed
// period or the other is missing. Inside the caller's write transaction.
std::optional<VoucherRefusal> deleteReversalPair(Session &session, qint64 id);

} // namespace server
