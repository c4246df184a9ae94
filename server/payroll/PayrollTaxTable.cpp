// The income-tax brackets are saved whole: the threshold and every row in one transaction,
// after the table has been checked (no gap or overlap between rows, only the highest row
// unlimited, rates between 0 and 100%), so that a failed row never leaves a table that taxes
// some amounts below zero or not at all.

#include "PayrollSubsystem.h"

#include "Database.h"
#include "IncomeTax.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"
#include "StandardPayroll.h"

namespace server {

namespace {

constexpr int kDone = 0;

// A value as the client wrote it (blank reads 0), at most at the places the table keeps;
// `what` names it in the refusal.
Decimal tableValue(const QString &text, int places, const QString &what)
{
    const QString trimmed = text.trimmed();
    const std::optional<Decimal> value = Decimal::parse(trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
    if (!value || value->scale() > places)
        throw Refusal(QStringLiteral("%1“%2”不是数值，或超过%3位小数。").arg(what, text).arg(places));
    return *value;
}

// One bracket a line: minimum, maximum (0 for none), rate as a fraction, quick deduction.
TIncomeTaxTable readTable(const QString &threshold, const QString &lines)
{
    TIncomeTaxTable table;
    table.Threshold = tableValue(threshold, kBracketAmountScale, QStringLiteral("起征金额"));
    for (const QString &line : lines.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        const QString row = QStringLiteral("第%1级税率的").arg(table.Brackets.size() + 1);
        if (cells.size() != 4)
            throw Refusal(row + QStringLiteral("最小值、最大值、税率和速算扣除数不全。"));
        table.Brackets.append({tableValue(cells[0], kBracketAmountScale, row + QStringLiteral("最小值")),
                               tableValue(cells[1], kBracketAmountScale, row + QStringLiteral("最大值")),
                               tableValue(cells[2], kBracketRateScale, row + QStringLiteral("税率")),
                               tableValue(cells[3], kBracketAmountScale, row + QStringLiteral("速算扣除数"))});
    }
    return table;
}

// SaveIncomeTaxTable (threshold, brackets; var result): 0 saved; a table that cannot be used
// is refused with the reason, and nothing of it is written.
void saveIncomeTaxTable(Session &session, OperationArgs &args)
{
    const TIncomeTaxTable table = readTable(args.text("Threshold"), args.text("Brackets"));
    if (const QString problem = table.Problem(); !problem.isEmpty())
        throw Refusal(problem);
    const Database &db = session.database();
    ServerWrite serverRows(db);
    writeTaxBrackets(db, table);
    SetParameters(db).write(QStringLiteral("TaxInitTotal"), table.Threshold.toString(), QStringLiteral("个人所得税起征金额"));
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerPayrollTaxTable(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SaveIncomeTaxTable"), saveIncomeTaxTable,
                 {.transaction = TransactionKind::Write, .right = rights::kIncomeTax});
}

} // namespace server
