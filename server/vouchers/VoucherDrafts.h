#pragma once
// Draft vouchers (Draft 1): copies kept for later that count nowhere: AAAABDW copies a
// voucher into the drafts, AAAABGM lists them, AAAABEA deletes a draft or a voucher.

namespace server {

class ProcedureRegistry;

void registerVoucherDraftProcedures(ProcedureRegistry &registry);

} // namespace server
