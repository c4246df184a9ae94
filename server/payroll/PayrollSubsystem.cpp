#include "PayrollSubsystem.h"

#include "Catalogue.h"

namespace server {

// Registers each payroll part on the server catalogue. Wage items take the whole catalogue, while
// the others take only its operations registry.
void registerPayroll(Catalogue &catalogue)
{
    registerWageItems(catalogue);
    registerPayrollTaxTable(catalogue.operations);
    registerBaseWages(catalogue.operations);
    registerPieceWageCatalogue(catalogue.operations);
    registerPieceWages(catalogue.operations);
    registerWorkOrderTemplates(catalogue.operations);
    registerPayrollSheet(catalogue.operations);
    registerPayAllotSetup(catalogue.operations);
    registerPayAllotFigures(catalogue.operations);
    registerPayrollVouchers(catalogue.operations);
}

} // namespace server
