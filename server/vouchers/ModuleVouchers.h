#pragma once
// Vouchers that a sub-ledger (fixed assets, payroll) makes in the ledger keep its module
// number. The ledger neither changes nor deletes them from any window (client SQL writes no
// voucher at all): only the module withdraws its own voucher, with the rows that made it.

#include "VoucherRules.h"

#include <functional>
#include <optional>

namespace server {

class Database;

namespace modulenumber {
inline constexpr int kFixedAssets = 2;
inline constexpr int kPayroll = 3;
} // namespace modulenumber

// Why a voucher of the module may not be changed from the ledger, told by its origin code.
using ModuleVoucherGuard = std::function<VoucherRefusal(const Database &db, qint64 origin)>;

// A module says how its vouchers are refused (the code names what made the voucher).
void guardModuleVouchers(int moduleNumber, ModuleVoucherGuard guard);

// The refusal of a change or deletion from the ledger of a voucher with that module number
// and origin; nothing for the ledger's own vouchers.
std::optional<VoucherRefusal> moduleVoucherRefusal(const Database &db, qint64 moduleNumber, qint64 origin);

} // namespace server
