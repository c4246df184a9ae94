#pragma once
// Payroll on the server: the wage items, the income-tax brackets and the base wages that the
// salary sheet rests on.

namespace server {

struct Catalogue;
class OperationRegistry;
class ProcedureRegistry;

void registerPayroll(Catalogue &catalogue);

// AAAABLR, AAAABLM, AAAABLF and PreparePayItems.
void registerWageItems(Catalogue &catalogue);
// SaveIncomeTaxTable and SaveIncomeTaxSetup.
void registerPayrollTaxTable(OperationRegistry &registry);
// SaveBaseWage.
void registerBaseWages(OperationRegistry &registry);

} // namespace server
