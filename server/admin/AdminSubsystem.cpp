#include "AdminSubsystem.h"

#include "Catalogue.h"

namespace server {

void registerAdmin(Catalogue &catalogue)
{
    registerBackupOperations(catalogue.operations);
    registerAccountSetOperations(catalogue.operations);
    registerMaintenanceOperations(catalogue.operations);
    registerGroupOperations(catalogue.operations);
    registerOperatorOperations(catalogue.operations);
}

} // namespace server
