#include "CashierSubsystem.h"

#include "CashierBooks.h"

namespace server {

void registerCashier(Catalogue &catalogue)
{
    cashier::registerCashierState(catalogue);
    cashier::registerCashierJournals(catalogue);
}

} // namespace server
