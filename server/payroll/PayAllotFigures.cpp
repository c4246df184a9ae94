/*
 * Computes a wage month's allocation. Each employee's cost is his gross pay less the deductions
 * that stay in wages payable. Each other deduction becomes a credit to its own subject, and the
 * month's net pay is the credit to wages payable. allotFigures does the arithmetic from the saved
 * month sheet and each employee's set-up row. debitsByEmployee groups the costs by set-up row, and
 * monthDataRefusal compares the saved month total with the recomputed net. preparePayAllotFigures
 * renders all of this as one row packet under kQueryProvider and reports the month's state through
 * its var arguments.
 */
#include "PayAllotFigures.h"
#include "PayrollSubsystem.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SetParameters.h"

namespace server {

namespace {

using namespace payrollcode;

// At wage scale; every department bucket and credit sum starts from it.
const Decimal kZero(0, kWageScale);

// The allocation subject of each deduction item; a deduction without one stays in wages
// payable, as the income items do.
QHash<qint64, QString> deductionSubjects(const Database &db, const QString &payable)
{
    // Only items of type 'D' are read. An item without an AccountID maps to wages payable, and
    // allotFigures then counts it against the cost.
    QHash<qint64, QString> out;
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT Id, AccountID FROM AAAAAIR WHERE type = 'D'"));
    for (const QVariantList &r : rows.rows) {
        const QString subject = r[1].toString().trimmed();
        out.insert(r[0].toLongLong(), subject.isEmpty() ? payable : subject);
    }
    return out;
}

// Each employee's set-up row whose subject is a live leaf, by his tree id.
QHash<QString, DebitKey> placedEmployees(const Database &db)
{
    // Keyed by the trimmed, upper-cased PersonID, so matching ignores case and padding. Rows with
    // a missing, deleted or parent subject are dropped. With two rows for one person,
    // QHash::insert keeps whichever comes last.
    QHash<QString, DebitKey> out;
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT PersonID, AccountID, ClientID, EType, ProjectID, ItemsID FROM AAAAAIU"));
    for (const QVariantList &r : rows.rows) {
        const DebitKey key{r[1].toString().trimmed(), r[2].toString().trimmed(), r[3].toString().trimmed(),
                           r[4].toString().trimmed(), r[5].toString().trimmed()};
        if (liveLeaf(db, key.subject))
            out.insert(r[0].toString().trimmed().toUpper(), key);
    }
    return out;
}

// The subjects' names as the chart has them now.
QHash<QString, QString> subjectNames(const Database &db)
{
    // Keyed by the untrimmed SelfID. Deleted subjects are absent, and name lookups for them give
    // an empty name.
    QHash<QString, QString> out;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID, LongName FROM AAAAAGE WHERE Deleted = 0")).rows)
        out.insert(r[0].toString(), r[1].toString().trimmed());
    return out;
}

QVariant amount(const Decimal &d)
{
    // Every amount in the packet is rescaled to kWageScale, matching the Decimal fields declared
    // with that scale.
    return QVariant::fromValue(d.rescaled(kWageScale));
}

// PreparePayAllotFigures (first day of the wage month; var allocated; var check; var message;
// var result): the figures the allocation would write, in "QueryProvider", a row each by Kind:
// "E" an employee (IndexID, SelfID, Name, BranchID, his set-up row's subject and auxiliary
// items when it has a live subject, Base, Amount his wage cost, Net), "D" a debit line by
// subject (by employee only: AccountID, AccountName, the auxiliary items, Amount), "B" a leaf
// department and last "其他" for employees without one (SelfID, Code, Name, Amount), "C" a
// credit line, wages payable first (AccountID, AccountName, Amount). Allocated is 1 when the
// month carries its allocation; Check and Message the refusal the month's own data gives.
void preparePayAllotFigures(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const std::optional<WageMonth> month = wageMonth(db, args.text("FirstDay"));
    // With no period starting on that day, an empty packet is left so the provider holds no rows.
    // Only Message and Result are set.
    if (!month) {
        session.leaveRows(kQueryProvider, {});
        args.setRef("Message", QStringLiteral("没有以该日期开始的会计期间。"));
        return args.setRef("Result", qint64(kBadMonth));
    }
    const AllotFigures figures = allotFigures(db, *month);
    const QHash<QString, QString> names = subjectNames(db);
    const auto text = [](const char *name) { return wire::FieldDef{QString::fromLatin1(name), wire::FieldType::Text, 0}; };
    const auto money = [](const char *name) { return wire::FieldDef{QString::fromLatin1(name), wire::FieldType::Decimal, kWageScale}; };
    wire::DataPacket rows;
    // The field order must match the order in which the row lambda appends its values.
    rows.fields = {text("Kind"),      text("SelfID"),    text("Code"),    text("Name"),
                   text("BranchID"),  text("AccountID"), text("AccountName"), text("ClientID"),
                   text("EType"),     text("ProjectID"), text("ItemsID"), money("Base"),
                   money("Amount"),   money("Net"),      wire::FieldDef{QStringLiteral("IndexID"), wire::FieldType::Integer, 0}};
    const auto row = [&rows](const QString &kind, const QString &self, const QString &code, const QString &name,
                             const QString &branch, const DebitKey &key, const QString &subjectName, const QVariant &base,
                             const Decimal &value, const QVariant &net, qint64 index) {
        rows.rows.append({kind, self, code, name, branch, key.subject, subjectName, key.client, key.person, key.dept, key.items,
                          base, amount(value), net, index});
    };
    // Employees, sheet rows, cost, net and placed are read by the same index. allotFigures appends
    // one entry to each list per sheet row.
    const QList<SheetEmployee> &employees = figures.month.employees;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        // An employee without a set-up row gets an empty key, so his subject columns and subject
        // name stay blank.
        const DebitKey key = figures.placed[i].value_or(DebitKey{});
        row(QStringLiteral("E"), employees[i].selfId.trimmed(), {}, employees[i].name.trimmed(), employees[i].branch, key,
            names.value(key.subject), amount(figures.month.sheet.Rows[i].Base), figures.cost[i], amount(figures.net[i]),
            employees[i].index);
    }
    // Debit lines appear only when the PayAllotSetup parameter is on. The employee rows appear
    // either way.
    if (SetParameters(db).isOn(QStringLiteral("PayAllotSetup"))) {
        const Debits debits = debitsByEmployee(figures);
        for (auto d = debits.cbegin(); d != debits.cend(); ++d)
            row(QStringLiteral("D"), {}, {}, {}, {}, d.key(), names.value(d.key().subject), {}, d.value().amount, {}, 0);
    }
    // Each live leaf department gets a bucket in code order, plus one last bucket for 其他. With
    // three departments the indexes are 0 to 2, and 其他 is 3.
    QHash<QString, int> departmentOf;
    QList<Decimal> departmentCost;
    const wire::DataPacket departments =
        db.query(QStringLiteral("SELECT SelfID, CodeName, LongName FROM AAAAABS WHERE NodeSum = 0 AND Deleted = 0 ORDER BY CodeName"));
    for (const QVariantList &d : departments.rows) {
        departmentOf.insert(d[0].toString().trimmed().toUpper(), int(departmentCost.size()));
        departmentCost << kZero;
    }
    departmentCost << kZero; // 其他
    for (qsizetype i = 0; i < employees.size(); ++i) {
        // A branch missing from the list, blank included, falls to index departments.rows.size(),
        // the 其他 bucket.
        const int at = departmentOf.value(employees[i].branch.toUpper(), int(departments.rows.size()));
        departmentCost[at] = departmentCost[at] + figures.cost[i];
    }
    for (qsizetype d = 0; d < departments.rows.size(); ++d)
        row(QStringLiteral("B"), departments.rows[d][0].toString().trimmed(), departments.rows[d][1].toString().trimmed(),
            departments.rows[d][2].toString().trimmed(), {}, {}, {}, {}, departmentCost[d], {}, 0);
    row(QStringLiteral("B"), {}, {}, QStringLiteral("其他"), {}, {}, {}, {}, departmentCost.last(), {}, 0);
    const auto credit = [&](const QString &subject, const Decimal &value) {
        row(QStringLiteral("C"), {}, {}, {}, {}, DebitKey{subject, {}, {}, {}, {}}, names.value(subject), {}, value, {}, 0);
    };
    // Wages payable comes first with the month's net total. The loop skips it because allotFigures
    // also stores it in credits, and it skips zero credits.
    credit(figures.payable, figures.actual);
    for (auto c = figures.credits.cbegin(); c != figures.credits.cend(); ++c)
        if (c.key() != figures.payable && !c.value().isZero())
            credit(c.key(), c.value());
    // The rows are left before the checks, so the figures show even when the month is refused.
    session.leaveRows(kQueryProvider, std::move(rows));

