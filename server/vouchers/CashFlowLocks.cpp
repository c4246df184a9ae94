#include "CashFlowLocks.h"

#include "ResultCodes.h"
#include "Database.h"
#include "DataFolder.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "VoucherLoad.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace server {

namespace {

constexpr int kStatementRight = 215;   // 现金流量表
constexpr int kFinished = 2;

struct Holder {
    QString operatorId;
    const void *login = nullptr;
};

// The locks of every open set of this process, by set and voucher; a lock lives as long
// as the login state of the session that took it.
struct LockTable {
    QMutex mutex;
    QHash<QString, Holder> held;
};

LockTable &lockTable()
{
    static LockTable table;
    return table;
}

QString keyOf(const Session &session, qint64 billId)
{
    return QStringLiteral("%1\n%2\n%3")
        .arg(quintptr(&session.dataFolder()))
        .arg(session.accountSet().toLower())
        .arg(billId);
}

// The locks one login holds; they go when the login ends or its session closes.
struct LoginLocks {
    QStringList keys;
    ~LoginLocks()
    {
        LockTable &table = lockTable();
        QMutexLocker lock(&table.mutex);
        for (const QString &key : keys)
            if (table.held.value(key).login == this)
                table.held.remove(key);
    }
};

void markColumn(const Database &db, qint64 billId, int state)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAHR SET CASHFLOWLOCK = ? WHERE BillID = ?"), {state, billId});
}

// (BillID, operator id: always the session's, 1 lock or 0 unlock; var result): 1 locked, 0
// unlocked; -102 the operator holds it already, -101 another operator holds it, -100
// another operator holds it (unlocking), -1 no such finished voucher.
void lockCashFlowVoucher(Session &session, OperationArgs &args)
{
    const qint64 billId = args.integer("BillID");
    const bool lock = args.integer("Lock") != 0;
    const Database &db = session.database();
    const auto answer = [&](int result) { args.setRef("Result", qint64(result)); };
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = ? AND Draft = ?"), {billId, kFinished}).rows.isEmpty())
        return answer(resultcode::kCashFlowNoVoucher);
    requireMayLoad(session, billId);
    const QString key = keyOf(session, billId);
    LoginLocks &mine = session.loginState<LoginLocks>();
    LockTable &table = lockTable();
    QMutexLocker guard(&table.mutex);
    const auto found = table.held.constFind(key);
    const bool held = found != table.held.cend();
    const bool ours = held && found->operatorId.compare(session.operatorId(), Qt::CaseInsensitive) == 0;
    if (held && !ours)
        return answer(lock ? resultcode::kCashFlowHeldOnLock : resultcode::kCashFlowHeldOnUnlock);
    if (lock) {
        if (held)
            return answer(resultcode::kCashFlowLockedAlready);
        table.held.insert(key, {session.operatorId(), &mine});
        mine.keys << key;
    } else {
        table.held.remove(key);
        mine.keys.removeAll(key);
    }
    guard.unlock();
    markColumn(db, billId, lock ? resultcode::kCashFlowLockTaken : resultcode::kCashFlowUnlocked);
    answer(lock ? resultcode::kCashFlowLockTaken : resultcode::kCashFlowUnlocked);
}

} // namespace

std::optional<QString> cashFlowLockHolder(const Session &session, qint64 billId)
{
    LockTable &table = lockTable();
    QMutexLocker guard(&table.mutex);
    const auto found = table.held.constFind(keyOf(session, billId));
    if (found == table.held.cend())
        return std::nullopt;
    return found->operatorId;
}

void registerCashFlowLocks(OperationRegistry &operations)
{
    operations.add(QStringLiteral("LockCashFlowVoucher"), lockCashFlowVoucher,
                   {false, TransactionKind::Write, kStatementRight});
}

} // namespace server
