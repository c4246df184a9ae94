#pragma once
// Statements on the server: the rows of statement definitions and saved reports.

#include <QtGlobal>

namespace server {

struct Catalogue;
class Database;

void registerStatements(Catalogue &catalogue);

// The right that opens fixed statement -1 .. -4; -1 for any other kind.
int fixedKindRight(int kind);

// The rows under the batch number become the key's rows, in the order they were inserted, in
// place of the key's former rows, as SaveStatementHeader saves them (no right asked); the
// number of rows.
qint64 makeBatchTheKeysRows(const Database &db, qint64 key, qint64 batch);

} // namespace server
