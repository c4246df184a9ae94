#pragma once
// Balances of subjects from the opening figures and the period balance table, and the
// books' procedures.

namespace server {

struct Catalogue;

void registerBooks(Catalogue &catalogue);

} // namespace server
