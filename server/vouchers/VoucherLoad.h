#pragma once
// Loading a voucher for the voucher window: head and lines with the names of what they
// refer to, for the session's operator: another operator's voucher needs right 418.

#include <QtGlobal>

namespace server {

class OperationArgs;
class Session;

// Whether the session's operator may see the voucher: his own, or any with right 418; a
// missing voucher is no one's.
bool mayLoad(const Session &session, qint64 billId);
// Refuses (right 418) a voucher of another operator; a missing voucher is no one's.
void requireMayLoad(const Session &session, qint64 billId);

// (BillID): the head row on "VchProvider"; no row when the voucher is gone.
void prepareVoucherHead(Session &session, OperationArgs &args);
// (BillID): the lines on "VchProvider" with the subject's, unit's, department's,
// employee's, project's and settlement mode's names.
void prepareVoucherLines(Session &session, OperationArgs &args);
// (BillID, operator): the function result is 1 when the session's operator may not see
// the voucher, else 0.
void checkVoucherAccess(Session &session, OperationArgs &args);

} // namespace server
