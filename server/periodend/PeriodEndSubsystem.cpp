#include "PeriodEnd.h"

#include "Catalogue.h"

namespace server {

void registerPeriodEnd(Catalogue &catalogue)
{
    registerCarryForward(catalogue.procedures);
    registerPeriodClose(catalogue.operations);
    registerYearClose(catalogue.operations);
    registerExchangeGainLoss(catalogue.procedures);
    registerInternalCheck(catalogue.procedures);
    registerSystemRebuild(catalogue.procedures);
}

} // namespace server
