#pragma once
// Procedures of the application core: system options (AAAABET, AAAABFM), the gate of the
// system parameters window (AAAABGX), default subjects by role (AAAABGP) and one record of
// basic information (AAAABHF).

namespace server {

class ProcedureRegistry;

void registerCoreProcedures(ProcedureRegistry &registry);

} // namespace server
