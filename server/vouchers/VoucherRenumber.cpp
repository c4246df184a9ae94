#include "VoucherRenumber.h"

#include "AuditTrail.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "VoucherRules.h"
#include "VoucherTrail.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QDate>
#include <QDateTime>

namespace server {

using namespace resultcode;

namespace {

// The first number of a type in the period: 1 when numbering restarts every period (option
// 25), else one after the highest number of the type in the earlier periods.
qint64 firstNumber(const Database &db, bool perPeriod, int period, qint64 type)
{
    if (perPeriod)
        return 1;
    return db.query(QStringLiteral("SELECT coalesce(max(VoucherNo), 0) FROM AAAAAHR WHERE Draft = 2 AND Period < ? "
                                   "AND COUNTTYPE = ?"),
                    {period, type})
               .rows.value(0)
               .value(0)
               .toLongLong()
           + 1;
}

void logRenumbering(const Database &db, const Session &session, int period, int changed)
{
    insertLogEntry(db, session.operatorId(),
                   {QString(), QString(), session.peerAddress(), QDate::currentDate().toString(Qt::ISODate),
                    QStringLiteral("凭证自动连续编号"), QStringLiteral("重写本月编号"),
                    QStringLiteral("第%1期重新编号，%2张凭证的编号改变").arg(period).arg(changed)});
}

} // namespace

// The numbering rule is the server's option 25, the same one that numbers new vouchers, so
// the mode the client derives from it only has to agree with it.
void renumberVouchers(Session &session, OperationArgs &args)
{
    args.integer("Mode");
    const Database &db = session.database();
    const SetParameters parameters(db);
    const int period = parameters.currentPeriod();
    if (!parameters.booksOpened() || parameters.lastPeriodClosed()) {
        args.setRef("Result", qint64(kRefused));
        return;
    }
    const bool perPeriod = parameters.option(kNumberingPerPeriod);
    const wire::DataPacket vouchers = db.query(
        QStringLiteral("SELECT BillID, COUNTTYPE, VoucherNo FROM AAAAAHR WHERE Draft = 2 AND Period = ? "
                       "ORDER BY COUNTTYPE, \"DATE\", VoucherNo, BillID"),
        {period});
    qint64 type = -1, next = 0;
    int changed = 0;
    ServerWrite owned(db);
    for (const QVariantList &row : vouchers.rows) {
        if (row[1].toLongLong() != type) {
            type = row[1].toLongLong();
            next = firstNumber(db, perPeriod, period, type);
        }
        const qint64 number = next++;
        if (row[2].toLongLong() == number)
            continue;
        db.execute(QStringLiteral("UPDATE AAAAAHR SET VoucherNo = ? WHERE BillID = ?"), {number, row[0]});
        recordVoucherAction(db, row[0].toLongLong(), QStringLiteral("renumber from %1").arg(row[2].toLongLong()),
                            session.operatorId());
        ++changed;
    }
    logRenumbering(db, session, period, changed);
    args.setRef("Result", qint64(changed));
}

} // namespace server
