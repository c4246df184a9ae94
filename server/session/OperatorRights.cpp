/*
 * Builds an operator's rights from the Limit strings of the AAAAAGX rows joined to him through
 * AAAAAGZ, and resolves a client-spelled id to the stored one.
 */
#include "OperatorRights.h"

#include <algorithm>

namespace server {

namespace {

QStringList groupRights(const Database &db, const QString &personId)
{
    QStringList strings;
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT g.\"Limit\" FROM AAAAAGZ m JOIN AAAAAGX g ON g.Id = m.GroupId WHERE m.UserId = ?"),
        {personId});
    for (const QVariantList &row : rows.rows)
        strings.append(row.value(0).toString());
    return strings;
}

} // namespace

QString combinedRights(const Database &db, const QString &personId)
{
    const QStringList strings = groupRights(db, personId);
    if (strings.isEmpty())
        return QString();
    // The combined string starts as 500 blanks. A position becomes '1' when grantsRight reports it
    // for any group, so groups only add rights and never take them away.
    QString combined(kRightsLength, u' ');
    for (const QString &rights : strings)
        for (int n = 1; n <= kRightsLength; ++n)
            if (grantsRight(rights, n))
                combined[n - 1] = u'1';
    return combined;
}

bool groupsGrant(const Database &db, const QString &personId, int right)
{
    const QStringList strings = groupRights(db, personId);
    return std::any_of(strings.cbegin(), strings.cend(), [right](const QString &rights) { return grantsRight(rights, right); });
}

QString storedOperatorId(const Database &db, const QString &spelled)
{
    // Both sides go through db.collated, so spellings the collation treats as equal find the same
    // row. The first row's PersonID is returned, or empty when nothing matches.
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT PersonID FROM AAAAAHA WHERE %1 = %2")
                                               .arg(db.collated(QStringLiteral("PersonID")), db.collated(QStringLiteral("?"))),
                                           {spelled});
    return rows.rows.isEmpty() ? QString() : rows.rows[0][0].toString();
}

} // namespace server
