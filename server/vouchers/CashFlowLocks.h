#pragma once
// A voucher's cash-flow lock (LockCashFlowVoucher): while it holds, nobody changes the
// voucher's split. The lock is kept in the set (CashFlowLock, schema step 070): it lasts
// until its holder takes it off, through logouts and restarts, and every server process of
// the set sees it. AAAAAHR.CASHFLOWLOCK mirrors it for readers.

#include <QString>
#include <QVariantList>
#include <optional>

namespace server {

class Database;
class OperationRegistry;

// The operator holding the voucher's lock, if anybody does.
std::optional<QString> cashFlowLockHolder(const Database &db, qint64 billId);

// A replaced voucher's lock goes to its new id; in the caller's write transaction.
void moveCashFlowLock(const Database &db, qint64 from, qint64 to);

// Takes off the locks of the voucher heads that `heads` (a condition on AAAAAHR) picks, just
// before they are deleted in the caller's write transaction: no lock outlives its voucher.
// Every road that deletes finished heads calls it.
void dropCashFlowLocks(const Database &db, const QString &heads, const QVariantList &binds = {});
void dropCashFlowLock(const Database &db, qint64 billId);

void registerCashFlowLocks(OperationRegistry &operations);

} // namespace server
