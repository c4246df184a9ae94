// The income tax's set-up, each part saved whole. The brackets: the threshold and every row
// in one transaction, after the table has been checked (no gap or overlap between rows, only
// the highest row unlimited, rates between 0 and 100%), so that a failed row never leaves a
// table that taxes some amounts below zero or not at all. The settings: the threshold,
// whether the piece-rate wage is taxed and the items' taxable flags together. The two
// parameters are the server's, so that only these operations, under the income-tax right,
// write them.

#include "PayrollSubsystem.h"

#include "Database.h"
#include "IncomeTax.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"
#include "StandardPayroll.h"

namespace server {

namespace {

using payrollcode::kDone;
constexpr qint64 kIncomeTaxItem = 0;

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
    ownPayrollParameters(db);
    SetParameters(db).write(QStringLiteral("TaxInitTotal"), table.Threshold.toString(), QStringLiteral("个人所得税起征金额"));
    args.setRef("Result", qint64(kDone));
}

// One wage item a line: id and taxable flag (0 or 1) separated by a tab; each an item other
// than the income tax itself.
QList<std::pair<qint64, int>> readItemFlags(const Database &db, const QString &lines)
{
    QList<std::pair<qint64, int>> flags;
    for (const QString &line : lines.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        bool idRead = false, flagRead = false;
        const qint64 id = cells.value(0).trimmed().toLongLong(&idRead);
        const int flag = cells.value(1).trimmed().toInt(&flagRead);
        if (cells.size() != 2 || !idRead || !flagRead || (flag != 0 && flag != 1))
            throw Refusal(QStringLiteral("工资项目的计税标记“%1”不正确。").arg(line.left(32)));
        if (id == kIncomeTaxItem)
            throw Refusal(QStringLiteral("个人所得税本身不参加所得税计算。"));
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAIR WHERE Id = ?"), {id}).rows.isEmpty())
            throw Refusal(QStringLiteral("工资项目%1不存在，可能已被删除，请重新打开窗口。").arg(id));
        flags.append({id, flag});
    }
    return flags;
}

// SaveIncomeTaxSetup (threshold, piece-rate wage taxed 0/1, item flags; var result): 0 saved;
// anything that cannot be stored is refused with the reason, and nothing is written.
void saveIncomeTaxSetup(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const Decimal threshold = tableValue(args.text("Threshold"), kBracketAmountScale, QStringLiteral("起征金额"));
    if (threshold < Decimal())
        throw Refusal(QStringLiteral("起征金额不能为负数。"));
    const qint64 pieceWage = args.integer("PieceWage");
    if (pieceWage != 0 && pieceWage != 1)
        throw Refusal(QStringLiteral("计件工资的计税标记只能是0或1。"));
    const QList<std::pair<qint64, int>> flags = readItemFlags(db, args.text("Items"));
    ServerWrite serverRows(db);
    ownPayrollParameters(db);
    const SetParameters parameters(db);
    parameters.write(QStringLiteral("TaxInitTotal"), threshold.toString());
    parameters.write(QStringLiteral("TaxWorkOrder"), QString::number(pieceWage));
    for (const auto &[id, flag] : flags)
        db.execute(QStringLiteral("UPDATE AAAAAIR SET Tax = ? WHERE Id = ?"), {flag, id});
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerPayrollTaxTable(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SaveIncomeTaxTable"), saveIncomeTaxTable,
                 {.transaction = TransactionKind::Write, .right = rights::kIncomeTax});
    registry.add(QStringLiteral("SaveIncomeTaxSetup"), saveIncomeTaxSetup,
                 {.transaction = TransactionKind::Write, .right = rights::kIncomeTax});
}

} // namespace server
