#pragma once
// AAAABGJ: the subsidiary ledger's and the daily journals' subject lists and rows.

namespace server {

class ProcedureRegistry;

void registerDetailBooks(ProcedureRegistry &registry);

} // namespace server
