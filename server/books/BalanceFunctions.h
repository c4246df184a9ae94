#pragma once
// The balance figures client SQL and the client's year totals ask for: dbo.AAAAAOJ,
// dbo.AAAAAOA and GetYearTotals, from the opening figures and the period balance table.

namespace server {

class OperationArgs;
class Session;

// (mode, subject; var debit, var credit): the year's movements of the subject and
// everything under it; mode 0 posted only, 1 and 2 with the finished unposted vouchers.
void getYearTotals(Session &session, OperationArgs &args);

// Makes dbo.AAAAAOJ and dbo.AAAAAOA callable from client SQL.
void registerBalanceFunctions();

} // namespace server
