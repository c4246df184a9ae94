#pragma once
// The cash-flow items and the preparation's voucher list: SaveCashFlowItem,
// DeleteCashFlowItem and PrepareCashFlowVouchers, each under the right of the cash-flow
// statement.

namespace server {

class OperationRegistry;

void registerCashFlowOperations(OperationRegistry &operations);

} // namespace server
