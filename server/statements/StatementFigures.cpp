/*
 * Works out, from the posted books, the per-subject and per-cash-flow-item figures that statements
 * read. readSubjects indexes the live subjects by SelfID and adds each leaf's pre-book entries and
 * carry-forward lines to every listed subject above it. It then asks the balance engine for
 * cumulative figures up to each month and takes the differences as the month's movements.
 * readCashFlow reads each item's hand-entered monthly amounts, turns voucher sums keyed by item id
 * into sums keyed by code, and rolls both up to parent items by code prefix. currentMonth is only
 * meaningful after readSubjects.
 */
#include "StatementFigures.h"

#include "CashFlowRows.h"

#include "BookRows.h"
#include "ChartFigures.h"
#include "Database.h"
#include "PeriodBooks.h"
#include "SetParameters.h"
#include "VoucherRules.h"

#include <QHash>
#include <algorithm>

namespace server {

namespace {

// A parent's id is a prefix of its children's, one level per 5 characters.
constexpr int kIdLength = 5;   // characters of a subject id per level
using Money = Decimal;
Money zero() { return Money(0, Decimal::kMoneyScale); }

// A leaf's figures counted for it and every subject above it that the list holds.
template <typename Add>
void addToSubjectsAbove(const QHash<QString, int> &index, const QString &leaf, Add add)
{
    // Visits the prefixes of length 5, 10, … up to the leaf's own length, so the leaf itself
    // counts when listed. For example, "0000100002" visits "00001" and then "0000100002".
    for (qsizetype n = kIdLength; n <= leaf.size(); n += kIdLength)
        if (const auto it = index.constFind(leaf.left(n)); it != index.cend())
            add(*it);
}

bool underAny(const QString &id, const QStringList &roots)
{
    for (const QString &root : roots)
        if (id.startsWith(root))
            return true;
    return false;
}

} // namespace

void BookStatementFigures::readSubjects(const Database &db)
{
    BookStatementFigures &out = *this;
    out.m_subjects.clear();
    // Used below as the index into the month arrays, so the year total stops at this period.
    out.m_currentMonth = SetParameters(db).currentPeriod();
    const wire::DataPacket chart = db.query(
        QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, (SELECT count(*) FROM AAAAAGE c "
                       "WHERE c.ParentID = s.SelfID AND c.Deleted = 0) FROM AAAAAGE s "
                       "WHERE s.Deleted = 0 AND s.NodeIndex > 0 AND s.SelfID <> '00000' ORDER BY s.SelfID"));
    QHash<QString, int> index;
    for (const QVariantList &r : chart.rows) {
        StatementSubject s;
        s.selfId = r[0].toString();
        s.codeName = r[1].toString();
        s.longName = r[2].toString();
        // Anything other than a trimmed, case-insensitive "l" is treated as a debit subject.
        s.direction = r[3].toString().trimmed().toLower() == QLatin1String("l") ? QStringLiteral("l") : QStringLiteral("d");
        s.nodeSum = r[4].toInt();
        // Maps a SelfID to its position in m_subjects, so a leaf can reach its ancestors' entries.
        index.insert(s.selfId, int(out.m_subjects.size()));
        out.m_subjects << s;
    }

    // What was entered beside the opening balance: the year's movements before the books began.
    struct Entered {
        Money debit = zero(), lend = zero(), debitLend = zero();
    };
    QList<Entered> entered(out.m_subjects.size());
    // Only childless subjects are read, and addToSubjectsAbove carries their amounts up. A
    // parent's own columns would otherwise be counted twice.
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT SelfID, DEBIT00, LEND00, DEBITLEND FROM AAAAAGE s WHERE NOT EXISTS "
                                 "(SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
                                 "AND (DEBIT00 <> 0 OR LEND00 <> 0 OR DEBITLEND <> 0)"))
             .rows)
        addToSubjectsAbove(index, r[0].toString(), [&](int i) {
            entered[i].debit = entered[i].debit + moneyUnits(r[1]);
            entered[i].lend = entered[i].lend + moneyUnits(r[2]);
            entered[i].debitLend = entered[i].debitLend + moneyUnits(r[3]);
        });

    // The carry-forward vouchers' lines on income and expense subjects, by month. The heads
    // lead (CROSS JOIN keeps SQLite from walking every line by subject for the grouping): a
    // year has a dozen carry-forward vouchers among hundreds of thousands of lines.
    QList<std::array<Money, 24>> carried(out.m_subjects.size());
    for (auto &months : carried)
        months.fill(zero());
    const QStringList profitAndLoss = profitAndLossRoots(db);
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT l.AccountID, l.Period, sum(l.DEBITTOTAL), sum(l.LENDTOTAL) FROM AAAAAHR h "
                                 "CROSS JOIN AAAAAHO l WHERE l.BillID = h.BillID AND h.Draft = 2 AND h.ACCOUNTE <> '' "
                                 "AND h.CarryForward = 1 GROUP BY l.AccountID, l.Period"))
             .rows) {
        const QString leaf = r[0].toString();
        const int month = r[1].toInt();
        // Lines dated outside months 1..12, and lines not under an income or expense root, are
        // left out.
        if (month < 1 || month > 12 || !underAny(leaf, profitAndLoss))
            continue;
        addToSubjectsAbove(index, leaf, [&](int i) {
            carried[i][month - 1] = carried[i][month - 1] + moneyUnits(r[2]);
            carried[i][month + 11] = carried[i][month + 11] + moneyUnits(r[3]);
        });
    }

    const std::shared_ptr<ChartFigures> books = ChartFigures::of(db);
    for (int i = 0; i < out.m_subjects.size(); ++i) {
        StatementSubject &s = out.m_subjects[i];
        const bool debitSide = s.direction == QLatin1String("d");
        // A debit-sense balance on the subject's own side.
        const auto place = [&](const Money &balance, double &debitColumn, double &lendColumn) {
            debitColumn = debitSide ? balance.toDouble() : 0;
            lendColumn = debitSide ? 0 : (-balance).toDouble();
        };
        // Month 0 gives the state before any month. Each later month's movement is the difference
        // between consecutive cumulative results.
        SubjectFigures before = books->upTo(db, s.selfId, 0, false);
        place(before.opening, s.debitTtl00, s.lendTtl00);
        s.debit00 = entered[i].debit.toDouble();
        s.lend00 = entered[i].lend.toDouble();
        s.debitLend = entered[i].debitLend.toDouble();
        // The pre-book year amount seeds the year total on the subject's own side only.
        Money yearDebit = debitSide ? entered[i].debitLend : zero();
        Money yearLend = debitSide ? zero() : entered[i].debitLend;
        for (int m = 1; m <= 12; ++m) {
            const SubjectFigures upTo = books->upTo(db, s.selfId, m, false);
            place(upTo.opening + upTo.debit - upTo.credit, s.debitTtlMonth[m - 1], s.lendTtlMonth[m - 1]);
            // Example: cumulative debit 900 through month 3, 600 through month 2, and 100 carried
            // forward in month 3 give a month-3 debit of 200.
            const Money debit = upTo.debit - before.debit - carried[i][m - 1];
            const Money lend = upTo.credit - before.credit - carried[i][m + 11];
            s.debitMonth[m - 1] = debit.toDouble();
            s.lendMonth[m - 1] = lend.toDouble();
            // Months after the current period still get their own figures but stay out of the year
            // total.
            if (m <= out.m_currentMonth) {
                yearDebit = yearDebit + debit;
                yearLend = yearLend + lend;
            }
            // Advancing the base makes the next month subtract this month's cumulative figures.
            before = upTo;
        }
        s.debitTtl = s.debitTtlMonth[out.m_currentMonth - 1];
        s.lendTtl = s.lendTtlMonth[out.m_currentMonth - 1];
        s.debit = yearDebit.toDouble();
        s.lend = yearLend.toDouble();
    }
}

