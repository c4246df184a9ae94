/*
 * Fills the catalogue with the session subsystem's login operations, client SQL operations and
 * login procedures.
 */
#include "SessionSubsystem.h"

#include "Catalogue.h"

namespace server {

void registerSessionSubsystem(Catalogue &catalogue)
{
    registerLoginOperations(catalogue.operations);
    registerClientSqlOperations(catalogue.operations);
    registerLoginProcedures(catalogue.procedures);
}

} // namespace server
