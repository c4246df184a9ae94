/*
 * Looks up the table that holds a kind of basic information from its one-letter kind, using only a
 * fixed list.
 */
#include "BasicInfoKinds.h"

#include <QHash>

namespace server {

QString basicInfoTable(const QString &kind)
{
    static const QHash<QChar, QString> tables = {
        {'A', QStringLiteral("AAAAAGE")}, {'B', QStringLiteral("AAAAABY")}, {'C', QStringLiteral("AAAAABY")},
        {'S', QStringLiteral("AAAAABY")}, {'O', QStringLiteral("AAAAABY")}, {'F', QStringLiteral("AAAAABY")},
        {'R', QStringLiteral("AAAAABY")}, {'X', QStringLiteral("AAAAABY")}, {'D', QStringLiteral("AAAAABS")},
        {'E', QStringLiteral("AAAAADG")}, {'J', QStringLiteral("AAAAAIK")}, {'M', QStringLiteral("AAAAAIJ")},
        {'Z', QStringLiteral("AAAAAAJ")}};
    const QString letter = kind.trimmed();
    // Blanks and case are ignored, so " b " reads like "B"; text of two or more letters, or an
    // unlisted letter, gives empty.
    return letter.size() == 1 ? tables.value(letter.at(0).toUpper()) : QString();
}

} // namespace server
