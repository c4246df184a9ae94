#include "Subsystems.h"

#include "Catalogue.h"
#include "CoreSubsystem.h"
#include "MasterDataCards.h"
#include "SessionSubsystem.h"

namespace server {

const Catalogue &catalogue()
{
    static const Catalogue all = [] {
        Catalogue c;
        registerSessionSubsystem(c);
        registerCoreSubsystem(c);
        registerMasterDataCards(c);
        return c;
    }();
    return all;
}

} // namespace server
