#pragma once
// Named sequences (Database::nextInSequence) that other processes must see move at once,
// because they are asked before every request: the draw tells, at its commit, every
// connection of the database that watches, and the watching connection answers the value
// without asking the database until told.

#include <QtGlobal>

class QString;

namespace server {

class Database;

// nextInSequence with one value, told to the connections that watch the sequence.
qint64 nextInWatchedSequence(const Database &db, const QString &name);

// The value the sequence last handed out as committed (0 before the first). A PostgreSQL
// connection reads it again only when told of a draw, and inside a transaction (whose own
// draws are told only at its commit); SQLite's reads it each time.
qint64 watchedSequenceValue(const Database &db, const QString &name);

// A client's request begins on this thread. A PostgreSQL connection reads what the server
// told it meanwhile (watched draws, schema changes) at its first look in a request, not at
// each of the request's looks: one read of the socket a request, not one a look. Threads
// that never call it read at every look.
void beginRequest();

} // namespace server
