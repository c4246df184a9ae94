/*
 * Checks set names against one anchored pattern, so partial matches fail.
 */
#include "SetStorage.h"

#include <QRegularExpression>

namespace server {

bool isPlainSetName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return plain.match(name).hasMatch();
}

} // namespace server
