#pragma once
// AAAABGQ (general ledger) and AAAABGN (trial balance), and the monthly figures of a
// subject that the graph compares (PrepareGraphCompare).

namespace server {

class OperationRegistry;
class ProcedureRegistry;

void registerLedgerBooks(ProcedureRegistry &registry);
void registerLedgerOperations(OperationRegistry &registry);

} // namespace server
