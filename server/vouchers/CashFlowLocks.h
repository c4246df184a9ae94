#pragma once
// A voucher's cash-flow lock (LockCashFlowVoucher): while it holds, nobody changes the
// voucher's split. The lock is kept in the set (CashFlowLock, schema step 070): it lasts
// until its holder takes it off, through logouts and restarts, and every server process of
// the set sees it. AAAAAHR.CASHFLOWLOCK mirrors it for readers.

#include <QString>
#include <optional>

namespace server {

class Database;
class OperationRegistry;

// The operator holding the voucher's lock, if anybody does.
std::optional<QString> cashFlowLockHolder(const Database &db, qint64 billId);

void registerCashFlowLocks(OperationRegistry &operations);

} // namespace server
