#include "Subsystems.h"

#include "Catalogue.h"
#include "CoreSubsystem.h"
#include "MasterDataCurrencies.h"
#include "MasterDataCards.h"
#include "SessionSubsystem.h"

namespace server {

const Catalogue &catalogue()
{
    static const Catalogue all = [] {
        Catalogue c;
        registerSessionSubsystem(c);
        registerCoreSubsystem(c);
        registerMasterDataCurrencies(c.procedures);
        registerMasterDataCards(c);
        return c;
    }();
    return all;
}

} // namespace server
