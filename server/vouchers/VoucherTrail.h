#pragma once
// The audit trail of vouchers: every state change with the session's operator and the time.

#include <QString>

namespace server {

class Database;
class Session;

void recordVoucherAction(const Database &db, qint64 billId, const QString &action, const QString &operatorId);

// The change's line in the operation log (系统日志), in the open write transaction of db:
// "<operator>：凭证，<event> 转字第0009号".
void logVoucherChange(Session &session, const Database &db, qint64 billId, const QString &event);

} // namespace server
