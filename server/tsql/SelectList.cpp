/*
 * Derives a select core's columns and its SQL from the same item list. A star contributes the
 * columns and SQL its source gave; any other item contributes its alias or expression name, and
 * its type. coreSql advances its index by a star's column count, so the index stays aligned with
 * `targets` and with the columns columnsOf reports.
 */
#include "SelectList.h"

#include "TokenCursor.h"

namespace tsql {

QList<Catalog::Column> columnsOf(const Core &core, bool *typed)
{
    QList<Catalog::Column> columns;
    for (const Item &item : core.items) {
        if (!item.star) {
            columns.append({item.alias.isEmpty() ? item.frag.name : item.alias, item.frag.type});
            continue;
        }
        if (!item.starKnown) *typed = false;
        columns.append(item.starColumns);
    }
    return columns;
}

// Texts computed in the select list keep the collation for DISTINCT, UNION and outer queries.
QString listed(const Frag &f)
{
    return f.column || f.type.isNumber() ? f.sql : f.sql + kCollate;
}

QString coreSql(const Core &core, const QList<SqlType> &targets)
{
    QStringList items;
    qsizetype column = 0;
    for (const Item &item : core.items) {
        if (item.star) {
            items << item.starSql;
            column += item.starColumns.size();
            continue;
        }
        const Frag &f = item.frag;
        // Conversion is needed when either side is exact, because units must share one scale, or
        // when a float target meets a non-float value. An int column under a decimal(10,2) target
        // converts; an int under an int target does not.
        const bool converts = column < targets.size()
                           && (targets[column].kind == SqlType::Exact || f.type.kind == SqlType::Exact
                               || (targets[column].kind == SqlType::Float && f.type.kind != SqlType::Float));
        const QString sql = converts ? convertedSql(f, targets[column]) : listed(f);
        ++column;
        if (!item.alias.isEmpty()) items << sql + QStringLiteral(" AS ") + quoteName(item.alias);
        else if (f.column && !converts) items << sql;
        else items << sql + QStringLiteral(" AS ") + quoteName(f.column ? f.name : QString());   // SQL Server leaves expressions unnamed
    }
    return core.head + items.join(QStringLiteral(", ")) + core.tail;
}

} // namespace tsql
