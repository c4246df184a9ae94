// The formula lock of a statement definition and the audit of a saved report. The holder is
// always the session's operator, never an id the client sends; client SQL cannot change
// either (schema step 056), so a lock or an audit holds on every road.

#include "StatementLocks.h"

#include "ResultCodes.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"

namespace server {

namespace {


bool isFixedDefinitionKey(qint64 key)
{
    return key == -100 || key == -200 || key == -300 || key == -400;
}

// The head that carries a definition's lock: a fixed statement's working head (Tag = key ×
// 10, made on first use from its report type 1 .. 4), or the report type's own head; 0 when
// the key names neither.
qint64 lockHead(const Database &db, qint64 key, bool create)
{
    if (isFixedDefinitionKey(key)) {
        const qint64 tag = key * 10;
        const wire::DataPacket found = db.query(QStringLiteral("SELECT MAX(SelfID) FROM AAAAAGN WHERE Tag = ?"), {tag});
        const qint64 head = found.rows.value(0).value(0).toLongLong();
        if (head > 0 || !create)
            return head;
        db.execute(QStringLiteral("INSERT INTO AAAAAGN (LongName, ColCount, Tag) "
                                  "SELECT LongName, ColCount, ? FROM AAAAAGN WHERE SelfID = ?"),
                   {tag, -key / 100});
        return db.query(QStringLiteral("SELECT MAX(SelfID) FROM AAAAAGN WHERE Tag = ?"), {tag}).rows.value(0).value(0).toLongLong();
    }
    if (key <= 4)
        return 0;
    return db.query(QStringLiteral("SELECT SelfID FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {key})
        .rows.value(0)
        .value(0)
        .toLongLong();
}

// Sets the column to the operator (or clears it) when it is empty or already the
// operator's; the count of rows changed, 0 when another operator holds it.
qint64 takeOrRelease(const Database &db, const QString &column, qint64 head, const QString &operatorId, bool take)
{
    return db.execute(QStringLiteral("UPDATE AAAAAGN SET %1 = ? WHERE SelfID = ? AND (%1 = '' OR %1 = ?)").arg(column),
                      {take ? operatorId : QString(), head, operatorId});
}

// (definition key, 1 lock or 0 unlock; var result): 0 done, -100 another operator holds the
// lock, -1 no such definition.
void lockStatementFormulas(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    ServerWrite serverRows(db);
    const qint64 head = lockHead(db, args.integer("Key"), true);
    if (head <= 0) {
        args.setRef("Result", qint64(resultcode::kStatementNoSuchReport));
        return;
    }
    const bool taken = takeOrRelease(db, QStringLiteral("LockEID"), head, session.operatorId(), args.integer("Lock") != 0) > 0;
    args.setRef("Result", qint64(taken ? resultcode::kDone : resultcode::kStatementHeldByOther));
}

// (saved report id, 1 audit or 0 withdraw the audit; var result): 0 done, -100 another
// operator audited it, -1 no saved report (a report type or a working head is never audited).
void auditStatementReport(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 report = args.integer("Report");
    const wire::DataPacket head = db.query(
        QStringLiteral("SELECT SelfID FROM AAAAAGN WHERE SelfID = ? AND (Tag > 0 OR Tag BETWEEN -4 AND -1)"), {report});
    if (head.rows.isEmpty()) {
        args.setRef("Result", qint64(resultcode::kStatementNoSuchReport));
        return;
    }
    ServerWrite serverRows(db);
    const bool taken = takeOrRelease(db, QStringLiteral("AuditEID"), report, session.operatorId(), args.integer("Audit") != 0) > 0;
    args.setRef("Result", qint64(taken ? resultcode::kDone : resultcode::kStatementHeldByOther));
}

// (report type or saved report id; var result): the head and its rows, as the report list
// deletes them: 0 done, -1 no such head. The four fixed types stay, a report type whose
// formulas are locked stays (a saved report's LockEID only tells who held the lock when it was
// saved), and a report audited by another operator stays unless the administrator deletes it.
void deleteStatementReport(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("Report");
    if (id >= 1 && id <= 4)
        throw Refusal(QStringLiteral("系统必备报表不能删除。"));
    const wire::DataPacket head = db.query(QStringLiteral("SELECT LockEID, AuditEID, Tag FROM AAAAAGN WHERE SelfID = ?"), {id});
    if (id < 1 || head.rows.isEmpty()) {
        args.setRef("Result", qint64(resultcode::kStatementNoSuchReport));
        return;
    }
    const qint64 tag = head.rows[0][2].toLongLong();
    if ((tag == 0 || tag <= -1000) && !head.rows[0][0].toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("报表公式已锁定，不能删除"));
    const QString auditor = head.rows[0][1].toString().trimmed();
    if (!auditor.isEmpty() && auditor.compare(session.operatorId(), Qt::CaseInsensitive) != 0 && !session.hasRight(0))
        throw Refusal(QStringLiteral("你没有权限删除该报表，请与管理员联系。"));
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGK WHERE SelfID = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM AAAAAGN WHERE SelfID = ?"), {id});
    args.setRef("Result", qint64(resultcode::kDone));
}

} // namespace

QString definitionLockHolder(const Database &db, qint64 key)
{
    const qint64 head = lockHead(db, key, false);
    if (head <= 0)
        return QString();
    return db.query(QStringLiteral("SELECT LockEID FROM AAAAAGN WHERE SelfID = ?"), {head}).rows.value(0).value(0).toString().trimmed();
}

void requireDefinitionNotLockedByOther(const Session &session, qint64 key)
{
    const QString holder = definitionLockHolder(session.database(), key);
    if (!holder.isEmpty() && holder.compare(session.operatorId(), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("报表公式已被操作员%1锁定，不能修改。").arg(holder));
}

void registerStatementLocks(OperationRegistry &registry)
{
    const OperationNeeds write{false, TransactionKind::Write, rights::kAuditStatement};
    registry.add(QStringLiteral("LockStatementFormulas"), lockStatementFormulas, write);
    registry.add(QStringLiteral("AuditStatementReport"), auditStatementReport, write);
    registry.add(QStringLiteral("DeleteStatementReport"), deleteStatementReport,
                 {.transaction = TransactionKind::Write, .right = rights::kDeleteReport});
}

} // namespace server
