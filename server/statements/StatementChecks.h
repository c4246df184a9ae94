#pragma once
// The statements' check formulas (勾稽关系, AAAAAGL), rounding-balance formulas (舍位平衡,
// AAAAAGQ) and the report items of the financial analysis (AAAABEF).

namespace server {

class OperationRegistry;
class ProcedureRegistry;

void registerStatementChecks(OperationRegistry &operations, ProcedureRegistry &procedures);

} // namespace server