    const std::optional<PayrollRefusal> refused = monthDataRefusal(db, *month, figures.actual);
    // Allocated, Check and Message are independent: a month can carry its allocation and still
    // report a refusal.
    args.setRef("Allocated", qint64(hasMarker(db, *month, payrollmarker::kAllocated) ? 1 : 0));
    args.setRef("Check", qint64(refused ? refused->code : kDone));
    args.setRef("Message", refused ? refused->message : QString());
    args.setRef("Result", qint64(kDone));
}

} // namespace

bool liveLeaf(const Database &db, const QString &subject)
{
    // An empty id is refused without a query.
    return !subject.isEmpty()
        && !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"), {subject})
                .rows.isEmpty();
}

AllotFigures allotFigures(const Database &db, const WageMonth &month)
{
    AllotFigures out;
    out.month = readMonthSheet(db, month);
    out.payable = wagesPayableSubject(db);
    const QHash<qint64, QString> deductionSubject = deductionSubjects(db, out.payable);
    const QHash<QString, DebitKey> placed = placedEmployees(db);
    const TSalarySheet &sheet = out.month.sheet;
    // Example: gross 5000, deduction A of 300 kept in payable, deduction B of 200 to subject X.
    // The cost is 4700 and credits[X] grows by 200.
    for (qsizetype i = 0; i < sheet.Rows.size(); ++i) {
        const TSalaryRow &row = sheet.Rows[i];
        const TSalaryTotals totals = sheet.Totals(row);
        Decimal cost = totals.Gross;
        for (const TSheetItem &item : sheet.Items) {
            if (item.Income)
                continue;
            // A deduction not found among the 'D' items also stays in wages payable.
            const QString subject = deductionSubject.value(item.Id, out.payable);
            if (subject == out.payable)
                cost = cost - row.Value(item.Id);
            else
                out.credits[subject] = out.credits.value(subject, kZero) + row.Value(item.Id);
        }
        out.net << totals.Net;
        out.cost << cost;
        // Matched by the employee's trimmed, upper-cased tree id, the same form placedEmployees
        // uses as its key.
        const auto key = placed.constFind(out.month.employees[i].selfId.trimmed().toUpper());
        out.placed << (key == placed.cend() ? std::nullopt : std::optional<DebitKey>(*key));
        out.actual = out.actual + totals.Net;
    }
    // Set after the loop, so this one entry holds the summed net pay and nothing else.
    out.credits[out.payable] = out.actual;
    return out;
}

