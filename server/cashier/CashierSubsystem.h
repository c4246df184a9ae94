#pragma once
// The cashier on the server (出纳管理): its life cycle (start month, openings, start and stop,
// close and its reversal) and its three journals.

namespace server {

struct Catalogue;

void registerCashier(Catalogue &catalogue);

} // namespace server
