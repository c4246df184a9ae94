// Exchange gain and loss (AAAABEC) and its reversal (AAAABHM): every foreign-currency leaf
// revalued at the next period's rate, the difference booked against the gain-and-loss
// subject (ForeignOver_ID) with one entry per currency, once per period.

#include "PeriodEnd.h"

#include "Database.h"
#include "PeriodBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "VoucherHeads.h"
#include "VoucherIds.h"
#include "VoucherNames.h"
#include "VoucherRules.h"
#include "VoucherSave.h"
#include "VoucherTrail.h"
#include "SetParameters.h"
#include "ResultCodes.h"

#include <QHash>
#include <QMap>

namespace server {

namespace {

// The right both procedures need, passed to each registration at the end of the file.
constexpr int kExchangeRight = 103;   // 汇兑损益
// Number of places every rate is rescaled to, both as read and as written on a voucher line.
constexpr int kRateScale = 8;

// The rates of a period by currency.
QHash<qint64, Decimal> ratesOf(const Database &db, int year, int period)
{
    // One entry per currency row of AAAAAGW for the year and period, with the year bound as text;
    // a period without rows gives an empty map, so no leaf is revalued against it.
    QHash<qint64, Decimal> rates;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT ForeignID, Rate FROM AAAAAGW WHERE Year = ? AND Period = ?"),
                                          {QString::number(year), period})
                                     .rows)
        rates.insert(r[0].toLongLong(), r[1].value<Decimal>().rescaled(kRateScale));
    return rates;
}

// The voucher of the period's run, 0 when none.
qint64 exchangeVoucher(const Database &db, int year, int period)
{
    // IsOvervch holds the voucher id once a run is recorded, and '0' or empty otherwise. The
    // maximum over the period's marked rows is taken; with no such row, the null or absent value
    // reads as 0.
    return db.query(QStringLiteral("SELECT max(CAST(IsOvervch AS INTEGER)) FROM AAAAAGW WHERE Year = ? AND Period = ? "
                                   "AND IsOvervch NOT IN ('', '0')"),
                    {QString::number(year), period})
        .rows.value(0)
        .value(0)
        .toLongLong();
}

// A foreign-currency leaf and combination whose local balance differs from its foreign
// balance at the next period's rate.
struct Revaluation {
    LeafBalance balance;
    qint64 currency = 0;
    Decimal rate;
    Decimal difference;   // money scale, what the local balance must grow by
};

// Rates come from the following period, so period 12 reads period 1 of the next year. Only leaves
// with a nonzero CheckWaiBi count: subjects that are not deleted and have no children. Each is
// mapped to its currency in CheckWaiBiID.
QList<Revaluation> revaluations(const Database &db, int year, int period)
{
    const QHash<qint64, Decimal> next = period == 12 ? ratesOf(db, year + 1, 1) : ratesOf(db, year, period + 1);
    QHash<QString, qint64> currencyOf;
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT SelfID, CheckWaiBiID FROM AAAAAGE s WHERE CheckWaiBi <> 0 AND Deleted = 0 "
                                 "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"))
             .rows)
        currencyOf.insert(r[0].toString(), r[1].toLongLong());
    QList<Revaluation> found;
    // Without any foreign-currency leaf, the balances are not read at all.
    if (currencyOf.isEmpty())
        return found;
    // Balances include opening figures, so the difference covers the whole local balance to date,
    // not just this period's movements.
    for (const LeafBalance &b : leafBalances(db, period, /*withOpenings=*/true)) {
        const auto currency = currencyOf.constFind(b.subject);
        // A leaf whose currency has no rate in the next period is left as it stands.
        if (currency == currencyOf.cend() || !next.contains(*currency))
            continue;
        const Decimal rate = next.value(*currency);
        // The foreign balance times the rate is rounded to cents before the comparison. Example:
        // foreign 100.00 at 6.5 gives 650.00; against a local balance of 640.00 the difference is
        // 10.00.
        const Decimal difference = (b.foreign * rate).rescaled(2).rescaled(Decimal::kMoneyScale) - b.amount;
        if (!difference.isZero())
            found << Revaluation{b, *currency, rate, difference};
    }
    return found;
}

