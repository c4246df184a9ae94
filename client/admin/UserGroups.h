#pragma once
// The user groups, their exclusive pairs and an operator's membership as the group windows
// read them (client SQL reads these tables; the server's group operations write them).

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct TUserGroup
{
    int Id = 0;
    QString Name;
    bool System = false;
    QString Limit;
    QString Memo;
};

// Every group (in the order the server gives); nullopt when none can be read.
std::optional<QList<TUserGroup>> ReadUserGroups();
// The first column of every row as ids; empty when none can be read.
QList<int> ReadIds(const QString &sql);
// Every exclusive pair (GroupA, GroupB).
QList<QPair<int, int>> ReadGroupPairs();
// The ids as the group operations take them: "3,5,7".
QString IdList(const QList<int> &ids);
