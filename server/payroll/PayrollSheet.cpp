// The month's salary sheet on the server. A month is saved whole in one call: every employee
// in service gets his base wage and each enabled item, the formula and the income tax run
// here when asked, and the net total closes the save (marker -100), so that a failed save
// leaves the month as it was. Nothing of an allocated month, nor of a closed period, changes.

#include "PayrollMonths.h"
#include "PayrollSubsystem.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"

#include <QHash>
#include <QSet>

namespace server {

namespace {

using namespace payrollcode;

void answer(OperationArgs &args, int code, const QString &message = {})
{
    args.setRef("Message", message);
    args.setRef("Result", qint64(code));
}

// Item values, one employee a line: his IndexID, then "item=amount" cells, tab-separated. A
// line with a cell of the income tax (item 0) carries a tax typed by hand. Nothing when a
// line cannot be read or names an item or employee the sheet has not.
struct SentValues {
    QHash<qint64, QHash<qint64, Decimal>> values; // by employee, then item
    QSet<qint64> taxTyped;                        // employees whose tax was typed
};

std::optional<SentValues> readValues(const QString &text, const TSalarySheet &sheet)
{
    SentValues out;
    QSet<qint64> items, employees;
    for (const TSheetItem &item : sheet.Items)
        items.insert(item.Id);
    for (const TSalaryRow &row : sheet.Rows)
        employees.insert(row.Employee);
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.trimmed().split(u'\t', Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 employee = cells.value(0).toLongLong(&ok);
        if (!ok || !employees.contains(employee))
            return std::nullopt;
        QHash<qint64, Decimal> &values = out.values[employee];
        for (qsizetype c = 1; c < cells.size(); ++c) {
            const qsizetype eq = cells[c].indexOf(u'=');
            const qint64 item = cells[c].left(eq).toLongLong(&ok);
            const std::optional<Decimal> value = Decimal::parse(cells[c].mid(eq + 1).trimmed());
            if (eq < 0 || !ok || !items.contains(item) || !value || value->scale() > kWageScale)
                return std::nullopt;
            values[item] = value->rescaled(kWageScale);
            if (item == kIncomeTaxItem)
                out.taxTyped.insert(employee);
        }
    }
    return out;
}

// The first value that the kind of its item forbids to be negative (the income tax withheld
// and the deductions), as a message; nothing when there is none.
std::optional<QString> negativeValue(const MonthSheet &data)
{
    const TSalarySheet &sheet = data.sheet;
    for (qsizetype r = 0; r < sheet.Rows.size(); ++r)
        for (const TSheetItem &item : sheet.Items)
            if (!item.Income && sheet.Rows[r].Value(item.Id) < Decimal())
                return QStringLiteral("%1的%2不能为负数。").arg(data.employees[r].name, item.Name);
    return std::nullopt;
}

// The sheet's figures by employee, as saved: the income tax and the four totals.
wire::DataPacket sheetFigures(const TSalarySheet &sheet)
{
    const auto money = [](const char *name) {
        return wire::FieldDef{QString::fromLatin1(name), wire::FieldType::Decimal, kWageScale};
    };
    wire::DataPacket out;
    out.fields = {wire::FieldDef{QStringLiteral("EmployeeID"), wire::FieldType::Integer, 0}, money("Tax"), money("Gross"),
                  money("Deductions"), money("Net"), money("WithTax")};
    for (const TSalaryRow &row : sheet.Rows) {
        const TSalaryTotals t = sheet.Totals(row);
        out.rows.append({row.Employee, QVariant::fromValue(row.Value(kIncomeTaxItem)), QVariant::fromValue(t.Gross),
                         QVariant::fromValue(t.Deductions), QVariant::fromValue(t.Net), QVariant::fromValue(t.WithTax)});
    }
    return out;
}

// Writes the sheet's rows of the month and its total in place of what the month held.
void writeSheet(const Database &db, const WageMonth &month, const TSalarySheet &sheet)
{
    ServerWrite payrollRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec >= 0 AND Date >= ? AND Date <= ?"), {month.first, month.last});
    Decimal total(0, kWageScale);
    for (const TSalaryRow &row : sheet.Rows) {
        const auto put = [&](qint64 item, const Decimal &value) {
            db.execute(QStringLiteral("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (?, ?, ?, ?)"),
                       {row.Employee, item, month.first, QVariant::fromValue(value.rescaled(Decimal::kMoneyScale))});
        };
        for (const TSheetItem &item : sheet.Items)
            put(item.Id, row.Value(item.Id));
        put(-1, row.Base);
        total = total + sheet.Totals(row).Net;
    }
    writeMarker(db, month, payrollmarker::kSaved, total);
}

// Why the month's data may not change, or nothing.
std::optional<std::pair<int, QString>> lockedMonth(const Database &db, const std::optional<WageMonth> &month)
{
    if (!month)
        return std::pair{kBadMonth, QStringLiteral("没有以该日期开始的会计期间。")};
    if (!monthOpen(db, *month))
        return std::pair{kClosed, QStringLiteral("该期间已经结账，工资数据不能修改。")};
    if (hasMarker(db, *month, payrollmarker::kAllocated))
        return std::pair{kAllocated, QStringLiteral("本月工资已经分配，工资数据只能查看，不能编辑。")};
    return std::nullopt;
}

// SavePayrollSheet (first day of the month, item values, formula, 1 to compute the income
// tax; var result; var message): the month saved whole, or nothing written; the saved
// figures by employee in the query provider. An employee in service whose line is not sent
// gets nothing but his base and piece wages. One out of service keeps what the month saved
// for him unless his line is sent: with values they replace his, without any his wages of
// the month are dropped. With the tax computed, a line that carries the tax keeps it (typed
// by hand), as does a row whose tax the formula sets; the others get the tax of the set's
// table.
void savePayrollSheet(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const std::optional<WageMonth> month = wageMonth(db, args.text("FirstDay"));
    if (const auto locked = lockedMonth(db, month))
        return answer(args, locked->first, locked->second);
    MonthSheet data = readMonthSheet(db, *month);
    TSalarySheet &sheet = data.sheet;
    const auto sent = readValues(args.text("Values"), sheet);
    if (!sent)
        return answer(args, kBadValue, QStringLiteral("工资数据中有无效的职员、工资项目或金额。"));
    QSet<qint64> keptAsSaved;
    for (qsizetype r = sheet.Rows.size() - 1; r >= 0; --r) {
        TSalaryRow &row = sheet.Rows[r];
        const auto line = sent->values.constFind(row.Employee);
        if (data.employees[r].paid) {
            row.Values = line == sent->values.cend() ? QHash<qint64, Decimal>() : *line;
        } else if (line == sent->values.cend()) {
            keptAsSaved.insert(row.Employee);
        } else if (line->isEmpty()) {
            sheet.Rows.removeAt(r);
            data.employees.removeAt(r);
        } else {
            row.Values = *line;
        }
    }
    // A tax the formula sets counts as given, as a typed one does.
    QSet<qint64> taxGiven = sent->taxTyped;
    if (const QString formula = args.text("Formula"); !formula.trimmed().isEmpty())
        if (const auto problem = sheet.ApplyFormula(formula, nullptr, &taxGiven))
            return answer(args, kBadValue, QStringLiteral("第%1行：%2").arg(problem->Line).arg(problem->Message));
    if (args.integer("ComputeTax") == 1)
        for (TSalaryRow &row : sheet.Rows)
            if (!taxGiven.contains(row.Employee) && !keptAsSaved.contains(row.Employee))
                sheet.ApplyIncomeTax(row);
    if (const auto negative = negativeValue(data))
        return answer(args, kBadValue, *negative);
    writeSheet(db, *month, sheet);
    session.leaveRows(kQueryProvider, sheetFigures(sheet));
    answer(args, kDone);
}

// PreparePayrollInput (employee IndexID or a marker id, first day, last day; var result): the
// employee's rows of the period (SalaryID, SumTo) in the query provider; -100 when none.
void preparePayrollInput(Session &session, OperationArgs &args)
{
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT SalaryID, SumTo FROM AAAAAIP WHERE ETypeRec = ? AND Date >= ? AND Date <= ? ORDER BY SalaryID"),
        {args.integer("EmployeeID"), args.text("FirstDay").trimmed(), args.text("LastDay").trimmed()});
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(none ? kNoRows : kDone));
}

