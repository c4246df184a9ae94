#pragma once
// The cash-flow preparation: how the cash movement of each finished voucher goes to the
// cash-flow items. A voucher's own split (made in the voucher window or the preparation
// window) decides; a voucher without one is assigned by its counter-subjects (the subjects of
// its other lines), each subject's net amount to the item its rule names for the cash's
// direction, what moved against it (tax withheld, a fee kept back) netted off, so that the
// items add up to the cash that moved; a voucher a rule cannot cover stays unassigned, for
// the operator to split. A red voucher (its cash lines negative) lessens the items the voucher
// it corrects would go to. A voucher whose
// cash lines net to nothing (cash moved between cash and bank) has nothing to assign.
//
// The assignment is worked out whenever it is asked for, from the vouchers as they stand, so
// a voucher changed after a preparation never leaves figures that no longer fit it.

#include "StagedVoucher.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace server {

class Database;

struct CashFlowSpan {
    QString firstDay, lastDay;   // "YYYY-MM-DD", both empty: every date
    bool postedOnly = false;     // only posted vouchers (what statements report)
    qint64 billId = 0;           // one voucher, or 0 for all
};

struct VoucherCashFlowAssignment {
    bool bySplit = false;                    // the voucher's own split, not a rule
    std::optional<QList<CashFlowRow>> rows;  // none: not assigned
    QString date;                            // the voucher's, "YYYY-MM-DD"
};

// Every finished voucher of the span with a line on a cash subject, by BillID.
QHash<qint64, VoucherCashFlowAssignment> assignCashFlow(const Database &db, const CashFlowSpan &span);

} // namespace server
