// The internal check of an account set (AAAABFE): one row with a message per contradiction
// found, the count as the result (0: none).
//   1  the ledgers of the closed periods against the posted vouchers, per subject and period;
//   2  the period balances against the posted lines, per leaf, auxiliary combination and
//      period, and every posted voucher balanced, on leaves that exist.

#include "PeriodEnd.h"

#include "Database.h"
#include "Decimal.h"
#include "PeriodBooks.h"
#include "Procedures.h"
#include "VoucherRules.h"
#include "SetParameters.h"

namespace server {

namespace {

constexpr int kSupervisorRight = 10;

// Reads a stored amount at money scale and prints it with two places.
QString money(const QVariant &units)
{
    return exactValue(units, Decimal::kMoneyScale).rescaled(2).toString();
}

// The difference of the balance table and the posted lines, grouped by `key`, for periods
// up to lastPeriod: rows of the key's columns, then the table's debit and credit and the
// lines' debit and credit.
wire::DataPacket differences(const Database &db, const QString &key, const QString &lineKey, int lastPeriod)
{
    // The balance table and the posted lines (Draft = 2 with a nonempty ACCOUNTE) are stacked with
    // UNION ALL, each filling only its own pair of columns, then summed per key. Only keys where
    // the debit or the credit sums disagree are returned. ?1 binds lastPeriod in both halves. key
    // and lineKey must list matching columns in the same order, since the line columns are stacked
    // under the table's.
    return db.query(QStringLiteral("SELECT %1, sum(bd), sum(bc), sum(ld), sum(lc) FROM ("
                                   "SELECT %1, Debit AS bd, Credit AS bc, 0 AS ld, 0 AS lc FROM PeriodBalance WHERE Period <= ?1 "
                                   "UNION ALL SELECT %2, 0, 0, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l "
                                   "JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 AND h.ACCOUNTE <> '' AND l.Period <= ?1"
                                   ") t GROUP BY %1 HAVING sum(bd) <> sum(ld) OR sum(bc) <> sum(lc) ORDER BY %1")
                        .arg(key, lineKey),
                    {lastPeriod});
}

QStringList closedPeriodLedgers(const Database &db)
{
    const SetParameters parameters(db);
    // With the year end closed, all twelve periods count; otherwise those before the current one,
    // so in period 1 nothing is checked.
    const int lastClosed = parameters.lastPeriodClosed() ? 12 : parameters.currentPeriod() - 1;
    QStringList messages;
    if (lastClosed < 1)
        return messages;
    // With two key columns, r[0] is the subject, r[1] the period and r[2] to r[5] the four sums.
    for (const QVariantList &r : differences(db, QStringLiteral("AccountID, Period"), QStringLiteral("l.AccountID, l.Period"),
                                             lastClosed)
                                     .rows)
        messages << QStringLiteral("第%1期科目%2的总账（借方%3，贷方%4）与明细账（借方%5，贷方%6）不符")
                        .arg(r[1].toInt())
                        .arg(r[0].toString(), money(r[2]), money(r[3]), money(r[4]), money(r[5]));
    return messages;
}

QStringList balancesAgainstVouchers(const Database &db)
{
    QStringList messages;
    // The line's PROJECTID is compared with the table's DeptID. With six key columns, r[1] to r[4]
    // are the auxiliary fields, r[5] the period and r[6] to r[9] the sums; all twelve periods are
    // checked.
    for (const QVariantList &r :
         differences(db, QStringLiteral("AccountID, DeptID, PersonID, ClientID, ItemsID, Period"),
                      QStringLiteral("l.AccountID, l.PROJECTID, l.PersonID, l.ClientID, l.ItemsID, l.Period"), 12)
             .rows) {
        QStringList items;
        // Only nonempty auxiliary fields are listed, joined with slashes; with none, the
        // parenthesised part is omitted.
        for (int i = 1; i <= 4; ++i)
            if (!r[i].toString().isEmpty())
                items << r[i].toString();
        messages << QStringLiteral("第%1期科目%2%3的余额（借方%4，贷方%5）与已登账凭证（借方%6，贷方%7）不符")
                        .arg(r[5].toInt())
                        .arg(r[0].toString(), items.isEmpty() ? QString() : QStringLiteral("（%1）").arg(items.join(QLatin1Char('/'))),
                             money(r[6]), money(r[7]), money(r[8]), money(r[9]));
    }
    // Each posted voucher whose total line debits and credits differ is reported once.
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT h.Period, h.VoucherNo, sum(l.DEBITTOTAL), sum(l.LENDTOTAL) FROM AAAAAHR h "
                                 "JOIN AAAAAHO l ON l.BillID = h.BillID WHERE h.Draft = 2 AND h.ACCOUNTE <> '' "
                                 "GROUP BY h.BillID, h.Period, h.VoucherNo HAVING sum(l.DEBITTOTAL) <> sum(l.LENDTOTAL) "
                                 "ORDER BY h.Period, h.VoucherNo"))
             .rows)
        messages << QStringLiteral("第%1期%2号已登账凭证借贷不平（借方%3，贷方%4）")
                        .arg(r[0].toInt())
                        .arg(r[1].toLongLong())
                        .arg(money(r[2]), money(r[3]));
    // Reports posted voucher lines whose subject is not a non-deleted leaf, once per voucher and
    // subject.
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT DISTINCT h.Period, h.VoucherNo, l.AccountID FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                                 "WHERE h.Draft = 2 AND h.ACCOUNTE <> '' AND NOT EXISTS (SELECT 1 FROM AAAAAGE s "
                                 "WHERE s.SelfID = l.AccountID AND s.Deleted = 0 "
                                 "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)) "
                                 "ORDER BY h.Period, h.VoucherNo"))
             .rows)
        messages << QStringLiteral("第%1期%2号已登账凭证使用了不存在或非明细的科目%3")
                        .arg(r[0].toInt())
                        .arg(r[1].toLongLong())
                        .arg(r[2].toString());
    return messages;
}

int internalCheck(ProcedureCall &call)
{
    // Any @nCheck other than 1 or 2 fails without rows. Otherwise the result is the number of
    // messages, each in its own text row, so 0 means nothing was found.
    const qint64 check = call.integer(QStringLiteral("@nCheck"));
    QStringList messages;
    if (check == 1)
        messages = closedPeriodLedgers(call.db());
    else if (check == 2)
        messages = balancesAgainstVouchers(call.db());
    else
        return resultcode::kFailed;
    wire::DataPacket rows;
    rows.fields.append({QStringLiteral("Message"), wire::FieldType::Text, 255});
    for (const QString &m : messages)
        rows.rows.append(QVariantList{m});
    call.setRows(std::move(rows));
    return int(messages.size());
}

} // namespace

// Runs both checks, with the closed-period ledgers first.
QStringList bookkeepingProblems(const Database &set)
{
    return closedPeriodLedgers(set) + balancesAgainstVouchers(set);
}

void registerInternalCheck(ProcedureRegistry &registry)
{
    registry.add({QStringLiteral("AAAABFE"), {input(QStringLiteral("@nCheck"), wire::FieldType::Integer, 0)}, internalCheck,
                  /*beforeLogin=*/false, /*writes=*/false, kSupervisorRight});
}

} // namespace server
