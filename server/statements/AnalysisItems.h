#pragma once
// AAAABEF: the value of one report item of the financial analysis for a month, a quarter or
// the year, taken from the statements computed over the books.

namespace server {

class ProcedureRegistry;

void registerAnalysisItems(ProcedureRegistry &procedures);

} // namespace server
