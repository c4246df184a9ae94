#pragma once
// The posted vouchers' cash flow kept as rows (CashFlowAssigned): each posted voucher's
// assignment (CashFlowPreparation.h) stored when it is posted, unposted or split, in the
// same transaction, so that statements sum rows rather than work out a year of vouchers.
// A change the server does not follow voucher by voucher marks the rows stale (the schema's
// triggers): readers then work the figures out from the vouchers, and the next voucher
// stored builds every row anew.

#include "Decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace server {

class Database;

// Whether the stored rows stand for the books as they are.
bool cashFlowRowsCurrent(const Database &db);

// The voucher's rows replaced by its assignment as it stands now (none unless it is a
// posted voucher that moves cash); stale rows are built anew whole. In the caller's write
// transaction.
void storeCashFlowRows(const Database &db, qint64 billId);

// Every posted voucher's rows built anew.
void rebuildCashFlowRows(const Database &db);
// The same when they are stale: after a change of what every assignment reads (the items).
void rebuildStaleCashFlowRows(const Database &db);

struct CashFlowSums {
    QHash<qint64, std::pair<Decimal, Decimal>> byItem;   // item id: inflow, outflow
    qsizetype unassigned = 0;                             // vouchers moving cash no rule covers
};

// The posted vouchers' cash flow dated from the first to the last day ("YYYY-MM-DD"; both
// empty: every date), from the stored rows, or from the vouchers while the rows are stale.
CashFlowSums postedCashFlow(const Database &db, const QString &firstDay, const QString &lastDay);

// The same for many spans of one transaction (a window that asks for every month and the
// year): the rows read once, summed by day and item.
class PostedCashFlowByDay {
public:
    explicit PostedCashFlowByDay(const Database &db);
    CashFlowSums between(const QString &firstDay, const QString &lastDay) const;

private:
    struct Day {
        QString date;
        qint64 item = 0;
        qint64 vouchers = 0;
        Decimal input, output;
    };
    const Database &m_db;
    bool m_current = false;
    QList<Day> m_days;
};

} // namespace server
