#pragma once
// Opening the books (开账): the opening figures must hold the balance-sheet identity, the
// year's debits equal its credits, income and expense carry no balance, foreign figures have
// their rate and the business modules agree; then INIOVER, period, OpenPeriod and INIDATE
// are set in the same transaction. Back to the opening stage only while nothing is posted.

namespace server {

class OperationRegistry;

// OpenLedgerBooks (5056).
void registerOpeningBooksOperations(OperationRegistry &registry);

} // namespace server
