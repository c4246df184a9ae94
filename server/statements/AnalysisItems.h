#pragma once
// AAAABEF: the value of one report item of the financial analysis for a month, a quarter or
// the year, taken from the statements computed over the books; PrepareAnalysisItems: many
// items for many of those at once, each statement computed once.

namespace server {

class OperationRegistry;
class ProcedureRegistry;

void registerAnalysisItems(OperationRegistry &operations, ProcedureRegistry &procedures);

} // namespace server
