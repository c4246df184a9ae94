#pragma once
// The parts of a translated SELECT: its sources, the entries of its list, and the SQL
// and column types they give.

#include "Typing.h"

#include <QList>
#include <QString>
#include <vector>

namespace tsql {

// A table or derived table of a query, with the columns it brings.
struct Source {
    QString alias;   // the name the query uses for it
    QList<Catalog::Column> columns;
    bool known = false;
};

// One entry of a select list: an expression, or a star standing for several columns.
struct Item {
    Frag frag;
    QString alias;        // as written, empty when none
    bool star = false;
    QString starSql;
    QList<Catalog::Column> starColumns;
    bool starKnown = false;
};

struct Core {
    QString head;    // "SELECT [DISTINCT] "
    QString tail;    // FROM ... WHERE ... GROUP BY ... HAVING ...
    QString top;
    std::vector<Item> items;
    bool grouped = false;
};

// A translated query and what it gives: its columns' names and types.
struct Query {
    QString sql;
    QList<Catalog::Column> columns;
    bool typed = true;       // every column's type is known
    bool singleRow = false;  // aggregates without GROUP BY, or TOP 1
};

// The columns a query core gives, by name and type; *typed turns false when a star
// stands for columns of unknown type.
QList<Catalog::Column> columnsOf(const Core &core, bool *typed);
// A select-list expression as SQLite gets it (texts keep the collation).
QString listed(const Frag &f);
// The core's SQL; `targets` are the types its columns must take (a union, an INSERT).
QString coreSql(const Core &core, const QList<SqlType> &targets);

} // namespace tsql
