#pragma once
// The voucher engine: saving (staged in the session, written in one transaction), state
// changes with their audit trail, and the period balance of posted lines.

namespace server {

struct Catalogue;

void registerVouchers(Catalogue &catalogue);

} // namespace server
