#pragma once
// Foreign currencies (AAAAAGV) and their period-end exchange rates (AAAAAGW):
// the procedures AAAABIC and AAAABID.

namespace server {

class ProcedureRegistry;

void registerMasterDataCurrencies(ProcedureRegistry &registry);

} // namespace server
