#include "SubjectReconciliation.h"

#include "BookRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SubjectBalance.h"
#include "ResultCodes.h"

#include <QDate>

namespace server {

using namespace resultcode;

namespace {

constexpr int kMaxGroup = 999999999;   // ten digits at most in the dialog, within an integer

// A line's place among its voucher's lines (1 for the first), in SQL on the line "l".
const QString kLineNo = QStringLiteral("(SELECT count(*) FROM AAAAAHO o WHERE o.BillID = l.BillID AND o.BillSerial <= l.BillSerial)");

void requireBooks(const Session &session)
{
    if (!mayReadBooks(session))
        throw Refusal(QStringLiteral("你的权限不能查阅此类科目的明细！"));
}

QString checkedDate(const QString &text)
{
    const QString t = text.trimmed();
    if (!QDate::fromString(t, Qt::ISODate).isValid())
        throw Refusal(QStringLiteral("日期不正确：%1").arg(t.left(32)));
    return t;
}

// (subject, first date, last date): the finished lines of the subject and everything under
// it dated within the range, on "SubProvider", in voucher order, each with its group number.
void prepareSubjectReconciliationRows(Session &session, OperationArgs &args)
{
    requireBooks(session);
    const QString subject = args.text("SubjectID").trimmed();
    const QString first = checkedDate(args.text("FirstDate")), last = checkedDate(args.text("LastDate"));
    const Database &db = session.database();
    const wire::DataPacket direction = db.query(QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = ?"), {subject});
    if (direction.rows.isEmpty())
        throw Refusal(QStringLiteral("没有找到对应的科目信息！"));
    QVariantList binds{direction.rows[0][0]};
    const QString under = underSubject(QStringLiteral("l.AccountID"), subject, binds);
    binds << first << last;
    session.leaveRows(
        QStringLiteral("SubProvider"),
        db.query(QStringLiteral("SELECT h.\"DATE\", coalesce(t.vtName, '') AS vtname, h.VoucherNo AS \"NUMBER\", l.COMMENT, "
                                "coalesce(g.GroupNo, 0) AS DetailGroup, h.BillID, h.VCHTYPE, l.BillSerial, ? AS DIRECTION, "
                                "l.DEBITTOTAL, l.LENDTOTAL, h.Abolish FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE "
                                "LEFT JOIN ReconcileGroup g ON g.BillID = l.BillID AND g.LineNo = %1 AND g.AccountID = l.AccountID "
                                "WHERE h.Draft = 2%2 AND h.\"DATE\" >= ? AND h.\"DATE\" <= ? "
                                "ORDER BY h.BillID, l.BillSerial")
                     .arg(kLineNo, under),
                 binds));
}

// (negated line serial, group number, table marker "a"; var result): 0 set (0 clears it),
// -1 no such finished line, -2 a marker or number it does not take.
void reconcileEntry(Session &session, OperationArgs &args)
{
    requireBooks(session);
    // Serials are positive: anything else names no line, and is not turned round.
    const qint64 negated = args.integer("NegatedSerial");
    const qint64 group = args.integer("GroupNo");
    if (args.text("TableMark").trimmed() != QLatin1String("a") || group < 0 || group > kMaxGroup) {
        args.setRef("Result", qint64(kFailed));
        return;
    }
    if (negated >= 0) {
        args.setRef("Result", qint64(kNotFound));
        return;
    }
    const qint64 serial = -negated;
    const Database &db = session.database();
    const wire::DataPacket line = db.query(
        QStringLiteral("SELECT l.BillID, %1, l.AccountID FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                       "WHERE l.BillSerial = ? AND h.Draft = 2")
            .arg(kLineNo),
        {serial});
    if (line.rows.isEmpty()) {
        args.setRef("Result", qint64(kNotFound));
        return;
    }
    const QVariantList &l = line.rows[0];
    ServerWrite serverRows(db);
    if (group == 0)
        db.execute(QStringLiteral("DELETE FROM ReconcileGroup WHERE BillID = ? AND LineNo = ?"), {l[0], l[1]});
    else
        db.execute(QStringLiteral("INSERT INTO ReconcileGroup (BillID, LineNo, AccountID, GroupNo) VALUES (?, ?, ?, ?) "
                                  "ON CONFLICT (BillID, LineNo) DO UPDATE SET AccountID = excluded.AccountID, "
                                  "GroupNo = excluded.GroupNo"),
                   {l[0], l[1], l[2], group});
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerSubjectReconciliation(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareSubjectReconciliationRows"), prepareSubjectReconciliationRows,
                 {false, TransactionKind::Read});
    registry.add(QStringLiteral("ReconcileEntry"), reconcileEntry, {false, TransactionKind::Write});
}

} // namespace server
