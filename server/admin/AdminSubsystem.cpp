#include "AdminSubsystem.h"

#include "Catalogue.h"

namespace server {

void registerAdmin(Catalogue &catalogue)
{
    registerBackupOperations(catalogue.operations);
    registerAccountSetOperations(catalogue.operations);
    registerMaintenanceOperations(catalogue.operations);
    registerQueryToolOperations(catalogue.operations);
}

} // namespace server
