#pragma once
// Texts enter the client's SQL only as string literals: between single quotes, inner quotes
// doubled, so that no typed text can end the literal.

#include <QString>

inline QString SqlLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}
