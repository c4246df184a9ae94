#pragma once
// Rights strings of a group for tests: every right from 100 to 500 (all a group can grant),
// and one that grants exactly the rights given.

#include <QString>
#include <initializer_list>

inline const QString kWideRights = QString(99, u' ') + QString(401, u'1');
inline QString only(std::initializer_list<int> rights)
{
    QString s(500, u' ');
    for (int r : rights)
        s[r - 1] = u'1';
    return s;
}
