#include "VoucherTrail.h"

#include "Database.h"

#include <QDateTime>

namespace server {

void recordVoucherAction(const Database &db, qint64 billId, const QString &action, const QString &operatorId)
{
    ServerWrite trail(db);
    db.execute(QStringLiteral("INSERT INTO VoucherTrail (BillID, VoucherNo, Period, COUNTTYPE, Action, OperatorID, At) "
                              "SELECT BillID, VoucherNo, Period, COUNTTYPE, ?, ?, ? FROM AAAAAHR WHERE BillID = ?"),
               {action, operatorId, QDateTime::currentDateTime().toString(Qt::ISODateWithMs), billId});
}

} // namespace server
