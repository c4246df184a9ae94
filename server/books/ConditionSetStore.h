#pragma once
// AAAABII: the saved condition sets of the book dialogs, kept per operator and module.

namespace server {

class ProcedureRegistry;

void registerConditionSets(ProcedureRegistry &registry);

} // namespace server
