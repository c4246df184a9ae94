#include "Subsystems.h"

#include "AdminSubsystem.h"
#include "Catalogue.h"
#include "CoreSubsystem.h"
#include "MasterDataLookups.h"
#include "MasterDataCards.h"
#include "SessionSubsystem.h"

namespace server {

const Catalogue &catalogue()
{
    static const Catalogue all = [] {
        Catalogue c;
        registerSessionSubsystem(c);
        registerCoreSubsystem(c);
        registerMasterDataLookups(c.operations);
        registerMasterDataCards(c);
        registerAdmin(c);
        return c;
    }();
    return all;
}

} // namespace server
