/*
 * Registers every master-data card's operations and procedures in the catalogue's two registries,
 * and adds the usage checks of the voucher tables.
 */
#include "MasterDataCards.h"

#include "Catalogue.h"

namespace server {

void registerMasterDataCards(Catalogue &catalogue)
{
    registerSubjectRules(catalogue.procedures);
    registerMasterDataCardOperations(catalogue.operations);
    registerMasterDataCardProcedures(catalogue.procedures);
    registerMasterDataCardSummaries(catalogue.operations);
    registerMasterDataCardCustomItems(catalogue.procedures);
    registerBasicInfoList(catalogue.operations);
    registerPostingUsage();
}

} // namespace server
