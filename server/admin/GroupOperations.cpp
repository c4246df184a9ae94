// User groups, their rights strings, the exclusive pairs and the membership of operators.
// Client SQL may read these tables but never write them: every change goes through here, in
// one transaction, by the accounting supervisor or the administrator.

#include "AdminSubsystem.h"
#include "AuditTrail.h"
#include "OperationRegistry.h"
#include "OperatorRights.h"
#include "ServerLog.h"
#include "Session.h"
#include "ResultCodes.h"
#include "RightRule.h"

#include <QSet>

#include <optional>

namespace server {

using namespace resultcode;

namespace {

constexpr int kGroupRight = 10;
constexpr int kNameLength = 25;
constexpr int kMemoLength = 250;
constexpr int kRightsLength = 500;


// The group's SysId, or nullopt when there is no such group.
std::optional<bool> systemGroup(const Database &db, qint64 id)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT SysId FROM AAAAAGX WHERE Id = ?"), {id});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return rows.rows[0][0].toInt() != 0;
}

bool namesFit(const QString &name, const QString &memo)
{
    return !name.isEmpty() && name.size() <= kNameLength && memo.size() <= kMemoLength;
}

// Group ids sent as "3,5,7" (blank for none), each a group that exists, without repeats.
// nullopt when the text is not such a list; the unknown ids make it kNoSuchGroup.
std::optional<QList<qint64>> groupIds(const QString &text)
{
    QList<qint64> ids;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok || ids.contains(id))
            return std::nullopt;
        ids << id;
    }
    return ids;
}

bool allGroupsExist(const Database &db, const QList<qint64> &ids)
{
    for (qint64 id : ids)
        if (!systemGroup(db, id))
            return false;
    return true;
}

QString groupName(const Database &db, qint64 id)
{
    return db.query(QStringLiteral("SELECT GroupName FROM AAAAAGX WHERE Id = ?"), {id}).rows.value(0).value(0).toString();
}

// (name, memo, var result): the new group's id, with 500 '0' as its rights.
void addUserGroup(Session &session, OperationArgs &args)
{
    const QString name = args.text("Name").trimmed();
    const QString memo = args.text("Memo").trimmed();
    session.requireAccountSet();
    if (!namesFit(name, memo)) {
        args.setRef("Result", qint64(kBadGroupArgument));
        return;
    }
    const Database &db = session.database();
    ServerWrite groups(db);
    db.execute(QStringLiteral("INSERT INTO AAAAAGX (GroupName, SysId, \"Limit\", Memo) VALUES (?, 0, ?, ?)"),
               {name, QString(kRightsLength, u'0'), memo});
    const qint64 id = db.lastInsertId();
    qCInfo(lcSession) << session.peer() << session.operatorId() << "added user group" << id;
    recordChange(session, QStringLiteral("分组权限设置"), QStringLiteral("增加分组"), name);
    args.setRef("Result", id);
}

// (id, name, memo, var result). System groups keep their name and remark.
void changeUserGroup(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("GroupID");
    const QString name = args.text("Name").trimmed();
    const QString memo = args.text("Memo").trimmed();
    session.requireAccountSet();
    const Database &db = session.database();
    const std::optional<bool> system = systemGroup(db, id);
    const int result = !system ? kNoSuchGroup : *system ? kSystemGroup : !namesFit(name, memo) ? kBadGroupArgument : kDone;
    if (result == kDone) {
        ServerWrite groups(db);
        db.execute(QStringLiteral("UPDATE AAAAAGX SET GroupName = ?, Memo = ? WHERE Id = ?"), {name, memo, id});
        recordChange(session, QStringLiteral("分组权限设置"), QStringLiteral("修改分组"), name);
    }
    args.setRef("Result", qint64(result));
}

// (id, var result). Only a user group without members; its exclusive pairs go with it.
void deleteUserGroup(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("GroupID");
    session.requireAccountSet();
    const Database &db = session.database();
    const std::optional<bool> system = systemGroup(db, id);
    int result = !system ? kNoSuchGroup : *system ? kSystemGroup : kDone;
    if (result == kDone
        && !db.query(QStringLiteral("SELECT 1 FROM AAAAAGZ WHERE GroupId = ? LIMIT 1"), {id}).rows.isEmpty())
        result = kGroupHasMembers;
    if (result == kDone) {
        ServerWrite groups(db);
        recordChange(session, QStringLiteral("分组权限设置"), QStringLiteral("删除分组"), groupName(db, id));
        db.execute(QStringLiteral("DELETE FROM AAAAAGY WHERE GroupA = ? OR GroupB = ?"), {id, id});
        db.execute(QStringLiteral("DELETE FROM AAAAAGX WHERE Id = ?"), {id});
        qCInfo(lcSession) << session.peer() << session.operatorId() << "deleted user group" << id;
    }
    args.setRef("Result", qint64(result));
}

