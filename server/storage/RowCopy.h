#pragma once
// Copying the rows of a database (an account set or the registry) into another database of
// the same schema, on either engine, and checking such a copy row by row: how a set moves
// between SQLite files and a PostgreSQL cluster (backups, restores, migration).

#include <QList>
#include <QString>

namespace server {

class Database;

// Replaces the rows of every table of `to` by those of `from` (one snapshot of it), in one
// write transaction of `to`: ids kept, money as exact Decimals, texts, bytes and dates as
// they are. The tables' own triggers stay silent meanwhile (the rows passed them once), and
// afterwards every identity of `to` stands past the ids it holds and past where `from`'s
// stood, so that new rows get fresh ids. `to` is a database nobody else writes meanwhile,
// at the schema version of `from`: a table or column that it lacks is refused (DbError).
// Answers the rows copied.
qint64 copyRows(const Database &from, const Database &to);

// How one table of two databases compares.
struct TableComparison {
    QString table;
    qint64 rows = 0;        // in the original
    qint64 otherRows = 0;   // in the copy
    QString difference;     // a row found in one and not in the other; empty when alike
    bool same() const { return difference.isEmpty(); }
};

// Compares every table of the original with the same table of the copy (one snapshot of
// each): the same number of rows and the same rows, matched in the order of their values,
// money compared exactly. A table that the copy lacks differs.
QList<TableComparison> compareRows(const Database &original, const Database &copy);

} // namespace server
