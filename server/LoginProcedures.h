#pragma once
// The procedures of the login: the password check and the password change.

namespace server {

class ProcedureRegistry;

// AAAABDT (CheckPassword) and AAAABIH (ChangePassword).
void registerLoginProcedures(ProcedureRegistry &registry);

} // namespace server
