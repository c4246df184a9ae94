#pragma once
// Automatic voucher numbering (自动编号): the finished vouchers of the current period get
// gapless numbers per voucher type in date order.

namespace server {

class Session;
class OperationArgs;

// RenumberVouchers (5004): (mode; var result).
void renumberVouchers(Session &session, OperationArgs &args);

} // namespace server
