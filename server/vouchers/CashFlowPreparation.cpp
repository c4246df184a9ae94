#include "CashFlowPreparation.h"

#include "Database.h"
#include "SetParameters.h"

#include <QDateTime>

#include <algorithm>
#include <map>

namespace server {

namespace {

// Where the money a counter-subject brings in or takes out goes, by the subject's first-level
// code of the small-enterprise chart; an empty item: no rule for that direction.
struct CounterRule {
    const char *subject;
    const char *inflowItem;
    const char *outflowItem;
};

const CounterRule kCounterRules[] = {
    {"1101", "0201", "0204"}, {"1121", "0101", ""},     {"1122", "0101", ""},     {"1123", "", "0103"},
    {"1131", "0202", ""},     {"1132", "0202", ""},     {"1221", "0102", "0106"}, {"1401", "", "0103"},
    {"1402", "", "0103"},     {"1403", "", "0103"},     {"1405", "", "0103"},     {"1411", "", "0103"},
    {"1501", "0201", "0204"}, {"1511", "0201", "0204"}, {"1601", "0203", "0205"}, {"1604", "", "0205"},
    {"1605", "", "0205"},     {"1606", "0203", ""},     {"1701", "0203", "0205"}, {"1801", "", "0106"},
    {"2001", "0301", "0303"}, {"2201", "", "0103"},     {"2202", "", "0103"},     {"2203", "0101", ""},
    {"2211", "", "0104"},     {"2221", "0102", "0105"}, {"2231", "", "0304"},     {"2232", "", "0305"},
    {"2241", "0102", "0106"}, {"2501", "0301", "0303"}, {"3001", "0302", ""},     {"3002", "0302", ""},
    {"4001", "", "0103"},     {"4101", "", "0106"},     {"5001", "0101", ""},     {"5051", "0101", ""},
    {"5111", "0202", ""},     {"5301", "0102", ""},     {"5401", "", "0103"},     {"5402", "", "0103"},
    {"5403", "", "0105"},     {"5601", "", "0106"},     {"5602", "", "0106"},     {"5603", "0102", "0106"},
    {"5711", "", "0106"},     {"5801", "", "0105"},
};
// 财务费用 is the bank's charges and interest on deposits for most small companies: operating
// activities, as the small-enterprise standard's statement has them; interest on a loan is
// split by hand to 偿还借款利息支付的现金.
// Taxes on a sale or a purchase go with what was sold or bought: 应交税费 joins the item of the
// voucher's other counter-subjects of the same direction when they all share one.
const QString kTaxSubject = QStringLiteral("2221");

struct Item {
    qint64 id = 0;
    bool leaf = false;
    bool inflow = true;
};

struct Line {
    QString subject;   // first-level code
    bool cash = false;
    Decimal net;       // debit less credit
    bool red = false;  // a negative amount on either side
};

Decimal money(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().rescaled(Decimal::kMoneyScale)
                                                              : Decimal(0, Decimal::kMoneyScale);
}

// A stored date as "YYYY-MM-DD", whichever type the engine answers it in.
QString dayText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QDate>() || value.metaType() == QMetaType::fromType<QDateTime>()
               ? value.toDate().toString(Qt::ISODate)
               : value.toString().left(10);
}

Decimal zero()
{
    return Decimal(0, Decimal::kMoneyScale);
}

QString spanCondition(const CashFlowSpan &span, QVariantList &binds)
{
    QString where = QStringLiteral("h.Draft = 2");
    if (span.postedOnly)
        where += QStringLiteral(" AND h.ACCOUNTE <> ''");
    if (!span.firstDay.isEmpty() || !span.lastDay.isEmpty()) {
        where += QStringLiteral(" AND h.\"DATE\" >= ? AND h.\"DATE\" <= ?");
        binds << span.firstDay << span.lastDay;
    }
    if (span.billId != 0) {
        where += QStringLiteral(" AND h.BillID = ?");
        binds << span.billId;
    }
    return where;
}

// The rows the rules give for a voucher's lines; none when a counter-subject has no rule for
// its direction or the rule's item is missing, a parent, or of the other direction.
// The items carry the cash that moved: a counter-subject against the cash's direction (tax or
// insurance withheld from wages, a fee the bank kept back) moved none, so it lessens the
// items of the cash's direction, the largest first, instead of showing as a flow of its own.
std::optional<QList<CashFlowRow>> byCounterSubjects(const QList<Line> &lines, const QHash<QString, Item> &items)
{
    std::map<QString, Decimal> inflowBySubject;   // what each counter-subject brought in (< 0: took out)
    Decimal cash = zero();                        // the voucher's net cash movement, > 0 in
    for (const Line &l : lines) {
        if (l.cash) {
            cash = cash + l.net;
            continue;
        }
        Decimal &brought = inflowBySubject.try_emplace(l.subject, zero()).first->second;
        brought = brought - l.net;
    }
    const bool cashIn = cash > zero();
    const auto itemFor = [&](const QString &subject) -> std::optional<qint64> {
        for (const CounterRule &rule : kCounterRules) {
            if (subject != QLatin1String(rule.subject))
                continue;
            const auto found = items.constFind(QString::fromLatin1(cashIn ? rule.inflowItem : rule.outflowItem));
            if (found == items.cend() || !found->leaf || found->inflow != cashIn)
                return std::nullopt;
            return found->id;
        }
        return std::nullopt;
    };
    std::map<qint64, Decimal> byItem;   // the cash's direction, as a magnitude
    std::optional<Decimal> tax;
    Decimal withheld = zero();          // moved against the cash's direction
    for (const auto &[subject, amount] : inflowBySubject) {
        if (amount.isZero())
            continue;
        const Decimal size = amount > zero() ? amount : zero() - amount;
        if ((amount > zero()) != cashIn) {
            withheld = withheld + size;
            continue;
        }
        if (subject == kTaxSubject) {
            tax = size;
            continue;
        }
        const auto item = itemFor(subject);
        if (!item)
            return std::nullopt;
        Decimal &sum = byItem.try_emplace(*item, zero()).first->second;
        sum = sum + size;
    }
    if (tax) {
        std::optional<qint64> shared = byItem.size() == 1 ? std::optional<qint64>(byItem.begin()->first) : std::nullopt;
        if (!shared)
            shared = itemFor(kTaxSubject);
        if (!shared)
            return std::nullopt;
        Decimal &sum = byItem.try_emplace(*shared, zero()).first->second;
        sum = sum + *tax;
    }
    while (withheld > zero() && !byItem.empty()) {
        auto largest = std::max_element(byItem.begin(), byItem.end(),
                                        [](const auto &a, const auto &b) { return a.second < b.second; });
        const Decimal taken = largest->second < withheld ? largest->second : withheld;
        largest->second = largest->second - taken;
        withheld = withheld - taken;
        if (largest->second.isZero())
            byItem.erase(largest);
    }
    QList<CashFlowRow> rows;
    for (const auto &[item, amount] : byItem)
        rows << (cashIn ? CashFlowRow{item, amount, zero()} : CashFlowRow{item, zero(), amount});
    return rows;
}

// A voucher whose cash lines are all red (a red reversal, a payment taken back) is assigned as
// the voucher it reverses would be, with every amount negated: a red payment lessens its
// outflow item, a red receipt its inflow item, so the items still add up to the cash that moved.
std::optional<QList<CashFlowRow>> byRule(const QList<Line> &lines, const QHash<QString, Item> &items)
{
    bool red = false;
    for (const Line &l : lines) {
        if (!l.cash)
            continue;
        if (!l.red && !l.net.isZero())
            return byCounterSubjects(lines, items);
        red = red || l.red;
    }
    if (!red)
        return byCounterSubjects(lines, items);
    QList<Line> reversed = lines;
    for (Line &l : reversed)
        l.net = zero() - l.net;
    std::optional<QList<CashFlowRow>> rows = byCounterSubjects(reversed, items);
    if (rows)
        for (CashFlowRow &row : *rows)
            row = CashFlowRow{row.item, zero() - row.input, zero() - row.output};
    return rows;
}

} // namespace

