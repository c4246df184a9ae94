#include "VoucherLoad.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"

namespace server {

namespace {

constexpr int kOthersRight = 418;   // 查看他人凭证
const QString kVoucherProvider = QStringLiteral("VchProvider");

} // namespace

bool mayLoad(const Session &session, qint64 billId)
{
    if (session.hasRight(kOthersRight))
        return true;
    const wire::DataPacket maker =
        session.database().query(QStringLiteral("SELECT AuditingMan FROM AAAAAHR WHERE BillID = ?"), {billId});
    return maker.rows.isEmpty()
           || maker.rows[0][0].toString().compare(session.operatorId(), Qt::CaseInsensitive) == 0;
}

void requireMayLoad(const Session &session, qint64 billId)
{
    if (!mayLoad(session, billId))
        session.requireRight(kOthersRight);
}

void prepareVoucherHead(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("BillID");
    requireMayLoad(session, id);
    session.leaveRows(kVoucherProvider,
                      session.database().query(QStringLiteral("SELECT * FROM AAAAAHR WHERE BillID = ? AND Draft IN (1, 2)"), {id}));
}

void prepareVoucherLines(Session &session, OperationArgs &args)
{
    const qint64 id = args.integer("BillID");
    requireMayLoad(session, id);
    session.leaveRows(
        kVoucherProvider,
        session.database().query(
            QStringLiteral("SELECT l.*, coalesce(a.LongName, '') AS AFULLNAME, coalesce(a.CodeName, '') AS AUSERCODE, "
                           "coalesce(b.LongName, '') AS BFULLNAME, coalesce(b.isClient, 0) AS ISCLIENT, "
                           "coalesce(d.LongName, '') AS DFULLNAME, coalesce(e.LongName, '') AS EFULLNAME, "
                           "coalesce(m.LongName, '') AS mFullName, coalesce(j.LongName, '') AS jFullName "
                           "FROM AAAAAHO l LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID "
                           "LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID LEFT JOIN AAAAABS d ON d.SelfID = l.PROJECTID "
                           "LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID LEFT JOIN AAAAAIJ m ON m.SelfID = l.ItemsID "
                           "LEFT JOIN AAAAAIK j ON j.SelfID = l.SettleID WHERE l.BillID = ? ORDER BY l.BillSerial"),
            {id}));
}

void checkVoucherAccess(Session &session, OperationArgs &args)
{
    args.setResult(qint64(mayLoad(session, args.integer("BillID")) ? 0 : 1));
}

} // namespace server
