#pragma once
// Payroll on the server: the wage items, the income-tax brackets and the base wages that the
// salary sheet rests on, and the piece wages it reads.

#include <QString>

namespace server {

struct Catalogue;
class Database;
class OperationRegistry;
class ProcedureRegistry;

void registerPayroll(Catalogue &catalogue);

// AAAABLR, AAAABLM, AAAABLF and PreparePayItems.
void registerWageItems(Catalogue &catalogue);
// SaveIncomeTaxTable and SaveIncomeTaxSetup.
void registerPayrollTaxTable(OperationRegistry &registry);
// SaveBaseWage.
void registerBaseWages(OperationRegistry &registry);
// The work classes and procedures of piece wages.
void registerPieceWageCatalogue(OperationRegistry &registry);
// The piece-wage records and an employee's piece wage of a period.
void registerPieceWages(OperationRegistry &registry);
// The work-order templates.
void registerWorkOrderTemplates(OperationRegistry &registry);
// The month's salary sheet: its values and its save.
void registerPayrollSheet(OperationRegistry &registry);
// SavePayAllotSetup.
void registerPayAllotSetup(OperationRegistry &registry);
// PreparePayAllotFigures: the allocation's figures for its window.
void registerPayAllotFigures(OperationRegistry &registry);
// The allocation and payment vouchers and their undo.
void registerPayrollVouchers(OperationRegistry &registry);

// Whether the period's wages, once saved, are allocated: the period may close.
bool payrollDoneWithPeriod(const Database &db, int period);
// After a system rebuild took the vouchers: the months' allocations and payments go; with
// `clear` the wage data and piece-wage records too. What was done, for the log.
QString rebuildPayroll(const Database &db, bool clear);

} // namespace server
