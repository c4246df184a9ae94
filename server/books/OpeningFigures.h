#pragma once
// Opening figures of the year: entered on leaves, per auxiliary combination for a leaf that
// keeps auxiliary accounts or quantities (its own figures are then the sums of its rows),
// and never changed once the books are opened (-105).

namespace server {

class ProcedureRegistry;

// AAAABFW (modes R, W, P; B and G answer -2) and AAAABHU (I, U, D).
void registerOpeningFigureProcedures(ProcedureRegistry &registry);

} // namespace server
