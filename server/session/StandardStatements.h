#pragma once
// The standard statements every account set starts with: the balance sheet, profit statement
// and profit distribution of data/statements/small-enterprise-2013.txt, written under their
// definition keys with each subject named by its tree id (the stored form); with them the
// shipped check formulas and the financial analysis sheets (data/statements/financial-ratios.txt).

namespace server {

class Database;

// Writes the definition of each standard statement whose key holds no rows yet, so that a
// definition the user has saved is never replaced, and likewise the checks of each set that
// holds none and the analysis sheets and items when there are none; inside the caller's
// transaction. Throws DbError.
void addStandardStatements(const Database &db);

} // namespace server
