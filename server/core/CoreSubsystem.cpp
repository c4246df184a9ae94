#include "CoreSubsystem.h"

#include "Catalogue.h"

namespace server {

void registerCoreSubsystem(Catalogue &catalogue)
{
    registerCoreOperations(catalogue.operations);
    registerPrintBridgeOperations(catalogue.operations);
    registerCoreProcedures(catalogue.procedures);
    registerEntryRuleOperations(catalogue.operations);
}

} // namespace server
