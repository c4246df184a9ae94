/*
 * Builds the server's catalogue from every subsystem and runs the one-time registrations of tsql
 * functions and account-set content hooks.
 */
#include "Subsystems.h"

#include "AccountSetContent.h"
#include "AdminSubsystem.h"
#include "BooksSubsystem.h"
#include "CashierSubsystem.h"
#include "BalanceFunctions.h"
#include "Catalogue.h"
#include "ClosedMonthStatements.h"
#include "CoreSubsystem.h"
#include "FixedAssetsSubsystem.h"
#include "MasterDataLookups.h"
#include "MasterDataCurrencies.h"
#include "MasterDataCards.h"
#include "PayrollSubsystem.h"
#include "PeriodEnd.h"
#include "SessionSubsystem.h"
#include "StatementComputing.h"
#include "StatementsSubsystem.h"
#include "VouchersSubsystem.h"

#include <mutex>

namespace server {

// Filled on the first call in a fixed order, with C++ static initialisation guarding it across
// threads. Some registrars receive the whole catalogue and others only its operations or
// procedures.
const Catalogue &catalogue()
{
    static const Catalogue all = [] {
        Catalogue c;
        registerSessionSubsystem(c);
        registerCoreSubsystem(c);
        registerMasterDataLookups(c.operations);
        registerMasterDataCurrencies(c.procedures);
        registerMasterDataCards(c);
        registerAdmin(c);
        registerVouchers(c);
        registerBooks(c);
        registerPeriodEnd(c);
        registerStatements(c);
        registerStatementComputation(c.operations);
        registerCashier(c);
        registerFixedAssets(c);
        registerPayroll(c);
        return c;
    }();
    return all;
}

void registerTsqlFunctions()
{
    // call_once makes registerBalanceFunctions run only once, however many times or threads call
    // this.
    static std::once_flag once;
    std::call_once(once, registerBalanceFunctions);
}

// Passes saveClosedMonthStatements to setDemoBooksFollowUp as the follow-up of the demo books
// content.
void registerSetContent()
{
    setDemoBooksFollowUp(saveClosedMonthStatements);
}

} // namespace server
