#pragma once
// Finding vouchers: the search window's AAAABHD (voucher types, and lines matching a
// condition text parsed by SearchCondition) and the cashier's AAAABJJ (the vouchers of a
// subject in a period). Without right 418 only the operator's own vouchers are found.

namespace server {

class ProcedureRegistry;

void registerVoucherSearchProcedures(ProcedureRegistry &registry);

} // namespace server
