/*
 * Reads wage months and their state for the sheet, the allocation and the payment. A month is the
 * accounting period found by its first day. Its state is kept in AAAAAIP rows whose employee and
 * item ids both equal a negative marker, so hasMarker, writeMarker and dropMarker touch only such
 * rows dated within the month. readMonthSheet builds the sheet from the parameters, the enabled
 * items, the employees and the values saved for the month, and netPayTotal sums that sheet's net
 * pay.
 */
#include "PayrollMonths.h"

#include "Database.h"
#include "SetParameters.h"

#include <QHash>

namespace server {

namespace {

constexpr int kPieceScale = 8;   // AAAAAIT.SumTo

// A null column reads as zero at the wage scale; any other value is read exactly at `scale` places
// and then brought to the wage scale.
Decimal wage(const QVariant &v, int scale = Decimal::kMoneyScale)
{
    return v.isNull() ? Decimal(0, kWageScale) : exactValue(v, scale).rescaled(kWageScale);
}

Decimal parameterAmount(const SetParameters &parameters, const QString &name)
{
    // A threshold parameter that is blank or not a number reads as zero instead of being refused.
    return Decimal::parse(parameters.text(name).trimmed()).value_or(Decimal(0, kWageScale));
}

TIncomeTaxTable taxTable(const Database &db, const SetParameters &parameters)
{
    TIncomeTaxTable table;
    table.Threshold = parameterAmount(parameters, QStringLiteral("TaxInitTotal"));
    // Brackets are appended in Id order, so the table sees them in the order they were stored.
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT Min, Max, Rate, Tax FROM AAAAAIO ORDER BY Id"));
    for (const QVariantList &r : rows.rows)
        table.Brackets.append({exactValue(r[0], 4), exactValue(r[1], 4), exactValue(r[2], 6), exactValue(r[3], 4)});
    return table;
}

} // namespace

std::optional<WageMonth> wageMonth(const Database &db, const QString &firstDay)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH WHERE StartDate <> '' AND StartDate = ?"),
        {firstDay.trimmed()});
    // When several periods begin on the same day, only the first row returned is used.
    if (rows.rows.isEmpty())
        return std::nullopt;
    return WageMonth{rows.rows[0][0].toInt(), rows.rows[0][1].toString(), rows.rows[0][2].toString()};
}

bool monthOpen(const Database &db, const WageMonth &month)
{
    const SetParameters parameters(db);
    // Both the current period and the closed flag are read from the parameters on each call, so a
    // month that was open can close between calls.
    return month.period >= parameters.currentPeriod() && !parameters.lastPeriodClosed();
}

bool hasMarker(const Database &db, const WageMonth &month, qint64 marker)
{
    // A marker row whose SumTo is 0 is treated as absent.
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND SumTo <> 0 "
                                    "AND Date >= ? AND Date <= ?"),
                     {marker, marker, month.first, month.last})
                .rows.isEmpty();
}

void writeMarker(const Database &db, const WageMonth &month, qint64 marker, const Decimal &value)
{
    // Dropping first leaves one marker row for the month, dated on its first day, however many the
    // month held before.
    dropMarker(db, month, marker);
    db.execute(QStringLiteral("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (?, ?, ?, ?)"),
               {marker, marker, month.first, QVariant::fromValue(value.rescaled(Decimal::kMoneyScale))});
}

void dropMarker(const Database &db, const WageMonth &month, qint64 marker)
{
    db.execute(QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec = ? AND SalaryID = ? AND Date >= ? AND Date <= ?"),
               {marker, marker, month.first, month.last});
}

