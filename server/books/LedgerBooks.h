#pragma once
// AAAABGQ (general ledger) and AAAABGN (trial balance).

namespace server {

class ProcedureRegistry;

void registerLedgerBooks(ProcedureRegistry &registry);

} // namespace server