// WritePayrollValue (employee IndexID, item id or -1, first day of the month, amount; var
// result): one value of an open, unallocated month. The markers are the server's: the saved
// total follows the data, allocation and payment are written with their vouchers.
void writePayrollValue(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const std::optional<WageMonth> month = wageMonth(db, args.text("Date"));
    if (const auto locked = lockedMonth(db, month))
        return args.setRef("Result", qint64(locked->first));
    MonthSheet data = readMonthSheet(db, *month);
    const qint64 employee = args.integer("EmployeeID"), item = args.integer("SalaryID");
    if (employee == payrollmarker::kSaved && item == payrollmarker::kSaved) {
        ServerWrite payrollRows(db);
        writeMarker(db, *month, payrollmarker::kSaved, netPayTotal(data));
        return args.setRef("Result", qint64(kDone));
    }
    const std::optional<Decimal> value = Decimal::parse(args.valueText("Amount").trimmed());
    const bool known = std::any_of(data.sheet.Rows.cbegin(), data.sheet.Rows.cend(),
                                   [employee](const TSalaryRow &r) { return r.Employee == employee; })
        && (item == -1 || std::any_of(data.sheet.Items.cbegin(), data.sheet.Items.cend(), [item](const TSheetItem &i) { return i.Id == item; }));
    const bool deduction = std::any_of(data.sheet.Items.cbegin(), data.sheet.Items.cend(),
                                       [item](const TSheetItem &i) { return i.Id == item && !i.Income; });
    if (!value || !known || (deduction && *value < Decimal()))
        return args.setRef("Result", qint64(kBadValue));
    ServerWrite payrollRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND Date >= ? AND Date <= ?"),
               {employee, item, month->first, month->last});
    db.execute(QStringLiteral("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (?, ?, ?, ?)"),
               {employee, item, month->first, QVariant::fromValue(value->rescaled(kWageScale).rescaled(Decimal::kMoneyScale))});
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerPayrollSheet(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PreparePayrollInput"), preparePayrollInput, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("WritePayrollValue"), writePayrollValue,
                 {.transaction = TransactionKind::Write, .right = payrollrights::kEntry});
    registry.add(QStringLiteral("SavePayrollSheet"), savePayrollSheet,
                 {.transaction = TransactionKind::Write, .right = payrollrights::kEntry});
}

} // namespace server
