/*
 * Builds the picker rows the lookup operations share: pickerRows reads a kind's table under a
 * fixed filter plus the caller's condition, and markIntegerColumns retypes expression columns as
 * integers for the client.
 */
#include "MasterDataLookupRows.h"

#include "Database.h"

namespace server {

wire::DataPacket pickerRows(const Database &db, const LookupKind &kind, const QString &condition,
                            const QVariantList &binds, const QString &extraColumns)
{
    wire::DataPacket rows;
    // A kind without a table answers these five column definitions and no rows, so the client
    // still gets the picker's shape.
    if (kind.table.isEmpty()) {
        rows.fields = {{QStringLiteral("CodeName"), wire::FieldType::Text, 0},
                       {QStringLiteral("LongName"), wire::FieldType::Text, 0},
                       {QStringLiteral("SelfID"), wire::FieldType::Text, 0},
                       {QStringLiteral("IndexID"), wire::FieldType::Integer, 0},
                       {QStringLiteral("NodeSum"), wire::FieldType::Integer, 0}};
        return rows;
    }
    QString where = QStringLiteral("t.Deleted = 0 AND t.SelfID <> '00000'");
    if (!condition.isEmpty())
        where += QStringLiteral(" AND ") + condition;
    // extraColumns follows the picker columns with no separator, so it must begin with a comma;
    // ties in collated code are ordered by SelfID.
    rows = db.query(QStringLiteral("SELECT %1%2 FROM %3 t WHERE %4 ORDER BY %5, t.SelfID")
                        .arg(pickerColumns(kind), extraColumns, kind.table, where, db.collated(QStringLiteral("t.CodeName"))),
                    binds);
    markIntegerColumns(rows, {QStringLiteral("IndexID"), QStringLiteral("NodeIndex")});
    return rows;
}

void markIntegerColumns(wire::DataPacket &packet, const QStringList &names)
{
    // Names match case-insensitively; a name the packet lacks changes nothing.
    for (wire::FieldDef &field : packet.fields)
        if (names.contains(field.name, Qt::CaseInsensitive))
            field.type = wire::FieldType::Integer;
}

} // namespace server
