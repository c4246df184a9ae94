/*
 * Keeps CashFlowAssigned, a stored copy of assignCashFlow's results for posted vouchers, and sums
 * cash-flow items from it. CashFlowAssignedState.Stale says whether that copy can be used. While
 * it is stale, storing one voucher triggers a full rebuild and the sums are worked out afresh
 * through assignCashFlow. Only a full rebuild clears Stale. PostedCashFlowByDay reads the grouped
 * rows once and filters them by span in memory.
 */
#include "CashFlowRows.h"

#include "CashFlowPreparation.h"
#include "Database.h"

namespace server {

namespace {

// An unassigned voucher gets one row with this item and zero amounts, so count(*) for item 0 is
// the number of unassigned vouchers.
constexpr qint64 kUnassigned = 0;   // the ItemID of a voucher no rule covers

Decimal zero()
{
    return Decimal(0, Decimal::kMoneyScale);
}

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rescaled(Decimal::kMoneyScale));
}

// The rows of assigned vouchers; the voucher's date is copied from its head as stored, so
// that a span picks the same vouchers from the rows as from the heads.
void insertRows(const Database &db, const QHash<qint64, VoucherCashFlowAssignment> &assigned)
{
    const QString insert = QStringLiteral("INSERT INTO CashFlowAssigned (BillID, ItemID, \"DATE\", input, output) "
                                          "SELECT ?, ?, \"DATE\", ?, ? FROM AAAAAHR WHERE BillID = ?");
    for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
        if (!it->rows) {
            db.execute(insert, {it.key(), kUnassigned, bound(zero()), bound(zero()), it.key()});
            continue;
        }
        // A voucher whose cash nets to zero has an empty row list and so gets no rows at all.
        for (const CashFlowRow &row : *it->rows)
            db.execute(insert, {it.key(), row.item, bound(row.input), bound(row.output), it.key()});
    }
}

void add(CashFlowSums &out, qint64 item, const Decimal &input, const Decimal &output)
{
    auto sums = out.byItem.find(item);
    if (sums == out.byItem.end())
        sums = out.byItem.insert(item, {zero(), zero()});
    sums->first = sums->first + input;
    sums->second = sums->second + output;
}

void setCurrent(const Database &db)
{
    db.execute(QStringLiteral("UPDATE CashFlowAssignedState SET Stale = 0"));
}

} // namespace

bool cashFlowRowsCurrent(const Database &db)
{
    return db.query(QStringLiteral("SELECT Stale FROM CashFlowAssignedState")).rows.value(0).value(0).toInt() == 0;
}

void storeCashFlowRows(const Database &db, qint64 billId)
{
    // Refreshing one voucher would leave the others stale, so the whole table is rebuilt instead,
    // which also marks it current.
    if (!cashFlowRowsCurrent(db))
        return rebuildCashFlowRows(db);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM CashFlowAssigned WHERE BillID = ?"), {billId});
    // The span asks for posted vouchers only, so for an unposted voucher the old rows are deleted
    // and none are inserted.
    insertRows(db, assignCashFlow(db, {QString(), QString(), true, billId}));
}

void rebuildCashFlowRows(const Database &db)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM CashFlowAssigned"));
    insertRows(db, assignCashFlow(db, {QString(), QString(), true, 0}));
    // Stale is cleared only after every row has been inserted.
    setCurrent(db);
}

void rebuildStaleCashFlowRows(const Database &db)
{
    if (!cashFlowRowsCurrent(db))
        rebuildCashFlowRows(db);
}

CashFlowSums postedCashFlow(const Database &db, const QString &firstDay, const QString &lastDay)
{
    CashFlowSums out;
    if (!cashFlowRowsCurrent(db)) {
        // On this path an unassigned voucher is counted once, because its rows optional is empty.
        for (const VoucherCashFlowAssignment &a : assignCashFlow(db, {firstDay, lastDay, true, 0})) {
            if (!a.rows)
                ++out.unassigned;
            for (const CashFlowRow &row : a.rows.value_or(QList<CashFlowRow>{}))
                add(out, row.item, row.input, row.output);
        }
        return out;
    }
    QString where;
    QVariantList binds;
    if (!firstDay.isEmpty() || !lastDay.isEmpty()) {
        where = QStringLiteral(" WHERE \"DATE\" >= ? AND \"DATE\" <= ?");
        binds << firstDay << lastDay;
    }
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT ItemID, count(*), sum(input), sum(output) FROM CashFlowAssigned%1 GROUP BY ItemID")
                      .arg(where),
                  binds)
             .rows) {
        // Item 0's count adds the unassigned vouchers; their zero amounts never enter byItem.
        if (r[0].toLongLong() == kUnassigned)
            out.unassigned += r[1].toLongLong();
        else
            add(out, r[0].toLongLong(), exactValue(r[2], Decimal::kMoneyScale), exactValue(r[3], Decimal::kMoneyScale));
    }
    return out;
}

PostedCashFlowByDay::PostedCashFlowByDay(const Database &db) : m_db(db), m_current(cashFlowRowsCurrent(db))
{
    if (!m_current)
        return;
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT \"DATE\", ItemID, count(*), sum(input), sum(output) FROM CashFlowAssigned "
                                 "GROUP BY \"DATE\", ItemID"))
             .rows) {
        // Dates compare as the column's collation has them: trailing blanks do not count.
        QString date = r[0].toString();
        // Trailing blanks are chopped so that the in-memory string comparisons below agree with
        // the column's collation.
        while (date.endsWith(QLatin1Char(' ')))
            date.chop(1);
        m_days << Day{date, r[1].toLongLong(), r[2].toLongLong(), exactValue(r[3], Decimal::kMoneyScale),
                      exactValue(r[4], Decimal::kMoneyScale)};
    }
}

CashFlowSums PostedCashFlowByDay::between(const QString &firstDay, const QString &lastDay) const
{
    if (!m_current)
        return postedCashFlow(m_db, firstDay, lastDay);
    const bool wholeYear = firstDay.isEmpty() && lastDay.isEmpty();
    CashFlowSums out;
    for (const Day &day : m_days) {
        // "YYYY-MM-DD" strings compare in date order, so plain string comparison selects the
        // span's days.
        if (!wholeYear && (day.date < firstDay || day.date > lastDay))
            continue;
        if (day.item == kUnassigned)
            out.unassigned += day.vouchers;
        else
            add(out, day.item, day.input, day.output);
    }
    return out;
}

} // namespace server
