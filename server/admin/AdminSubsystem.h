#pragma once
// Administration of account sets: backup files, backup and restore, creating and deleting
// sets with the server administrator's credential, schema upgrades by package name and the
// named maintenance actions, and the administrator's SQL tool.

namespace server {

struct Catalogue;
class OperationRegistry;

void registerAdmin(Catalogue &catalogue);

// ListBackupFiles, BackupAccountSet and RestoreAccountSet.
void registerBackupOperations(OperationRegistry &registry);
// CreateAccountSet and DeleteAccountSet.
void registerAccountSetOperations(OperationRegistry &registry);
// UpgradeDatabase and RunAdminSql.
void registerMaintenanceOperations(OperationRegistry &registry);
// User groups, their rights and exclusive pairs, and the operators' membership.
void registerGroupOperations(OperationRegistry &registry);
// PrepareOperatorList and OperatorRequest.
void registerOperatorOperations(OperationRegistry &registry);

// RunQueryTool, the administrator's SQL tool.
void registerQueryToolOperations(OperationRegistry &registry);

// Rights of the backup and restore windows.
inline constexpr int kBackupRight = 227;
inline constexpr int kRestoreRight = 228;

} // namespace server
