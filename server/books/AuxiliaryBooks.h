#pragma once
// AAAABGC: the auxiliary books (subject list, lists per item or subject, three-column book,
// and the lines behind them).

namespace server {

class ProcedureRegistry;

void registerAuxiliaryBooks(ProcedureRegistry &registry);

} // namespace server
