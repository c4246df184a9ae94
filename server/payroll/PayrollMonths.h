#pragma once
// What the salary sheet, the allocation and the payment share: a wage month (an accounting
// period named by its first day), its state markers in AAAAAIP, and the month's sheet as the
// server reads it.

#include "Decimal.h"
#include "SalarySheet.h"

#include <QList>
#include <QString>
#include <optional>

namespace server {

class Database;

namespace payrollrights {
inline constexpr int kEntry = 172;        // 工资数据录入
inline constexpr int kAllocation = 173;   // 工资费用分配
inline constexpr int kAllotSetup = 174;   // 工资费用分配设置
inline constexpr int kPayment = 175;      // 支付工资
} // namespace payrollrights

// The marker rows (employee and item id alike) of a month in AAAAAIP.
namespace payrollmarker {
inline constexpr qint64 kSaved = -100;
inline constexpr qint64 kPaid = -300;
inline constexpr qint64 kAllocated = -400;
} // namespace payrollmarker

// Refusals of the payroll's own operations.
namespace payrollcode {
inline constexpr int kDone = 0;
inline constexpr int kNoRows = -100;
inline constexpr int kBadMonth = -11;       // no period begins on that day
inline constexpr int kClosed = -169;        // the period is closed
inline constexpr int kBadValue = -2;        // a value or an employee the sheet cannot hold
inline constexpr int kAllocated = -310;     // the month's wages are allocated
inline constexpr int kNotSaved = -311;      // the month's sheet was never saved
inline constexpr int kTotalsDiffer = -312;  // the saved total no longer matches the data
inline constexpr int kUnbalanced = -313;    // the allocation's sides differ
inline constexpr int kOverpaid = -314;      // more than is owed
inline constexpr int kNothingOwed = -315;   // nothing owed, or less than nothing
inline constexpr int kNoHandler = -316;     // no handler, or no such employee
inline constexpr int kNoSubject = -317;     // a subject missing or not a live leaf
inline constexpr int kPaidAlready = -318;   // payments stand on the allocation
inline constexpr int kNothingToUndo = -319;
inline constexpr int kVoucherFixed = -320;  // the voucher is audited or posted
inline constexpr int kVoucherRefused = -321; // the ledger refused the voucher (with its reason)
inline constexpr int kNoAuxItem = -324;     // an auxiliary item (unit, employee, department, project) is gone
} // namespace payrollcode

struct WageMonth {
    int period = 0;
    QString first, last; // "YYYY-MM-DD"
};

// The period that begins on the day; nothing when none does.
std::optional<WageMonth> wageMonth(const Database &db, const QString &firstDay);
// Whether the period is still open for writing (not before the current one, year not closed).
bool monthOpen(const Database &db, const WageMonth &month);
bool hasMarker(const Database &db, const WageMonth &month, qint64 marker);
void writeMarker(const Database &db, const WageMonth &month, qint64 marker, const Decimal &value);
void dropMarker(const Database &db, const WageMonth &month, qint64 marker);

// An employee of the sheet: in service, not deleted, not a group, not the administrator.
struct SheetEmployee {
    qint64 index = 0;
    QString selfId, name, branch;
};

struct MonthSheet {
    TSalarySheet sheet;               // rows in the order of employees
    QList<SheetEmployee> employees;
};

// The month's sheet: the enabled items (incomes, then the income tax and the deductions), the
// tax set-up, each employee's current base wage, his piece wage of the month and the item
// values saved for the month.
MonthSheet readMonthSheet(const Database &db, const WageMonth &month);
// The month's net pay from the data as it stands: what the saved total must still equal.
Decimal netPayTotal(const MonthSheet &month);

// Whether each auxiliary id that is given names a live unit, employee, department or project.
bool auxiliaryItemsExist(const Database &db, const QString &unit, const QString &employee, const QString &department,
                         const QString &project);

// The wages-payable subject of the business-subject mapping; empty when none.
QString wagesPayableSubject(const Database &db);

} // namespace server
