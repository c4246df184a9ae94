#pragma once
// Vouchers that a sub-ledger (fixed assets, payroll) makes in the ledger keep its module
// number. The ledger neither changes nor deletes them from any window (client SQL writes no
// voucher at all): only the module withdraws its own voucher, with the rows that made it.

#include "Decimal.h"
#include "StagedVoucher.h"
#include "VoucherRules.h"

#include <functional>
#include <optional>

namespace server {

class Database;
class Session;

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

// A plain line of a module's voucher: the subject, one side, no quantity, foreign amount or
// custom item.
VoucherLine moduleVoucherLine(const QString &subject, const QString &comment, const Decimal &debit, const Decimal &credit);

// Writes the module's voucher, checked as the ledger checks any, as a finished voucher made
// by the session's operator, inside the caller's transaction.
std::optional<VoucherRefusal> writeModuleVoucher(Session &session, const StagedVoucher &voucher, const QString &action);

// Why the module's voucher of that origin may not be withdrawn (audited, posted), or nothing;
// a missing voucher may go.
std::optional<VoucherRefusal> moduleWithdrawalRefusal(const Database &db, int moduleNumber, qint64 origin);
// Deletes the module's voucher of that origin (checked by moduleWithdrawalRefusal).
void withdrawModuleVoucher(Session &session, int moduleNumber, qint64 origin, const QString &action);

} // namespace server
