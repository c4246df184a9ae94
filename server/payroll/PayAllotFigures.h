#pragma once
// The figures of a month's wage cost allocation, from the data as it stands: each employee's
// wage cost and the set-up row it goes to, the debit lines by subject, and the credit side.
// The allocation writes its voucher from them, and the allocation window shows them, so the
// window's lines are the voucher's.

#include "PayrollMonths.h"
#include "StagedVoucher.h"

#include <QHash>
#include <QMap>

#include <optional>
#include <tuple>

namespace server {

// A refusal of the payroll: its code (payrollcode) and the text shown.
struct PayrollRefusal {
    int code;
    QString message;
};

// A debit line's subject and auxiliary items (unit, employee, department, project).
struct DebitKey {
    QString subject, client, person, dept, items;
    bool operator<(const DebitKey &o) const
    {
        return std::tie(subject, client, person, dept, items) < std::tie(o.subject, o.client, o.person, o.dept, o.items);
    }
    bool operator==(const DebitKey &) const = default;
};

// A debit line's amount and quantity.
struct DebitLine {
    Decimal amount = Decimal(0, kWageScale);
    Decimal quantity = Decimal(0, kQuantityScale);
};
using Debits = QMap<DebitKey, DebitLine>;

struct AllotFigures {
    MonthSheet month;
    QString payable;                        // the wages-payable subject; empty when none
    Decimal actual = Decimal(0, kWageScale); // the month's net pay: what the saved total must equal
    // By row of the sheet: the employee's net pay and his wage cost (all he earns less the
    // deductions that stay in wages payable).
    QList<Decimal> net, cost;
    // By row of the sheet: his set-up row, when it names a live leaf subject.
    QList<std::optional<DebitKey>> placed;
    // Wages payable takes the net pay, each other deduction subject its items.
    QMap<QString, Decimal> credits;
};

AllotFigures allotFigures(const Database &db, const WageMonth &month);

// By employee: each employee's cost to his set-up row's subject and auxiliary items; an
// employee without a subject is left out, so the sides then differ.
Debits debitsByEmployee(const AllotFigures &figures);

// What the month's own data refuses, whatever the lines: a sheet never saved, or a saved
// total the data no longer gives (a base wage or an item changed since the save).
std::optional<PayrollRefusal> monthDataRefusal(const Database &db, const WageMonth &month, const Decimal &actual);

// Whether the subject is a live leaf of the chart.
bool liveLeaf(const Database &db, const QString &subject);

} // namespace server
