#pragma once
// The saved balance sheet and profit statement of each closed month of a set whose books come
// made (the demonstration set), so that a past month's statement is there to be opened.

namespace server {

class Database;

// For each closed month: the balance sheet, profit statement, cash-flow statement and profit
// distribution computed from the books with the set's definitions and saved as a copy that
// 打开报表 lists (Tag -1 to -4, the month in Version); the last closed month's also under the
// statements' working heads (Tag -1000 to -4000) when the set has none yet. Heads and rows are written as the statement window saves
// a computed statement. Inside the caller's transaction; throws DbError.
void saveClosedMonthStatements(const Database &db);

} // namespace server