QHash<qint64, VoucherCashFlowAssignment> assignCashFlow(const Database &db, const CashFlowSpan &span)
{
    QVariantList binds;
    const QString where = spanCondition(span, binds);
    // The lines of the span's cash vouchers (those with a line on a cash subject, found through
    // the lines' subject index, so that the other vouchers are never read) in one pass, each
    // voucher's in their order.
    QHash<qint64, QList<Line>> lines;
    QHash<qint64, VoucherCashFlowAssignment> out;
    const int firstLevel = SetParameters(db).subjectSegmentLength(1);
    // One voucher (a posting keeping its rows) reads its own lines, not every cash line's.
    const QString cashVouchers = span.billId != 0 ? QString()
                                                  : QStringLiteral("AND h.BillID IN (SELECT c.BillID FROM AAAAAHO c WHERE c.AccountID IN "
                                                                   "(SELECT SelfID FROM AAAAAGE WHERE CheckMoneySpare = 1)) ");
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT l.BillID, a.CodeName, a.CheckMoneySpare, l.DEBITTOTAL, l.LENDTOTAL, h.\"DATE\" FROM AAAAAHR h "
                                 "JOIN AAAAAHO l ON l.BillID = h.BillID JOIN AAAAAGE a ON a.SelfID = l.AccountID WHERE %1 %2"
                                 "ORDER BY l.BillID, l.BillSerial")
                      .arg(where, cashVouchers),
                  binds)
             .rows) {
        const qint64 voucher = r[0].toLongLong();
        const bool cash = r[2].toInt() == 1;
        const Decimal debit = money(r[3]), credit = money(r[4]);
        lines[voucher].append({r[1].toString().left(firstLevel), cash, debit - credit, debit < zero() || credit < zero()});
        if (cash && !out.contains(voucher))
            out.insert(voucher, {false, std::nullopt, dayText(r[5])});
    }
    if (out.isEmpty())
        return out;

    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT s.BillID, s.msdType, s.input, s.output FROM CashFlowSplit s "
                                 "JOIN AAAAAHR h ON h.BillID = s.BillID WHERE %1").arg(where),
                  binds)
             .rows) {
        const auto found = out.find(r[0].toLongLong());
        if (found == out.end())
            continue; // the split of a voucher that moves no cash any more
        VoucherCashFlowAssignment &a = *found;
        a.bySplit = true;
        if (!a.rows)
            a.rows = QList<CashFlowRow>{};
        a.rows->append(CashFlowRow{r[1].toLongLong(), money(r[2]), money(r[3])});
    }

    QHash<QString, Item> items;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT id, CodeName, NodeSum, Direction FROM AAAAAGJ")).rows)
        items.insert(r[1].toString().trimmed(), {r[0].toLongLong(), r[2].toInt() == 0, r[3].toString().trimmed() != QLatin1String("-")});

    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it->bySplit)
            continue;
        const QList<Line> &voucherLines = lines.value(it.key());
        Decimal net = zero();
        for (const Line &l : voucherLines)
            if (l.cash)
                net = net + l.net;
        it->rows = net.isZero() ? std::optional<QList<CashFlowRow>>(QList<CashFlowRow>{}) : byRule(voucherLines, items);
    }
    return out;
}

} // namespace server
