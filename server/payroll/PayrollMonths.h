#pragma once
// What the salary sheet, the allocation and the payment share: a wage month (an accounting
// period named by its first day), its state markers in AAAAAIP, and the month's sheet as the
// server reads it.

#include "Decimal.h"
#include "ResultCodes.h"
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

// An employee of the sheet: not deleted, not a group, not the administrator, and in service
// or with wages saved for the month (his pay flag cleared since: what was saved stays his).
struct SheetEmployee {
    qint64 index = 0;
    QString selfId, name, branch;
    bool paid = true; // in service (Incumbency 1)
};

struct MonthSheet {
    TSalarySheet sheet;               // rows in the order of employees
    QList<SheetEmployee> employees;
};

// The month's sheet: the enabled items (incomes, then the income tax and the deductions), the
// tax set-up, each employee's current base wage, his piece wage of the month and the item
// values saved for the month. An employee out of service stays on the sheet of a month that
// holds his saved wages, with the base wage saved for him there.
MonthSheet readMonthSheet(const Database &db, const WageMonth &month);
// The month's net pay from the data as it stands: what the saved total must still equal.
Decimal netPayTotal(const MonthSheet &month);

// Whether each auxiliary id that is given names a live unit, employee, department or project.
bool auxiliaryItemsExist(const Database &db, const QString &unit, const QString &employee, const QString &department,
                         const QString &project);

// The wages-payable subject of the business-subject mapping; empty when none.
QString wagesPayableSubject(const Database &db);

} // namespace server
