#pragma once
// The payroll set-up every account set starts with: the wage items of
// data/payroll/wage-items.txt and the monthly income-tax brackets of
// data/payroll/income-tax-2018.txt.

#include "IncomeTax.h"

namespace server {

class Database;

// The places AAAAAIO keeps: amounts (bounds, quick deduction) and rates.
inline constexpr int kBracketAmountScale = 4;
inline constexpr int kBracketRateScale = 6;

// Writes the standard wage items when the set has none and the standard brackets when it has
// none, so that what the accountant set up is never replaced; inside the caller's transaction
// and as the server (past the payroll tables' triggers). Throws DbError.
void addStandardPayroll(const Database &db);

} // namespace server

namespace server {

// The payroll's parameters (TaxInitTotal, TaxWorkOrder under the income-tax right,
// PayAllotSetup under the allocation set-up's) are written by its operations alone: marked as
// the server's, so that the generic parameter write refuses them; a missing one is made with
// its default. As the server.
void ownPayrollParameters(const Database &db);

// Replaces the brackets of AAAAAIO by the table's, in order of their lower bound, each value
// at the places its column keeps; as the caller writes (no check of the table).
void writeTaxBrackets(const Database &db, const TIncomeTaxTable &table);

} // namespace server
