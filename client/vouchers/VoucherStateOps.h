#pragma once
// What the voucher window and the search list share of a stored voucher's state operations:
// the origin checks asked before deleting or reversing, the red reversal through ReverseVoucher with
// its outcome shown, and the texts of DeleteVoucher's result codes.

#include <QString>

// The voucher was made by a trading document (ModeNo 11).
bool IsTradingVoucher(int BillID);
// The voucher is an exchange gain-and-loss run's (the rate table names it in IsOvervch).
bool IsExchangeVoucher(int BillID);

// Runs ReverseVoucher with the working date and shows its outcome; answers the procedure's result.
// The search list names a trading document's voucher (-100) in words of its own.
int RunRedReversal(int BillID, bool FromSearchList = false);

// The message box text of a refused DeleteVoucher (code < 0); -2 carries the server's text.
QString DeleteRefusalText(int Code, const QString &Message);

// A required custom item (its AAAAAGS row's NotNeed, carried by the subject of the first
// line) is empty in the voucher's first value row: says so, naming the voucher, and answers
// true. The audit asks it before sending the request.
bool MissesRequiredCustomItem(int BillID, const QString &VoucherText);
