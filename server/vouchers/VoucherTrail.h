#pragma once
// The audit trail of vouchers: every state change with the session's operator and the time.

#include <QString>

namespace server {

class Database;

void recordVoucherAction(const Database &db, qint64 billId, const QString &action, const QString &operatorId);

} // namespace server
