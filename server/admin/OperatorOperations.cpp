// Operators of an account set: the list, and the administrator's requests that add and
// remove them, set their passwords and mark the accounting supervisor. Rights are never
// stored here: they follow from group membership (OperatorRights.h).

#include "AdminSubsystem.h"
#include "AuditTrail.h"
#include "DataFolder.h"
#include "OperationRegistry.h"
#include "OperatorRights.h"
#include "Passwords.h"
#include "ServerLog.h"
#include "Session.h"
#include "ResultCodes.h"
#include "RightRule.h"

namespace server {

using namespace resultcode;

namespace {


enum Mode { Add = 1, Password = 2, Rights = 3, Remove = 4, Supervisor = 5 };

// Every operator with his employee's names and his combined rights, the administrator first.
void prepareOperatorList(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    wire::DataPacket rows = db.query(QStringLiteral(
        "SELECT COALESCE(e.Bopomofo, '') AS ShortName, COALESCE(e.CodeName, '') AS CodeName, "
        "COALESCE(e.LongName, '') AS LongName, a.IsManager AS ISMANAGER, a.PersonID AS PersonID, '' AS \"Limit\" "
        "FROM AAAAAHA a LEFT JOIN AAAAADG e ON e.SelfID = a.PersonID "
        "ORDER BY CASE WHEN a.PersonID = '00000' THEN 0 ELSE 1 END, %1").arg(db.collated(QStringLiteral("a.PersonID"))));
    rows.fields[3].type = wire::FieldType::Integer;
    for (QVariantList &row : rows.rows)
        row[5] = combinedRights(db, row[4].toString());
    args.setRef("Result", qint64(0));
    session.leaveRows(kQueryProvider, std::move(rows));
}

int addOperator(Session &session, const QString &id)
{
    const Database &db = session.database();
    // A leaf employee that is still in use; a category cannot log in.
    const wire::DataPacket employee = db.query(
        QStringLiteral("SELECT SelfID FROM AAAAADG WHERE %1 = %2 AND Deleted = 0 AND NodeSum = 0")
            .arg(db.collated(QStringLiteral("SelfID")), db.collated(QStringLiteral("?"))),
        {id});
    if (employee.rows.isEmpty())
        return kNoSuchOperator;
    if (!storedOperatorId(db, id).isEmpty())
        return kAlreadyOperator;
    const QString personId = employee.rows[0][0].toString();
    ServerWrite operators(db);
    db.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES (?, 0, '')"), {personId});
    // No password until the administrator sets one (an empty one opens only local logins).
    session.dataFolder().setPasswordHash(session.accountSet(), personId, hashPassword(QString()));
    return 0;
}

int setPassword(Session &session, const QString &personId, const QString &password)
{
    if (!isSettablePassword(password))
        return kBadPassword;
    session.dataFolder().setPasswordHash(session.accountSet(), personId, hashPassword(password));
    session.endOperatorLogins(personId);
    return 0;
}

// The string the client computed must grant what his groups grant; nothing is stored.
int checkRights(const Database &db, const QString &personId, const QString &rights)
{
    const QString combined = combinedRights(db, personId);
    for (int n = 1; n <= std::max<int>(kRightsLength, rights.size()); ++n)
        if (grantsRight(rights, n) != grantsRight(combined, n))
            return kRightsDiffer;
    return 0;
}

int removeOperator(Session &session, const QString &personId)
{
    const Database &db = session.database();
    if (db.query(QStringLiteral("SELECT IsManager FROM AAAAAHA WHERE PersonID = ?"), {personId}).rows[0][0].toInt() == 1)
        return kSupervisorStays;
    ServerWrite operators(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGZ WHERE UserId = ?"), {personId});
    db.execute(QStringLiteral("DELETE FROM AAAAAHA WHERE PersonID = ?"), {personId});
    session.dataFolder().removePasswordHash(session.accountSet(), personId);
    session.endOperatorLogins(personId);
    return 0;
}

// One accounting supervisor: the mark moves to him.
int markSupervisor(const Database &db, const QString &personId)
{
    ServerWrite operators(db);
    db.execute(QStringLiteral("UPDATE AAAAAHA SET IsManager = CASE WHEN PersonID = ? THEN 1 ELSE 0 END"), {personId});
    return 0;
}

int runRequest(Session &session, int mode, const QString &id, const QString &rights, const QString &password)
{
    // His own password an operator changes with the old one (AAAABIH), never here.
    if (mode == Password && id.compare(session.operatorId(), Qt::CaseInsensitive) == 0)
        return kOwnPassword;
    session.requireRight(0);
    if (mode == Add)
        return addOperator(session, id);
    const QString personId = storedOperatorId(session.database(), id);
    if (personId.isEmpty())
        return kNoSuchOperator;
    if (mode == Password)
        return setPassword(session, personId, password);
    if (rightrule::isAdministrator(personId))
        return kNotForAdministrator;
    switch (mode) {
    case Rights:
        return checkRights(session.database(), personId, rights);
    case Remove:
        return removeOperator(session, personId);
    default:
        return markSupervisor(session.database(), personId);
    }
}

// What the operation log calls a request that changed something.
QString requestEvent(int mode)
{
    switch (mode) {
    case Add: return QStringLiteral("增加操作员");
    case Password: return QStringLiteral("设置密码");
    case Remove: return QStringLiteral("删除操作员");
    default: return QStringLiteral("设为账套主管");
    }
}

// (mode, operator id, rights, password, var result): result 0 done, negative refused.
void operatorRequest(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const qint64 mode = args.integer("Mode");
    if (mode < Add || mode > Supervisor)
        throw Refusal(QStringLiteral("未知的操作员请求：%1").arg(mode), wire::ErrorCode::BadArgument);
    const QString id = args.text("OperatorID").trimmed();
    const int result = runRequest(session, int(mode), id, args.text("Rights"), args.text("Password"));
    qCInfo(lcSession) << session.peer() << "operator request" << mode << "for" << id.left(25) << "by"
                      << session.operatorId() << "result" << result;
    if (result == 0 && mode != Rights)
        recordChange(session, QStringLiteral("登陆用户设置"), requestEvent(int(mode)),
                     recordText(id.left(25), operatorName(session.database(), storedOperatorId(session.database(), id))));
    args.setRef("Result", qint64(result));
}

} // namespace

void registerOperatorOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareOperatorList"), prepareOperatorList, {.transaction = TransactionKind::Read});
    // The right depends on the mode and the operator it names: checked inside.
    registry.add(QStringLiteral("OperatorRequest"), operatorRequest, {});
}

} // namespace server
