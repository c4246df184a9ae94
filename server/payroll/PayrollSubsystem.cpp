#include "PayrollSubsystem.h"

#include "Catalogue.h"

namespace server {

void registerPayroll(Catalogue &catalogue)
{
    registerWageItems(catalogue);
    registerPayrollTaxTable(catalogue.operations);
    registerBaseWages(catalogue.operations);
}

} // namespace server
