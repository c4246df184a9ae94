/*
 * Reads group data through the data module's shared query set. Each reader opens its SQL into
 * DataModule1->QueryDataSet, copies the rows out in column order and closes the set before
 * returning. ReadUserGroups answers std::nullopt when Open fails, where ReadIds and ReadGroupPairs
 * give empty lists.
 */
#include "UserGroups.h"

#include "QueryDataSet.h"
#include "SqlLiteral.h"
#include "uDataModule1.h"

namespace {

// Loads the rows into the data module's query set; false when there are none.
bool Open(const QString &sql)
{
    return OpenSqlIntoDataSet(sql, DataModule1->QueryDataSet);
}

} // namespace

std::optional<QList<TUserGroup>> ReadUserGroups()
{
    if (!Open(QStringLiteral("select Id, GroupName, SysId, Limit, Memo from AAAAAGX")))
        return std::nullopt;
    TClientDataSet &rows = *DataModule1->QueryDataSet;
    QList<TUserGroup> groups;
    // The columns fill TUserGroup in query order, with SysId read as a boolean.
    for (rows.First(); !rows.Eof(); rows.Next())
        groups.append({rows.Fields(0).AsInteger(), rows.Fields(1).AsString(), rows.Fields(2).AsBoolean(),
                       rows.Fields(3).AsString(), rows.Fields(4).AsString()});
    rows.Close();
    return groups;
}

QList<int> ReadIds(const QString &sql)
{
    QList<int> ids;
    if (!Open(sql))
        return ids;
    TClientDataSet &rows = *DataModule1->QueryDataSet;
    for (rows.First(); !rows.Eof(); rows.Next())
        ids << rows.Fields(0).AsInteger();
    rows.Close();
    return ids;
}

QList<QPair<int, int>> ReadGroupPairs()
{
    QList<QPair<int, int>> pairs;
    if (!Open(QStringLiteral("select GroupA, GroupB from AAAAAGY")))
        return pairs;
    TClientDataSet &rows = *DataModule1->QueryDataSet;
    for (rows.First(); !rows.Eof(); rows.Next())
        pairs.append({rows.Fields(0).AsInteger(), rows.Fields(1).AsInteger()});
    rows.Close();
    return pairs;
}

QString IdList(const QList<int> &ids)
{
    // Joins the ids with commas and no spaces, e.g. {3, 7} gives "3,7".
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(u',');
}

