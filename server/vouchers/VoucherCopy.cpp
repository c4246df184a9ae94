/*
 * Copies one voucher's lines into another voucher within the caller's transaction. Each line in
 * AAAAAHO is inserted again under the new voucher id, period and date, with its amounts negated
 * when asked. The line's AAAAAHM row is then copied to the serial that the new line gets.
 */
#include "VoucherCopy.h"

#include "Database.h"

namespace server {

namespace {

// The columns copied unchanged. %1 fills both the insert list and the select list, so the two
// always match in order.
const QString kCopiedColumns = QStringLiteral(
    "AccountID, COMMENT, Orientation, Quantity, DEBITQTY, LENDQTY, PRICE, QTYUNIT, ClientID, PROJECTID, PersonID, ItemsID, "
    "SettleID, JBillNo, JDate, CustomItem1, CustomItem2, CustomItem3, CustomItem4, CustomItem5, CustomItem6, CustomItem7, "
    "CustomItem8, CustomItem9, CustomItem10, CustomItem11, CustomItem12, CustomItem13, CustomItem14, CustomItem15, "
    "CustomItem16, ForeignRate, \"READONLY\", Memo");

} // namespace

void copyVoucherLines(const Database &db, qint64 from, qint64 to, int period, const QString &date, bool negate)
{
    // The sign goes in front of all four amount columns through %2. For example, DEBITTOTAL 100 is
    // copied as -100 and stays on the debit side.
    const QString sign = negate ? QStringLiteral("-") : QString();
    const QString lineSql =
        QStringLiteral("INSERT INTO AAAAAHO (BillID, Period, \"DATE\", DEBITTOTAL, LENDTOTAL, DebitForeignTotal, LendForeignTotal, "
                       "%1) SELECT ?, ?, ?, %2DEBITTOTAL, %2LENDTOTAL, %2DebitForeignTotal, %2LendForeignTotal, %1 "
                       "FROM AAAAAHO WHERE BillSerial = ? RETURNING BillSerial")
            .arg(kCopiedColumns, sign);
    // The lines are copied one at a time in the order of the source's serials.
    const wire::DataPacket lines =
        db.query(QStringLiteral("SELECT BillSerial FROM AAAAAHO WHERE BillID = ? ORDER BY BillSerial"), {from});
    for (const QVariantList &line : lines.rows) {
        // RETURNING gives the new line's serial, which keys its copied AAAAAHM row; the code reads
        // the first returned row.
        const wire::DataPacket serial = db.query(lineSql, {to, period, date, line[0]});
        // When the source line has no AAAAAHM row, nothing is inserted for the copy.
        db.execute(QStringLiteral("INSERT INTO AAAAAHM SELECT ?, CustomItem1, CustomItem2, CustomItem3, CustomItem4, "
                                  "CustomItem5, CustomItem6, CustomItem7, CustomItem8, CustomItem9, CustomItem10, "
                                  "CustomItem11, CustomItem12, CustomItem13, CustomItem14, CustomItem15, CustomItem16 "
                                  "FROM AAAAAHM WHERE BillSerial = ?"),
                   {serial.rows[0][0], line[0]});
    }
}

} // namespace server
