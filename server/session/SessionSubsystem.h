#pragma once
// The session subsystem: the login stage and the client's SQL channel. Its operations and
// procedures are registered here; each file registers its own.

namespace server {

struct Catalogue;
class OperationRegistry;
class ProcedureRegistry;

void registerSessionSubsystem(Catalogue &catalogue);

void registerLoginOperations(OperationRegistry &registry);
void registerClientSqlOperations(OperationRegistry &registry);
// AAAABDT (CheckPassword) and AAAABIH (ChangePassword).
void registerLoginProcedures(ProcedureRegistry &registry);

} // namespace server
