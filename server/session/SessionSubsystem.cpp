#include "SessionSubsystem.h"

#include "Catalogue.h"
#include "PhoneLogin.h"

namespace server {

void registerSessionSubsystem(Catalogue &catalogue)
{
    registerLoginOperations(catalogue.operations);
    registerPhoneLoginOperations(catalogue.operations);
    registerClientSqlOperations(catalogue.operations);
    registerLoginProcedures(catalogue.procedures);
}

} // namespace server
