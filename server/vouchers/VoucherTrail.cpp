#include "VoucherTrail.h"

#include "AuditTrail.h"
#include "Database.h"
#include "Session.h"
#include "VoucherNames.h"

#include <QDateTime>

namespace server {

void recordVoucherAction(const Database &db, qint64 billId, const QString &action, const QString &operatorId)
{
    ServerWrite trail(db);
    db.execute(QStringLiteral("INSERT INTO VoucherTrail (BillID, VoucherNo, Period, COUNTTYPE, Action, OperatorID, At) "
                              "SELECT BillID, VoucherNo, Period, COUNTTYPE, ?, ?, ? FROM AAAAAHR WHERE BillID = ?"),
               {action, operatorId, QDateTime::currentDateTime().toString(Qt::ISODateWithMs), billId});
}

void logVoucherChange(Session &session, const Database &db, qint64 billId, const QString &event)
{
    const QString name = namedVouchers(db, QStringLiteral("BillID = ?"), {billId}).value(0).name;
    insertLogEntry(db, session.operatorId(), changeEntry(session, QStringLiteral("凭证"), event, name));
}

} // namespace server
