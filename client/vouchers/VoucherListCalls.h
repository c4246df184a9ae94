#pragma once
// The server calls of the voucher lists in the form these windows send them: the audit
// list's listing and state requests with the period's dates, and the batch dialog's listing.

#include <QString>

// SetVoucherState (mode, id, first date, last date, operator, flag; var result): the audit
// list's listing ("R", id 0, flag "TRUE" to include audited vouchers) and its requests.
int SetVoucherStateIn(const QString &Mode, int BillID, const QString &FirstDate, const QString &LastDate,
                      const QString &Flag);

// PostVouchers "R": the finished vouchers of the current period stay in "QueryProvider".
int ListVouchersToPost();
