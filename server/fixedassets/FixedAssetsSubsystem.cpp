/*
 * Registers the fixed-asset parts with the catalogue in this order: lists, business subjects,
 * cards, depreciation and then changes.
 */
#include "FixedAssetsSubsystem.h"

#include "BusinessSubjects.h"
#include "FixedAssetCards.h"
#include "FixedAssetChanges.h"
#include "FixedAssetDepreciation.h"
#include "FixedAssetLists.h"

namespace server {

void registerFixedAssets(Catalogue &catalogue)
{
    registerFixedAssetLists(catalogue);
    registerBusinessSubjects(catalogue);
    registerFixedAssetCards(catalogue);
    registerFixedAssetDepreciation(catalogue);
    registerFixedAssetChanges(catalogue);
}

} // namespace server
