#include "ModuleVouchers.h"

#include "ResultCodes.h"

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

} // namespace server
