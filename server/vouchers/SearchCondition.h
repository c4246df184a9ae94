#pragma once
// The condition text of the voucher search, parsed by a small grammar and rebuilt as SQL
// with every literal bound: whitelisted columns, string and number literals, comparisons,
// LIKE, Left([col], Len('x')) = 'x', AND, OR and parentheses. Nothing else passes, so the
// client's text never reaches the database as text. Text columns compare under the
// collation on either database (Database::collated), as SQLite compares them.

#include <QString>
#include <QVariantList>
#include <optional>

namespace server {

class Database;

struct SqlCondition {
    QString sql;          // over the head "h" and the line "l"; empty for no condition
    QVariantList binds;
};

// Nothing when the text is not of the grammar.
std::optional<SqlCondition> parseSearchCondition(const QString &text, const Database &db);

} // namespace server