Debits debitsByEmployee(const AllotFigures &figures)
{
    Debits out;
    // Only placed employees with a nonzero cost are grouped. The D lines can therefore total less
    // than the E rows' costs. operator[] creates each key's entry on first use.
    for (qsizetype i = 0; i < figures.cost.size(); ++i)
        if (!figures.cost[i].isZero() && figures.placed[i])
            out[*figures.placed[i]].amount = out[*figures.placed[i]].amount + figures.cost[i];
    return out;
}

std::optional<PayrollRefusal> monthDataRefusal(const Database &db, const WageMonth &month, const Decimal &actual)
{
    // Without the saved marker, the totals are not compared at all.
    if (!hasMarker(db, month, payrollmarker::kSaved))
        return PayrollRefusal{kNotSaved, QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。")};
    // The stored total is read at money scale and compared exactly with the recomputed net pay.
    // Any difference, even a rounding one, refuses the month.
    const Decimal saved = exactValue(
        db.query(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100 AND SalaryID = -100 AND Date >= ? AND Date <= ?"),
                 {month.first, month.last})
            .rows.value(0)
            .value(0),
        Decimal::kMoneyScale);
    if (saved == actual)
        return std::nullopt;
    // Both figures are shown at wage scale, whatever scale the comparison used.
    return PayrollRefusal{kTotalsDiffer, QStringLiteral("合计值[%1]与实际工资值[%2]不符，你可能在录入工资后:\r1、修改了基本工资;\r"
                                                       "2、修改了工资项目设置\r请进入工资录入模块重新保存。")
                                             .arg(saved.rescaled(kWageScale).toString(), actual.rescaled(kWageScale).toString())};
}

void registerPayAllotFigures(OperationRegistry &registry)
{
    // A read transaction under the allocation right. Nothing here writes.
    registry.add(QStringLiteral("PreparePayAllotFigures"), preparePayAllotFigures,
                 {.transaction = TransactionKind::Read, .right = payrollrights::kAllocation});
}

} // namespace server