// The checks run in this order, each refusing with its own code: the books are opened; the given
// year and period are the current ones and the year is not closed; no run is recorded for the
// period; every finished voucher is posted; a gain-and-loss subject is set. The result is the new
// voucher's id.
int exchangeGainLoss(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    call.set(QStringLiteral("@ErrorMessage"), QString());
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        return call.refuse(resultcode::kNotOpened, QStringLiteral("系统还未开账。"));
    const int period = parameters.currentPeriod();
    const int year = accountingYear(db);
    if (parameters.lastPeriodClosed() || call.text(QStringLiteral("@Period")).trimmed().toInt() != period
        || call.text(QStringLiteral("@Year")).trimmed().toInt() != year)
        return call.refuse(resultcode::kWrongPeriod, QStringLiteral("只能对当前会计期间进行汇兑损益。"));
    if (exchangeVoucher(db, year, period) != 0)
        return call.refuse(resultcode::kCarriedAlready, QStringLiteral("本月已经汇兑损益，不能再进行汇兑损益。"));
    if (const QString unposted = unpostedVoucherNames(db, period); !unposted.isEmpty())
        return call.refuse(resultcode::kUnposted,
                           QStringLiteral("本期有未记账凭证（%1），请先将本期凭证全部记账。").arg(unposted));
    const QString gainLoss = subjectOfRole(db, QStringLiteral("ForeignOver_ID"));
    if (gainLoss.isEmpty())
        return call.refuse(resultcode::kOperationFailed, QStringLiteral("没有设置汇兑损益科目。"));

    StagedVoucher voucher;
    voucher.id = reserveVoucherId(db);
    voucher.date = periodEndDate(db, period);
    voucher.summary = QStringLiteral("结转汇兑损益");
    voucher.type = transferVoucherType(db);
    const Decimal zero(0, Decimal::kMoneyScale);
    QMap<qint64, Decimal> differenceOf;   // per currency, in currency order
    for (const Revaluation &r : revaluations(db, year, period)) {
        // Each revaluation becomes one line that closes a balance of minus the difference.
        // closingLine therefore debits the leaf by a positive difference and credits it by a
        // negative one: a difference of 10.00 debits the leaf 10.00. Quantity and foreign amount
        // stay zero, so only the local balance moves.
        LeafBalance revaluation = r.balance;
        revaluation.amount = -r.difference;
        revaluation.quantity = Decimal(0, 8);
        revaluation.foreign = zero;
        VoucherLine line = closingLine(revaluation, QStringLiteral("汇兑损益"));
        line.foreignRate = r.rate.rescaled(kRateScale);
        voucher.lines << line;
        // Differences are summed per currency; the map keeps the gain-and-loss lines in ascending
        // currency id order.
        differenceOf[r.currency] = differenceOf.value(r.currency, zero) + r.difference;
    }
    for (auto it = differenceOf.cbegin(); it != differenceOf.cend(); ++it) {
        // A currency whose differences cancel gets no gain-and-loss line, because its leaf lines
        // already balance among themselves.
        if (it->isZero())
            continue;
        const QString name = db.query(QStringLiteral("SELECT ShortName FROM AAAAAGV WHERE ForeignId = ?"), {it.key()})
                                 .rows.value(0)
                                 .value(0)
                                 .toString();
        // The summed difference is the balance closingLine brings to zero, so a net 10.00 is
        // credited to the gain-and-loss subject, opposite the leaf debits. The auxiliary fields
        // come from the call's parameters.
        LeafBalance entry{gainLoss,
                          call.text(QStringLiteral("@Projectid")).trimmed(),
                          call.text(QStringLiteral("@PersonID")).trimmed(),
                          call.text(QStringLiteral("@ClientID")).trimmed(),
                          call.text(QStringLiteral("@ItemsID")).trimmed(),
                          *it,
                          Decimal(0, 8),
                          zero};
        VoucherLine line = closingLine(entry, QStringLiteral("汇兑损益（%1）").arg(name));
        line.settle = call.text(QStringLiteral("@SettleID")).trimmed();
        line.jBillNo = call.text(QStringLiteral("@JBillNo")).trimmed();
        voucher.lines << line;
    }
    // Each revaluation adds a line, so the voucher is empty only when no leaf differs.
    if (voucher.lines.isEmpty())
        return call.refuse(resultcode::kNoSuchRow, QStringLiteral("本期外币科目没有汇兑差额，不需要进行汇兑损益。"));
    // The voucher is written before the period is marked. The mark is the voucher's id on every
    // AAAAAGW row of the period, which exchangeVoucher reads back to refuse a second run.
    writeServerVoucher(db, session.operatorId(), voucher, period);
    recordVoucherAction(db, voucher.id, QStringLiteral("exchange gain and loss"), session.operatorId());
    db.execute(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = ? WHERE Year = ? AND Period = ?"),
               {QString::number(voucher.id), QString::number(year), period});
    logPeriodEnd(session, db, QStringLiteral("汇兑损益"), QStringLiteral("汇兑损益"),
                 QStringLiteral("第%1期汇兑损益，凭证%2").arg(period).arg(voucher.id));
    return int(voucher.id);
}

