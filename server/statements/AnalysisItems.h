#pragma once
// AAAABEF: the value of one report item of the financial analysis for a month, a quarter or
// the year, taken from the statements computed over the books; PrepareAnalysisItems: many
// items for many of those at once, each statement computed once and, where the engine can
// tell that nothing was committed since, kept with the connection for the next call (the
// analysis window's other sheets ask for the same statements).

namespace server {

class OperationRegistry;
class ProcedureRegistry;

void registerAnalysisItems(OperationRegistry &operations, ProcedureRegistry &procedures);

} // namespace server
