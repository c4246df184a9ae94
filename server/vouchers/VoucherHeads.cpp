/*
 * Reads and changes voucher heads in AAAAAHR. readVoucherHead maps one head row into a StoredHead
 * by column name. The other functions mark a voucher as carried forward, redate every voucher that
 * came from one module origin, or delete one voucher or all vouchers. Each deletion drops the
 * cash-flow locks before removing rows.
 */
#include "VoucherHeads.h"

#include "CashFlowLocks.h"
#include "Database.h"

namespace server {

std::optional<StoredHead> readVoucherHead(const Database &db, qint64 billId)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT BillID, Draft, Period, COUNTTYPE, VoucherNo, VCHTYPE, ModeNo, "
                                                          "OriginVchcode, AuditingMan, CHECKE, CASHERID, ACCOUNTE, CHECKERROR, "
                                                          "OldAbolish, Abolish FROM AAAAAHR WHERE BillID = ?"),
                                           {billId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows.rows[0];
    // Columns are found by name, ignoring case, so their position in the result does not matter. A
    // missing column throws DbError instead of reading as empty.
    const auto column = [&](const char *name) {
        for (qsizetype c = 0; c < rows.fields.size(); ++c) {
            if (rows.fields[c].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(c);
        }
        throw DbError(QStringLiteral("AAAAAHR has no column %1").arg(QLatin1String(name)));
    };
    StoredHead head;
    head.id = column("BillID").toLongLong();
    head.draft = column("Draft").toInt();
    head.period = column("Period").toInt();
    head.type = column("COUNTTYPE").toLongLong();
    head.number = column("VoucherNo").toLongLong();
    head.kind = column("VCHTYPE").toLongLong();
    head.modeNo = column("ModeNo").toLongLong();
    head.origin = column("OriginVchcode").toLongLong();
    head.maker = column("AuditingMan").toString();
    head.auditor = column("CHECKE").toString();
    head.cashier = column("CASHERID").toString();
    head.poster = column("ACCOUNTE").toString();
    head.marker = column("CHECKERROR").toString();
    head.oldAbolish = column("OldAbolish").toString();
    head.abolish = column("Abolish").toString();
    return head;
}

void markCarryForward(const Database &db, qint64 billId)
{
    ServerWrite mark(db);
    db.execute(QStringLiteral("UPDATE AAAAAHR SET CarryForward = 1 WHERE BillID = ?"), {billId});
}

void redateModuleVouchers(const Database &db, int moduleNumber, qint64 origin, const QString &date)
{
    ServerWrite moduleRows(db);
    // Every voucher with this module number and origin gets the date; when none match, nothing
    // changes.
    db.execute(QStringLiteral("UPDATE AAAAAHR SET \"DATE\" = ? WHERE ModeNo = ? AND OriginVchcode = ?"), {date, moduleNumber, origin});
}

void deleteServerVoucher(const Database &db, qint64 billId)
{
    // The voucher's cash-flow lock is dropped before its head row is deleted.
    dropCashFlowLock(db, billId);
    db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {billId});
}

void deleteAllVouchers(const Database &db, bool withDrafts)
{
    ServerWrite serverRows(db);
    if (withDrafts) {
        // The condition "1 = 1" matches every voucher, so every cash-flow lock is dropped.
        dropCashFlowLocks(db, QStringLiteral("1 = 1"));
        db.execute(QStringLiteral("DELETE FROM AAAAAHM"));
        db.execute(QStringLiteral("DELETE FROM AAAAAHO"));
        db.execute(QStringLiteral("DELETE FROM AAAAAHR"));
        return;
    }
    // Without drafts, everything except Draft 1 is deleted, and drafts keep their lines and custom
    // rows.
    const QString vouchers = QStringLiteral("Draft <> 1");
    dropCashFlowLocks(db, vouchers);
    // Custom rows go first, then lines, then heads, because each subquery finds its rows through
    // the heads that are still present.
    db.execute(QStringLiteral("DELETE FROM AAAAAHM WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO "
                              "WHERE BillID IN (SELECT BillID FROM AAAAAHR WHERE %1))")
                   .arg(vouchers));
    db.execute(QStringLiteral("DELETE FROM AAAAAHO WHERE BillID IN (SELECT BillID FROM AAAAAHR WHERE %1)").arg(vouchers));
    db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE %1").arg(vouchers));
}

} // namespace server
