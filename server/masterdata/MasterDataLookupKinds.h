#pragma once
// What a kind letter or a kind key names: its table, the columns a picker row carries,
// and which units belong to it.

#include <QString>
#include <QVariantList>
#include <optional>

namespace server {

class Database;

struct LookupKind {
    QChar letter;         // 'A' subjects, 'C' customers, ... ; '\0' for a kind without a table
    QString table;        // empty for the kinds the account set keeps no table of ("Stock", "ZeroType")
    bool unit = false;    // AAAAABY: rows carry prepPrice and are filtered by type
    bool hasIndexId = false;
};

// From a kind letter ('A', 'B', ...) or the key a picker sends ("AAAAAGE", "Client",
// "supply", "Stock", ...); nullopt for a name that is neither.
std::optional<LookupKind> lookupKind(const QString &letterOrKey);

// The picker row's columns of the kind, for a SELECT over the table aliased t.
QString pickerColumns(const LookupKind &kind);

// The condition (over alias t) that keeps the units of the kind; classes always stay. With
// separate choice (system option 26 or the unit option 1) customers and suppliers are apart.
// Empty for every kind that is not a unit kind. Binds nothing.
QString unitTypeCondition(const LookupKind &kind, bool separate);

// System option 26: customers and suppliers are chosen apart.
bool unitsChosenApart(const Database &db);

// A text for LIKE with its wildcards taken literally (escape character '\').
QString likeLiteral(const QString &text);

} // namespace server