// The period's exchange voucher deleted while it is unposted, and the mark cleared.
int reverseExchange(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    call.set(QStringLiteral("@ErrorMessage"), QString());
    // @Period arrives as an integer and @Year as text, as registered; neither is compared with the
    // current period.
    const int period = int(call.integer(QStringLiteral("@Period")));
    const int year = call.text(QStringLiteral("@Year")).trimmed().toInt();
    const qint64 id = exchangeVoucher(db, year, period);
    if (id == 0)
        return call.refuse(resultcode::kNotFound, QStringLiteral("本月没有汇兑损益，不能进行反汇兑损益。"));
    const wire::DataPacket head = db.query(QStringLiteral("SELECT ACCOUNTE FROM AAAAAHR WHERE BillID = ?"), {id});
    // Refuses only when the head row exists with a nonempty ACCOUNTE; a missing head row does not
    // stop the deletion.
    if (!head.rows.isEmpty() && !head.rows[0][0].toString().isEmpty())
        return call.refuse(resultcode::kPostedUnaudit, QStringLiteral("汇兑损益凭证已经记账，请先取消记账。"));
    // The action is recorded while the voucher still exists. The voucher is then deleted and the
    // period's mark reset to '0', so a new run is allowed.
    recordVoucherAction(db, id, QStringLiteral("exchange gain and loss reversed"), session.operatorId());
    deleteServerVoucher(db, id);
    db.execute(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = '0' WHERE Year = ? AND Period = ?"), {QString::number(year), period});
    logPeriodEnd(session, db, QStringLiteral("汇兑损益"), QStringLiteral("反汇兑损益"),
                 QStringLiteral("第%1期反汇兑损益，删除凭证%2").arg(period).arg(id));
    return resultcode::kDone;
}

} // namespace

// Due only when the period has no recorded run and at least one leaf would be revalued, by the
// same computation the run itself uses.
bool exchangeRunDue(const Database &db, int period)
{
    const int year = accountingYear(db);
    return exchangeVoucher(db, year, period) == 0 && !revaluations(db, year, period).isEmpty();
}

void registerExchangeGainLoss(ProcedureRegistry &registry)
{
    using wire::FieldType;
    const auto text = [](const QString &name) { return input(name, FieldType::Text, QString()); };
    QList<ProcedureParam> run{text(QStringLiteral("@Period")), text(QStringLiteral("@Year")), text(QStringLiteral("@ClientID")),
                              text(QStringLiteral("@PersonID")), text(QStringLiteral("@Projectid")),
                              text(QStringLiteral("@ItemsID")), text(QStringLiteral("@SettleID")),
                              text(QStringLiteral("@JBillNo")), text(QStringLiteral("@JDate"))};
    // Sixteen custom-item inputs follow: items 11 to 14 are integers and the rest are text.
    for (int n = 1; n <= 16; ++n)
        run << ((n >= 11 && n <= 14) ? input(QStringLiteral("@CustomItem%1").arg(n), FieldType::Integer, 0)
                                     : text(QStringLiteral("@CustomItem%1").arg(n)));
    run << output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString());
    // Both procedures write and need kExchangeRight after login; the reversal takes @Period as an
    // integer, unlike the run.
    registry.add({QStringLiteral("AAAABEC"), run, exchangeGainLoss, /*beforeLogin=*/false, /*writes=*/true, kExchangeRight});
    registry.add({QStringLiteral("AAAABHM"),
                  {input(QStringLiteral("@Period"), FieldType::Integer, 0), text(QStringLiteral("@Year")),
                   output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
                  reverseExchange, /*beforeLogin=*/false, /*writes=*/true, kExchangeRight});
}

} // namespace server
