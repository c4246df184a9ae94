#pragma once
// Scripts of rows (the demonstration books): one INSERT, UPDATE or DELETE a line, names
// quoted, values as SQLite's quote() writes them, an exact column's value as its units (the
// form SQLite keeps). Each statement runs with its values bound, an exact column's as a
// Decimal of the column's scale, so that PostgreSQL's numeric columns take the amount meant
// and SQLite the same units as before.

#include <QString>

namespace server {

class Database;

// Throws DbError for a line it cannot read or a statement the database refuses.
void runRowScript(const Database &db, const QString &script);

} // namespace server
