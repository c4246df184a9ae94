#pragma once
// The application core: system parameters by name and system options, the accounting
// periods, the operation log, the server's backup folder, default subjects by role and the
// names of basic information by id. Each file registers its own.

namespace server {

struct Catalogue;
class OperationRegistry;
class ProcedureRegistry;

void registerCoreSubsystem(Catalogue &catalogue);

// ReadSystemValue, WriteSystemValue, CustomPeriodRequest, WorkLogRequest, GetServerFolder,
// GetBasicInfoText and GetSubjectFullNames.
void registerCoreOperations(OperationRegistry &registry);
// AccGetSystemValue, AccQuerySingleBasicInfo and PrintQueryBasicInfo of the print bridge.
void registerPrintBridgeOperations(OperationRegistry &registry);
// System options (AAAABET, AAAABFM), the gate of the system parameters window (AAAABGX),
// default subjects by role (AAAABGP) and one record of basic information (AAAABHF).
void registerCoreProcedures(ProcedureRegistry &registry);
// SaveAccountSetConfig: the entry rules of master data (which of code and full name repeat).
void registerEntryRuleOperations(OperationRegistry &registry);

} // namespace server
