#pragma once
// A voucher's cash-flow lock (LockCashFlowVoucher): while it holds, nobody changes the
// voucher's split. The lock belongs to the login that took it: only its operator releases
// it, and it goes with that login, so a client that died never blocks a voucher for good.
// AAAAAHR.CASHFLOWLOCK mirrors it for readers; a mark left by a login that is gone counts
// as free.

#include <QString>
#include <optional>

namespace server {

class OperationRegistry;
class Session;

// The operator holding the voucher's lock in the session's account set, if a live login does.
std::optional<QString> cashFlowLockHolder(const Session &session, qint64 billId);

void registerCashFlowLocks(OperationRegistry &operations);

} // namespace server
