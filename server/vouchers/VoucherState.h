#pragma once
// State changes of a finished voucher: audit, cashier signature, error mark, posting.
// Posting and unposting move the voucher's lines into or out of the period balance table
// in the same transaction.

namespace server {

class OperationArgs;
class Session;

// (mode letter, voucher id, "", "", operator, ""; var result): O audit, U unaudit, E/Z set
// or clear the error mark, Y/X sign or unsign as cashier, P post, D unpost.
void setVoucherState(Session &session, OperationArgs &args);

} // namespace server
