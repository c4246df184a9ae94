#include "Rights.h"

#include "Database.h"
#include "Refusal.h"

namespace server {

namespace {

bool hasCharacter(const QString &rights, int right)
{
    return right >= 1 && right <= rights.size() && rights.at(right - 1) == QLatin1Char('1');
}

} // namespace

bool operatorHasRight(const Database &db, const QString &operatorId, int right)
{
    if (operatorId == kAdministrator)
        return true;
    if (right < 0 || right == 0)
        return false;
    if (right >= 1000)
        return true;
    const wire::DataPacket self =
        db.query(QStringLiteral("SELECT IsManager, \"Limit\" FROM AAAAAHA WHERE PersonID = ?"), {operatorId});
    if (self.rows.isEmpty())
        return false;
    if (right == 10)
        return self.rows[0][0].toInt() == 1;
    if (hasCharacter(self.rows[0][1].toString(), right))
        return true;
    const wire::DataPacket groups = db.query(
        QStringLiteral("SELECT g.\"Limit\" FROM AAAAAGZ m JOIN AAAAAGX g ON g.Id = m.GroupId WHERE m.UserId = ?"),
        {operatorId});
    for (const QVariantList &row : groups.rows)
        if (hasCharacter(row[0].toString(), right))
            return true;
    return false;
}

void requireRight(const Database &db, const QString &operatorId, int right)
{
    if (operatorHasRight(db, operatorId, right))
        return;
    if (right == 0)
        throw Refusal(QStringLiteral("此项功能只有系统管理员才能使用！"));
    if (right == 10)
        throw Refusal(QStringLiteral("此项功能只有会计主管和系统管理才能使用！"));
    throw Refusal(QStringLiteral("对不起，您没有使用此项功能的权限！"));
}

} // namespace server
