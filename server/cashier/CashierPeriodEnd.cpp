// What the ledger's period end asks of the cashier: whether a period may close, and the
// cashier's part of the system rebuild.

#include "CashierBooks.h"
#include "CashierSubsystem.h"

#include "Database.h"
#include "SetParameters.h"

namespace server {

bool cashierDoneWithPeriod(const Database &db, int period)
{
    const SetParameters parameters(db);
    if (!parameters.cashierStarted())
        return true;
    const int month = cashier::openMonth(parameters);
    if (month == 0 || month > period)
        return true;
    const QString lastDay =
        db.query(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = ?"), {period}).rows.value(0).value(0).toString();
    return cashier::closeDate(parameters) >= lastDay;
}

QString rebuildCashier(const Database &db, CashierRebuild option)
{
    if (option == CashierRebuild::Keep) {
        // The vouchers are gone: an entry keeps its amounts but no longer names one, lest it
        // name a new voucher that takes the id.
        for (int kind : {0, 1})
            db.execute(QStringLiteral("UPDATE %1 SET BillID = 0 WHERE BillID <> 0").arg(cashier::journal(kind)->table));
        return QStringLiteral("保留");
    }
    const SetParameters parameters(db);
    for (int kind : {0, 1, 2})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE Period > 0").arg(cashier::journal(kind)->table));
    parameters.write(QStringLiteral("RPSettleDate"), QString());
    parameters.write(QStringLiteral("RPSettleDateBak"), QString());
    if (option == CashierRebuild::ClearCurrent) {
        // The opening items were reconciled, if at all, against entries that are gone.
        for (int kind : {1, 2})
            db.execute(QStringLiteral("UPDATE %1 SET IsCheck = 0, CheckDate = '', IsAutoCheck = '' WHERE Period = 0")
                           .arg(cashier::journal(kind)->table));
        return QStringLiteral("清除当前");
    }
    // Without openings the cashier starts again from choosing its month.
    for (int kind : {0, 1, 2})
        db.execute(QStringLiteral("DELETE FROM %1").arg(cashier::journal(kind)->table));
    db.execute(QStringLiteral("DELETE FROM AAAAAHV"));
    parameters.write(QStringLiteral("RPInitOver"), 0);
    parameters.write(QStringLiteral("RPOpenMonth"), QString());
    return QStringLiteral("清除期初及当前");
}

} // namespace server
