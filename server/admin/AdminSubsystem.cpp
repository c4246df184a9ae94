#include "AdminSubsystem.h"

#include "Catalogue.h"
#include "IndustryCharts.h"

namespace server {

void registerAdmin(Catalogue &catalogue)
{
    registerBackupOperations(catalogue.operations);
    registerAccountSetOperations(catalogue.operations);
    registerMaintenanceOperations(catalogue.operations);
    registerGroupOperations(catalogue.operations);
    registerOperatorOperations(catalogue.operations);
    registerQueryToolOperations(catalogue.operations);
    registerIndustryChartProcedures(catalogue.procedures);
}

} // namespace server
