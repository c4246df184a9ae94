#pragma once
// PrepareSubjectSummary: the subject summary of a period or the year, by subject down to a
// level, from the finished voucher lines that a selection of vouchers holds.

namespace server {

class OperationRegistry;

void registerSubjectSummary(OperationRegistry &registry);

} // namespace server