// (id, rights, var result). System groups' rights can be edited too.
void setGroupRights(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("GroupID");
    const QString rights = args.text("Rights");
    session.requireAccountSet();
    const Database &db = session.database();
    const int result = rights.size() > kRightsLength ? kBadGroupArgument : !systemGroup(db, id) ? kNoSuchGroup : kDone;
    if (result == kDone) {
        ServerWrite groups(db);
        db.execute(QStringLiteral("UPDATE AAAAAGX SET \"Limit\" = ? WHERE Id = ?"), {rights, id});
        qCInfo(lcSession) << session.peer() << session.operatorId() << "set the rights of user group" << id;
        recordChange(session, QStringLiteral("分组权限设置"), QStringLiteral("设置分组权限"), groupName(db, id));
    }
    args.setRef("Result", qint64(result));
}

// (id, partner ids, var result): the group's pairs become exactly (id, partner), in order.
void setGroupExclusions(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("GroupID");
    const std::optional<QList<qint64>> partners = groupIds(args.text("PartnerIDs"));
    session.requireAccountSet();
    const Database &db = session.database();
    int result = kDone;
    if (!partners || partners->contains(id))
        result = kBadGroupArgument;
    else if (!systemGroup(db, id) || !allGroupsExist(db, *partners))
        result = kNoSuchGroup;
    if (result == kDone) {
        ServerWrite groups(db);
        db.execute(QStringLiteral("DELETE FROM AAAAAGY WHERE GroupA = ? OR GroupB = ?"), {id, id});
        for (qint64 partner : *partners)
            db.execute(QStringLiteral("INSERT INTO AAAAAGY (GroupA, GroupB) VALUES (?, ?)"), {id, partner});
        recordChange(session, QStringLiteral("分组权限设置"), QStringLiteral("设置互斥分组"), groupName(db, id));
    }
    args.setRef("Result", qint64(result));
}

bool holdsExclusivePair(const Database &db, const QList<qint64> &ids)
{
    const QSet<qint64> chosen(ids.cbegin(), ids.cend());
    for (const QVariantList &pair : db.query(QStringLiteral("SELECT GroupA, GroupB FROM AAAAAGY")).rows)
        if (chosen.contains(pair[0].toLongLong()) && chosen.contains(pair[1].toLongLong()))
            return true;
    return false;
}

// (operator id, group ids, var result): the operator's groups become exactly these. The
// administrator has no groups; two groups of one exclusive pair are refused.
void setOperatorGroups(Session &session, OperationArgs &args)
{
    const std::optional<QList<qint64>> ids = groupIds(args.text("GroupIDs"));
    session.requireAccountSet();
    const Database &db = session.database();
    // The id as stored: "０００００" or "00000 " is the administrator too.
    const QString operatorId = storedOperatorId(db, args.text("OperatorID"));
    int result = kDone;
    if (!ids || operatorId.isEmpty() || rightrule::isAdministrator(operatorId))
        result = kBadGroupArgument;
    else if (!allGroupsExist(db, *ids))
        result = kNoSuchGroup;
    else if (holdsExclusivePair(db, *ids))
        result = kExclusivePair;
    if (result == kDone) {
        ServerWrite membership(db);
        db.execute(QStringLiteral("DELETE FROM AAAAAGZ WHERE UserId = ?"), {operatorId});
        for (qint64 id : *ids)
            db.execute(QStringLiteral("INSERT INTO AAAAAGZ (UserId, GroupId) VALUES (?, ?)"), {operatorId, id});
        session.endOperatorLogins(operatorId);
        qCInfo(lcSession) << session.peer() << session.operatorId() << "set the groups of operator" << operatorId;
        QStringList names;
        for (qint64 id : *ids)
            names << groupName(db, id);
        recordChange(session, QStringLiteral("用户权限设置"), QStringLiteral("设置用户分组"),
                     recordText(operatorId, operatorName(db, operatorId)) + QStringLiteral("：") + names.join(QStringLiteral("、")));
    }
    args.setRef("Result", qint64(result));
}

} // namespace

void registerGroupOperations(OperationRegistry &registry)
{
    const OperationNeeds needs{.right = kGroupRight};
    registry.add(QStringLiteral("AddUserGroup"), addUserGroup, needs);
    registry.add(QStringLiteral("ChangeUserGroup"), changeUserGroup, needs);
    registry.add(QStringLiteral("DeleteUserGroup"), deleteUserGroup, needs);
    registry.add(QStringLiteral("SetGroupRights"), setGroupRights, needs);
    registry.add(QStringLiteral("SetGroupExclusions"), setGroupExclusions, needs);
    registry.add(QStringLiteral("SetOperatorGroups"), setOperatorGroups, needs);
}

} // namespace server
