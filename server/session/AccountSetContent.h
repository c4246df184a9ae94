#pragma once
// What a new account set holds before anyone works in it: the administrator, the standard
// content shipped in data/accountset/ (chart of accounts, default subjects, voucher types,
// parameters, options, custom items), the twelve calendar periods of the current year and,
// for the demonstration set, the master data and base wages of data/demo/ and, unless the master data alone
// is asked for, its books (data/demo/books.sql, made by tools/demobooks: opening figures,
// opened books and the first quarter's vouchers, dated in the current year) with the saved
// statements of its closed months, and the standard statements' definitions (StandardStatements.h).

#include <QString>

namespace server {

class Database;

enum class SetContent { Standard, DemoMasterData, Demo };

// Fills a freshly created set inside the caller's transaction. Throws DbError.
void seedAccountSet(const Database &db, SetContent content);

// What a subsystem above the session makes of the demonstration set's books (the saved
// statements of the closed months): set once as the server starts, before any set is made.
using DemoBooksFollowUp = void (*)(const Database &db);
void setDemoBooksFollowUp(DemoBooksFollowUp followUp);
// Runs it on a set just seeded with the books, inside the caller's transaction, once the
// set's row ids are past its seeded rows. Throws DbError.
void followDemoBooks(const Database &db);

// Gives a set made before the sets had content (schema version 1) the standard content,
// once, in a transaction of its own. Throws DbError.
void addStandardContentToEarlySet(const Database &db);

// Gives a set made before the sets had statements (schema version below 54) the standard
// statements' definitions, in a transaction of its own; keys that hold rows keep them.
// Throws DbError.
void addStandardStatementsToEarlySet(const Database &db);
// The same for a set that lacks a fixed statement shipped after it was made (the cash-flow
// statement came later than the others); one query when nothing is missing.
void addLaterStandardStatements(const Database &db);
// Gives a set made before the payroll tables (schema version below 59) the standard wage
// items and income-tax brackets, in a transaction of its own. Throws DbError.
void addStandardPayrollToEarlySet(const Database &db);

// Gives a set made before the sets had fixed assets (schema version below 58) the usual
// fixed-asset lists and business items, in a transaction of its own; lists and items that are
// there already are kept. Throws DbError.
void addFixedAssetContentToEarlySet(const Database &db);

// "YYYY-MM-DD" boundaries of calendar month `month` (1..12) of `year`.
QString monthStart(int year, int month);
QString monthEnd(int year, int month);

} // namespace server
