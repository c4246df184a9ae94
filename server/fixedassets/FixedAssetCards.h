#pragma once
// The asset cards (AAAAAID) with their attached equipment: the opening cards written, a card
// read whole, the asset list, and the voucher a card's origin code names.

namespace server {

struct Catalogue;

void registerFixedAssetCards(Catalogue &catalogue);

} // namespace server
