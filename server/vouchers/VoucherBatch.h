#pragma once
// Vouchers handled in numbers: batch posting, unposting and unaudit of a range (AAAABIS,
// each voucher on its own, the failed ones listed), the listing of the batch dialog, red
// reversal (AAAABIL) and moving between vouchers.

namespace server {

class OperationArgs;
class ProcedureRegistry;
class Session;

// ("R", operator, "", "", "", 0, 0; var, var, var, var text, var result): the finished
// vouchers of the current period into "QueryProvider".
void listVouchersToPost(Session &session, OperationArgs &args);
// (1000, direction, key, operator or type; var found id, var unused): see README.md.
void locateVoucher(Session &session, OperationArgs &args);

// AAAABIS and AAAABIL.
void registerVoucherBatchProcedures(ProcedureRegistry &registry);

} // namespace server
