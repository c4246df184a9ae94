#include "ModuleVouchers.h"

#include "CashFlowLocks.h"
#include "Database.h"
#include "ResultCodes.h"
#include "Session.h"
#include "VoucherCustomItems.h"
#include "VoucherSave.h"
#include "VoucherTrail.h"

#include <QHash>
#include <QMutex>

namespace server {

namespace {

struct Guards {
    QMutex lock;
    QHash<int, ModuleVoucherGuard> byModule;
};

Guards &guards()
{
    static Guards g;
    return g;
}

QString moduleName(qint64 moduleNumber)
{
    return moduleNumber == modulenumber::kFixedAssets ? QStringLiteral("固定资产") : QStringLiteral("工资");
}

} // namespace

void guardModuleVouchers(int moduleNumber, ModuleVoucherGuard guard)
{
    QMutexLocker locked(&guards().lock);
    guards().byModule.insert(moduleNumber, std::move(guard));
}

std::optional<VoucherRefusal> moduleVoucherRefusal(const Database &db, qint64 moduleNumber, qint64 origin)
{
    if (moduleNumber != modulenumber::kFixedAssets && moduleNumber != modulenumber::kPayroll)
        return std::nullopt;
    ModuleVoucherGuard guard;
    {
        QMutexLocker locked(&guards().lock);
        guard = guards().byModule.value(int(moduleNumber));
    }
    if (guard)
        return guard(db, origin);
    return VoucherRefusal{resultcode::kFailed,
                          QStringLiteral("这张凭证由%1模块产生，只能在%1模块中取消！").arg(moduleName(moduleNumber))};
}

VoucherLine moduleVoucherLine(const QString &subject, const QString &comment, const Decimal &debit, const Decimal &credit)
{
    const Decimal none(0, Decimal::kMoneyScale);
    VoucherLine l;
    l.subject = subject;
    l.comment = comment.left(60);
    l.debit = debit.rescaled(Decimal::kMoneyScale);
    l.credit = credit.rescaled(Decimal::kMoneyScale);
    l.quantity = Decimal(0, kQuantityScale);
    l.foreignRate = Decimal(0, kQuantityScale);
    l.debitForeign = none;
    l.creditForeign = none;
    for (int n = 1; n <= kCustomItems; ++n)
        l.custom << noCustomValue(n);
    return l;
}

std::optional<VoucherRefusal> writeModuleVoucher(Session &session, const StagedVoucher &voucher, const QString &action)
{
    ServerWrite moduleRows(session.database());
    return writeCheckedVoucher(session, voucher, action);
}

std::optional<VoucherRefusal> moduleWithdrawalRefusal(const Database &db, int moduleNumber, qint64 origin)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT CHECKE, ACCOUNTE FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ?"), {moduleNumber, origin});
    for (const QVariantList &r : rows.rows) {
        if (!r[1].toString().trimmed().isEmpty())
            return VoucherRefusal{resultcode::kFailed, QStringLiteral("凭证已经过账")};
        if (!r[0].toString().trimmed().isEmpty())
            return VoucherRefusal{resultcode::kAudited, QStringLiteral("凭证已经审核")};
    }
    return std::nullopt;
}

void withdrawModuleVoucher(Session &session, int moduleNumber, qint64 origin, const QString &action)
{
    const Database &db = session.database();
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ?"), {moduleNumber, origin});
    ServerWrite moduleRows(db);
    for (const QVariantList &r : rows.rows) {
        recordVoucherAction(db, r[0].toLongLong(), action, session.operatorId());
        logVoucherChange(session, db, r[0].toLongLong(), QStringLiteral("删除"));
        dropCashFlowLock(db, r[0].toLongLong());
        db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {r[0]});
    }
}

} // namespace server
