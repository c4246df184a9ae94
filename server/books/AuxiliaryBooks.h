#pragma once
// AAAABGC: the auxiliary books (subject list, lists per item or subject, three-column book,
// and the lines behind them).

namespace server {

class ProcedureRegistry;
class Session;

// The auxiliary books are open to holders of right 102 and of the rights of each book.
bool mayReadAuxiliaryBooks(const Session &session);

void registerAuxiliaryBooks(ProcedureRegistry &registry);

} // namespace server
