#pragma once
// Changes of stored assets (固定资产变更) and their impairments (减值准备): written with their
// vouchers (AAAABKE, AAAABKF for a changed cost, 5085 'V'), listed with who made them
// (AAAABKO) and taken back in their period (AAAABJZ).

namespace server {

struct Catalogue;
class OperationArgs;
class Session;

// 5085 'V' (date, period, operator, subject, amount, name, ..., department; var message,
// var result): the impairment voucher promised under a new origin code.
void promiseImpairmentVoucher(Session &session, OperationArgs &args);

void registerFixedAssetChanges(Catalogue &catalogue);

} // namespace server
