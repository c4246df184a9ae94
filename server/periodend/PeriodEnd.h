#pragma once
// Period end on the server: carry-forward of profit and loss, period close and reopen, year
// close into an archive set, exchange gain and loss, the internal check and the system
// rebuild. The rules are those of the project's accounting rule book (R14-R20).

#include <QStringList>

namespace server {

class Database;
struct Catalogue;
class OperationRegistry;
class ProcedureRegistry;

void registerPeriodEnd(Catalogue &catalogue);

// One per unit.
void registerCarryForward(ProcedureRegistry &registry);
void registerPeriodClose(OperationRegistry &registry);
void registerYearClose(OperationRegistry &registry);
void registerExchangeGainLoss(ProcedureRegistry &registry);
void registerInternalCheck(ProcedureRegistry &registry);
void registerSystemRebuild(ProcedureRegistry &registry);

// Every contradiction the internal check finds in a set (both of its kinds): the data
// folder check runs it on each set.
QStringList bookkeepingProblems(const Database &set);

} // namespace server