MonthSheet readMonthSheet(const Database &db, const WageMonth &month)
{
    MonthSheet out;
    TSalarySheet &sheet = out.sheet;
    const SetParameters parameters(db);
    sheet.Tax = taxTable(db, parameters);
    // Piece wages are taxed unless the parameter is exactly "0", so a blank or missing parameter
    // taxes them.
    sheet.PieceTaxable = parameters.text(QStringLiteral("TaxWorkOrder")).trimmed() != QLatin1String("0");
    // Incomes come first, then item 0, then the other items, each group ordered by orderid and
    // then Id.
    const wire::DataPacket items = db.query(
        QStringLiteral("SELECT Id, ShortName, type, Tax FROM AAAAAIR WHERE state = 'Enabled' "
                       "ORDER BY CASE WHEN type = 'I' THEN 0 WHEN Id = 0 THEN 1 ELSE 2 END, orderid, Id"));
    for (const QVariantList &r : items.rows)
        sheet.Items.append({r[0].toLongLong(), r[1].toString(), r[2].toString() == QLatin1String("I"), r[3].toInt() == 1});

    // The subquery sums the month's piece wages for each employee. Anyone out of service is still
    // listed when he has any non-marker row in the month.
    const wire::DataPacket employees = db.query(
        QStringLiteral("SELECT e.IndexID, e.SelfID, e.LongName, e.BranchID, e.Emolument, "
                       "(SELECT SUM(t.SumTo) FROM AAAAAIT t WHERE %1 = %2 AND t.date >= ? AND t.date <= ?), e.Incumbency "
                       "FROM AAAAADG e WHERE e.Deleted = 0 AND e.NodeSum = 0 AND e.SelfID <> '00000' AND (e.Incumbency = 1 "
                       "OR e.IndexID IN (SELECT ETypeRec FROM AAAAAIP WHERE ETypeRec >= 0 AND Date >= ? AND Date <= ?)) "
                       "ORDER BY e.OrderNo, e.IndexID")
            .arg(db.collated(QStringLiteral("t.PersonID")), db.collated(QStringLiteral("e.SelfID"))),
        {month.first, month.last, month.first, month.last});
    QHash<qint64, int> rowOf;
    for (const QVariantList &r : employees.rows) {
        TSalaryRow row;
        row.Employee = r[0].toLongLong();
        // Emolument keeps a cent-rounded binary number.
        row.Base = Decimal::fromDouble(r[4].toDouble(), kWageScale);
        row.Piece = wage(r[5], kPieceScale);
        // The sheet rows and out.employees are appended together, so one index names the same
        // employee in both, and rowOf maps IndexID to that index.
        rowOf.insert(row.Employee, int(sheet.Rows.size()));
        sheet.Rows.append(row);
        out.employees.append({row.Employee, r[1].toString(), r[2].toString(), r[3].toString().trimmed(), r[6].toInt() == 1});
    }
    // Marker rows are excluded because ETypeRec >= 0. SalaryID -1 keeps the saved base wage
    // alongside the item values.
    const wire::DataPacket values = db.query(
        QStringLiteral("SELECT ETypeRec, SalaryID, SumTo FROM AAAAAIP WHERE SalaryID >= -1 AND ETypeRec >= 0 "
                       "AND Date >= ? AND Date <= ?"),
        {month.first, month.last});
    for (const QVariantList &r : values.rows) {
        const auto at = rowOf.constFind(r[0].toLongLong());
        // Values saved for someone who is no longer on the sheet are ignored.
        if (at == rowOf.cend())
            continue;
        // A saved base (SalaryID -1) replaces the current base only for an employee out of
        // service. For one in service the value from Emolument stays.
        if (r[1].toLongLong() >= 0)
            sheet.Rows[*at].Values.insert(r[1].toLongLong(), wage(r[2]));
        else if (!out.employees[*at].paid)
            sheet.Rows[*at].Base = wage(r[2]);
    }
    return out;
}

Decimal netPayTotal(const MonthSheet &month)
{
    Decimal total(0, kWageScale);
    // With no rows on the sheet, the total is zero at the wage scale.
    for (const TSalaryRow &row : month.sheet.Rows)
        total = total + month.sheet.Totals(row).Net;
    return total;
}

bool auxiliaryItemsExist(const Database &db, const QString &unit, const QString &employee, const QString &department,
                         const QString &project)
{
    const std::pair<const QString &, const char *> items[] = {
        {unit, "AAAAABY"}, {employee, "AAAAADG"}, {department, "AAAAABS"}, {project, "AAAAAIJ"}};
    // An empty id is not checked, so four empty ids give true. Any id that is given and not found
    // gives false.
    for (const auto &[id, table] : items)
        if (!id.isEmpty()
            && db.query(QStringLiteral("SELECT 1 FROM %1 WHERE SelfID = ? AND Deleted = 0").arg(QLatin1String(table)), {id}).rows.isEmpty())
            return false;
    return true;
}

QString wagesPayableSubject(const Database &db)
{
    // With no mapping row, or when the mapped subject is deleted, value(0) yields an empty string.
    return db.query(QStringLiteral("SELECT g.SelfID FROM AAAAAGF f JOIN AAAAAGE g ON g.SelfID = f.AccountID "
                                   "WHERE f.ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID' AND g.Deleted = 0"))
        .rows.value(0)
        .value(0)
        .toString();
}

} // namespace server
