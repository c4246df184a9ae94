#pragma once
// Administration of account sets: backup files, backup and restore, creating and deleting
// sets with the server administrator's credential, schema upgrades by package name and the
// named maintenance actions.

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

// Results of OperatorRequest below 0: what was refused.
inline constexpr int kNoSuchOperator = -1;       // no such operator, or no employee to add
inline constexpr int kAlreadyOperator = -2;      // the employee already is an operator
inline constexpr int kSupervisorStays = -3;      // the accounting supervisor cannot be removed
inline constexpr int kNotForAdministrator = -4;  // not for the administrator "00000"
inline constexpr int kRightsDiffer = -5;         // the rights sent are not his groups' union
inline constexpr int kBadPassword = -6;          // a password that cannot be set
inline constexpr int kOwnPassword = -7;          // his own password: with the old one (AAAABIH)

// Rights of the backup and restore windows.
inline constexpr int kBackupRight = 227;
inline constexpr int kRestoreRight = 228;

} // namespace server
