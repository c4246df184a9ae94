/*
 * Implements the LockCashFlowVoucher operation and the helpers that read, move and drop a
 * voucher's row in CashFlowLock, keeping the AAAAAHR.CASHFLOWLOCK mirror in step in the same
 * writes. Each write runs while a ServerWrite object is held for its scope. The operation checks
 * that the voucher is finished and may be loaded, then decides by the current holder whether to
 * insert or delete the lock row.
 */
#include "CashFlowLocks.h"

#include "ResultCodes.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "VoucherLoad.h"

namespace server {

namespace {

constexpr int kStatementRight = 215;   // 现金流量表
constexpr int kFinished = 2;

// (BillID, operator id: always the session's, 1 lock or 0 unlock; var result): 1 locked, 0
// unlocked; -102 the operator holds it already, -101 another operator holds it, -100
// another operator holds it (unlocking), -1 no such finished voucher.
void lockCashFlowVoucher(Session &session, OperationArgs &args)
{
    const qint64 billId = args.integer("BillID");
    const bool lock = args.integer("Lock") != 0;
    const Database &db = session.database();
    const auto answer = [&](int result) { args.setRef("Result", qint64(result)); };
    // The finished-voucher check runs before requireMayLoad, so a missing or unfinished voucher
    // answers the no-voucher code before any permission check.
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = ? AND Draft = ?"), {billId, kFinished}).rows.isEmpty())
        return answer(resultcode::kCashFlowNoVoucher);
    requireMayLoad(session, billId);
    const std::optional<QString> holder = cashFlowLockHolder(db, billId);
    // The holder is trimmed and compared without regard to case; any other holder blocks both
    // locking and unlocking.
    if (holder && holder->compare(session.operatorId(), Qt::CaseInsensitive) != 0)
        return answer(lock ? resultcode::kCashFlowHeldOnLock : resultcode::kCashFlowHeldOnUnlock);
    // Locking again by the same operator writes nothing. Unlocking with no holder falls through:
    // the DELETE removes nothing, the mirror is set to 0 and the answer is unlocked.
    if (lock && holder)
        return answer(resultcode::kCashFlowLockedAlready);
    ServerWrite serverRows(db);
    if (lock)
        db.execute(QStringLiteral("INSERT INTO CashFlowLock (BillID, OperatorID) VALUES (?, ?)"), {billId, session.operatorId()});
    else
        db.execute(QStringLiteral("DELETE FROM CashFlowLock WHERE BillID = ?"), {billId});
    db.execute(QStringLiteral("UPDATE AAAAAHR SET CASHFLOWLOCK = ? WHERE BillID = ?"), {lock ? 1 : 0, billId});
    answer(lock ? resultcode::kCashFlowLockTaken : resultcode::kCashFlowUnlocked);
}

} // namespace

std::optional<QString> cashFlowLockHolder(const Database &db, qint64 billId)
{
    const wire::DataPacket found = db.query(QStringLiteral("SELECT OperatorID FROM CashFlowLock WHERE BillID = ?"), {billId});
    if (found.rows.isEmpty())
        return std::nullopt;
    // Trimmed so that surrounding blanks in the stored id do not spoil the comparison with the
    // session's operator.
    return found.rows[0][0].toString().trimmed();
}

void moveCashFlowLock(const Database &db, qint64 from, qint64 to)
{
    // With no lock on the old id nothing is written, and the new head's mirror is left as it is.
    if (!cashFlowLockHolder(db, from))
        return;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE CashFlowLock SET BillID = ? WHERE BillID = ?"), {to, from});
    db.execute(QStringLiteral("UPDATE AAAAAHR SET CASHFLOWLOCK = 1 WHERE BillID = ?"), {to});
}

void dropCashFlowLocks(const Database &db, const QString &heads, const QVariantList &binds)
{
    ServerWrite serverRows(db);
    // `heads` is spliced into the subquery as text and `binds` fill its placeholders;
    // dropCashFlowLock passes "BillID = ?" with the one id.
    db.execute(QStringLiteral("DELETE FROM CashFlowLock WHERE BillID IN (SELECT BillID FROM AAAAAHR WHERE %1)").arg(heads), binds);
}

void dropCashFlowLock(const Database &db, qint64 billId)
{
    dropCashFlowLocks(db, QStringLiteral("BillID = ?"), {billId});
}

void registerCashFlowLocks(OperationRegistry &operations)
{
    operations.add(QStringLiteral("LockCashFlowVoucher"), lockCashFlowVoucher,
                   {false, TransactionKind::Write, kStatementRight});
}

} // namespace server
