/*
 * Registers every part of the cashier into the server's catalogue in one call: its state,
 * journals, bank reconciliation, reports and registers.
 */
#include "CashierSubsystem.h"

#include "CashierBooks.h"

namespace server {

void registerCashier(Catalogue &catalogue)
{
    cashier::registerCashierState(catalogue);
    cashier::registerCashierJournals(catalogue);
    cashier::registerBankReconciliation(catalogue);
    cashier::registerCashierReports(catalogue);
    cashier::registerCashierRegisters(catalogue);
}

} // namespace server
