#pragma once
// A voucher's cash-flow split: the cash-flow items, the stored split of a voucher, and its
// replacement. The client sends a split row by row (CashFlowAssignmentRows); the rows gather
// in the session and are written whole by FinishCashFlowAssignment, or, for a voucher still
// being saved, by the voucher's own finish. A split sums to the voucher's net movement on its
// cash-flow subjects, an inflow item takes inflows only and an outflow item outflows only, and
// a split that changed since this session read it is refused, never overwritten.

#include "StagedVoucher.h"
#include "VoucherRules.h"

namespace server {

class Database;
class OperationArgs;
class OperationRegistry;
class Session;

// An amount argument, sent as a number, a decimal or its text; nothing when unreadable.
std::optional<Decimal> amountArg(const OperationArgs &args, const char *name);


bool hasCashFlowSplit(const Database &db, qint64 billId);
// Why a voucher with a split is not deleted.
VoucherRefusal splitKeepsVoucher();

// A new voucher's finish: checks the split staged with it, in the finish's transaction.
std::optional<VoucherRefusal> checkStagedCashFlow(const Database &db, const StagedVoucher &staged);
// Writes the staged split (when there is one) as the voucher's; after its head is written.
void writeStagedCashFlow(Session &session, const Database &db, const StagedVoucher &staged);

// Replacing stored voucher `from` by `to`: whether the split may follow (reads only). With a
// split of its own, the voucher's cash-flow lock must be off and the stored split the one this
// session read; without, the stored split must fit the new lines.
std::optional<VoucherRefusal> checkReplacedCashFlow(Session &session, qint64 from, const StagedVoucher &to);
// Then, after `to` is written: its own split, or the stored one moved to it with its date;
// the cash-flow lock moves with it.
void moveReplacedCashFlow(Session &session, qint64 from, const StagedVoucher &to);

// PrepareCashFlowItems, PrepareVoucherCashFlow, CashFlowAssignmentRows and
// FinishCashFlowAssignment.
void registerVoucherCashFlow(OperationRegistry &operations);

} // namespace server
