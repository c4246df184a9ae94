#pragma once
// The formula lock of a statement definition and the audit of a saved report, recorded by
// the server for the session's operator (StatementLocks.cpp).

#include <QString>
#include <QtGlobal>

namespace server {

class Database;
class OperationRegistry;
class Session;

// Refuses a change of the definition under `key` (-100 .. -400 or a report type) while
// another operator holds its formula lock.
void requireDefinitionNotLockedByOther(const Session &session, qint64 key);
// Who holds the formula lock of the definition under `key` now; empty when nobody does.
QString definitionLockHolder(const Database &db, qint64 key);

void registerStatementLocks(OperationRegistry &registry);

} // namespace server
