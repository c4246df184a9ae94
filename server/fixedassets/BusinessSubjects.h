#pragma once
// The fixed-asset business items of AAAAAGF ("00001" to "00005", ModelID 1), the subjects
// they post through, and the check of the cards against those subjects' ledger balances.

namespace server {

struct Catalogue;

void registerBusinessSubjects(Catalogue &catalogue);

} // namespace server