void BookStatementFigures::readCashFlow(const Database &db, const QString &firstDay, const QString &lastDay, bool withVouchers)
{
    // Without vouchers an empty map is passed, so every item's in and out totals stay 0.
    readCashFlow(db, withVouchers ? postedCashFlow(db, firstDay, lastDay).byItem : QHash<qint64, std::pair<Money, Money>>{});
}

void BookStatementFigures::readCashFlow(const Database &db, const QHash<qint64, std::pair<Decimal, Decimal>> &byItem)
{
    m_items.clear();
    QString monthColumns;
    // Builds ", D_Ttl01, L_Ttl01, …, L_Ttl12"; month m (0-based) lands in result columns 3+2m and
    // 4+2m.
    for (int m = 1; m <= 12; ++m)
        monthColumns += QStringLiteral(", D_Ttl%1, L_Ttl%1").arg(m, 2, 10, QLatin1Char('0'));
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT CodeName, ShortName, NodeSum%1 FROM AAAAAGJ ORDER BY CodeName").arg(monthColumns)).rows) {
        StatementCashFlowItem item;
        item.codeName = r[0].toString();
        item.shortName = r[1].toString();
        item.nodeSum = r[2].toInt();
        for (int m = 0; m < 12; ++m) {
            item.inMonth[size_t(m)] = moneyUnits(r[3 + 2 * m]).toDouble();
            item.outMonth[size_t(m)] = moneyUnits(r[4 + 2 * m]).toDouble();
        }
        m_items << item;
    }
    // Each voucher's movement as its split or its counter-subjects assign it; a parent item
    // adds up the items under it, opening amounts included.
    QHash<qint64, QString> codeOfId;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT id, CodeName FROM AAAAAGJ")).rows)
        codeOfId.insert(r[0].toLongLong(), r[1].toString());
    QHash<QString, std::pair<Money, Money>> byCode;
    for (auto it = byItem.cbegin(); it != byItem.cend(); ++it) {
        const QString code = codeOfId.value(it.key());
        // The pair starts at money scale rather than at a default-constructed value.
        if (!byCode.contains(code))
            byCode.insert(code, {zero(), zero()});
        auto &sums = byCode[code];
        sums.first = sums.first + it->first;
        sums.second = sums.second + it->second;
    }
    // A copy of the entered months taken before parents are overwritten. Each parent therefore
    // sums its leaves' own amounts, not another parent's rolled-up ones.
    const QList<StatementCashFlowItem> own = m_items;
    for (StatementCashFlowItem &item : m_items) {
        Money in = zero(), out = zero();
        // Totals take every code starting with the item's code, so a parent collects its
        // descendants' voucher sums as well as its own.
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
            if (it.key().startsWith(item.codeName)) {
                in = in + it->first;
                out = out + it->second;
            }
        item.inTotal = in.toDouble();
        item.outTotal = out.toDouble();
        // Leaf items keep their hand-entered months; only parents are rebuilt from leaves.
        if (item.nodeSum == 0)
            continue;
        item.inMonth = {};
        item.outMonth = {};
        for (const StatementCashFlowItem &under : own)
            if (under.nodeSum == 0 && under.codeName.startsWith(item.codeName))
                for (size_t m = 0; m < 12; ++m) {
                    item.inMonth[m] += under.inMonth[m];
                    item.outMonth[m] += under.outMonth[m];
                }
    }
}

} // namespace server
