#pragma once
// Texts in the statement windows' SQL enter as string literals with their quotes doubled.

#include <QString>

inline QString SqlLiteral(const QString &text)
{
    return QStringLiteral("'") + QString(text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}
