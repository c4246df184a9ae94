/*
 * Reads a month's wage figures for the cost allocation through a chain of statements on
 * DataModule1's shared QueryDataSet2. ReadAllotFigures first takes the wages-payable subject. It
 * then reads the employees in sheet order, indexing them by normalized SelfID and by IndexID so
 * that piece wage and pay item rows can be matched to them; rows that match no employee are
 * dropped. Next it works out each employee's gross, net and cost, and finally it reads the saved
 * total and the allocation marker. The first failing statement stops the remaining reads and
 * leaves Read false.
 */
#include "PayAllotFigures.h"

#include "PieceWageReport.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "uDataModule1.h"

#include <QHash>

#include <functional>

namespace {

// Two decimal places for every amount.
constexpr int kWageScale = 2;

// Employee keys compare as the server's text columns do: without case and trailing blanks.
QString Key(const QString &id)
{
    // trimmed removes leading as well as trailing blanks, so " a01 " and "A01" give the same key
    // "A01".
    return id.trimmed().toUpper();
}

// Runs the statement and hands each row to `row`; false when it fails (no rows is no failure).
bool EachRow(const QString &sql, const std::function<void(const TClientDataSet &)> &row)
{
    // The dataset is shared, so its previous state is closed and its filter is cleared first. A
    // row callback must not use QueryDataSet2 itself while it is being iterated.
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    rows.Close();
    rows.SetFilter(QString());
    int result = -1;
    try {
        DataModule1->GetAppServer().OpenQuery(sql, result);
        // kBatchNoRows counts as success, and the callback never runs. Any other nonzero result,
        // or an exception, is a failure.
        if (result == resultcode::kBatchNoRows)
            return true;
        if (result != 0)
            return false;
        rows.SetData(rows.DataRequest(QVariant()));
    } catch (const std::exception &) {
        return false;
    }
    for (rows.First(); !rows.Eof(); rows.Next())
        row(rows);
    rows.Close();
    return true;
}

QString Text(const TClientDataSet &rows, const char *field)
{
    // The text is trimmed, so padded server columns compare equal to their plain values.
    return rows.FieldByName(QLatin1String(field)).AsString().trimmed();
}

// A stored amount at the places of the wage sheet.
Decimal Wage(const TClientDataSet &rows, const char *field)
{
    return FieldAmount(rows, QLatin1String(field)).rescaled(kWageScale);
}

} // namespace

TAllotFigures ReadAllotFigures(const QString &begin, const QString &end)
{
    TAllotFigures out;
    const auto inMonth = [&](const QString &column) {
        // Both bounds are inclusive. The same text is reused for each table's own date column.
        return QStringLiteral("%1 >= %2 and %1 <= %3").arg(column, SqlLiteral(begin), SqlLiteral(end));
    };
    // If the statement returns no row, Payable stays empty. If it returns several rows, the last
    // one wins.
    bool read = EachRow(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'"),
                        [&](const TClientDataSet &r) { out.Payable = Text(r, "AccountID"); });
    QHash<QString, int> rowOfSelf;
    QHash<qint64, int> rowOfIndex;
    // The employees are the leaves that are not deleted and are not '00000', and that are either
    // in service or have pay item rows in the month. They are ordered by OrderNo, then IndexID.
    read = read
        && EachRow(QStringLiteral("select IndexID, SelfID, LongName, BranchID, Emolument from AAAAADG where Deleted = 0 "
                                  "and NodeSum = 0 and SelfID <> '00000' and (Incumbency = 1 or IndexID in (select ETypeRec "
                                  "from AAAAAIP where ETypeRec >= 0 and %1)) order by OrderNo, IndexID")
                       .arg(inMonth(QStringLiteral("Date"))),
                   [&](const TClientDataSet &r) {
                       TAllotEmployee e;
                       e.IndexID = r.FieldByName(QStringLiteral("IndexID")).AsInteger();
                       e.SelfID = Text(r, "SelfID");
                       e.Name = Text(r, "LongName");
                       e.BranchID = Text(r, "BranchID");
                       // The base wage is kept as a binary number of whole cents.
                       e.Base = Decimal::fromDouble(r.FieldByName(QStringLiteral("Emolument")).AsFloat(), kWageScale);
                       // The size is taken before the append, so it is the position the employee
                       // is about to get. A duplicate key keeps the later employee.
                       rowOfSelf.insert(Key(e.SelfID), int(out.Employees.size()));
                       rowOfIndex.insert(e.IndexID, int(out.Employees.size()));
                       out.Employees.append(e);
                   });
    // Each list holds one zero per employee, at two places.
    QList<Decimal> piece(out.Employees.size(), Decimal(0, kWageScale)), income = piece, deducted = piece, stays = piece;
    read = read
        && EachRow(QStringLiteral("select PersonID, sum(SumTo) as SumTo from AAAAAIT where %1 group by PersonID").arg(inMonth(QStringLiteral("date"))),
                   [&](const TClientDataSet &r) {
                       // The server has already summed the rows per PersonID, so the value is
                       // assigned, not added.
                       if (const auto at = rowOfSelf.constFind(Key(Text(r, "PersonID"))); at != rowOfSelf.cend())
                           piece[*at] = Wage(r, "SumTo");
                   });
    read = read
        && EachRow(QStringLiteral("select p.ETypeRec, p.SumTo, i.type, i.AccountID from AAAAAIP p join AAAAAIR i on i.Id = p.SalaryID "
                                  "where i.state = 'Enabled' and p.SalaryID >= 0 and p.ETypeRec >= 0 and %1")
                       .arg(inMonth(QStringLiteral("p.Date"))),
                   [&](const TClientDataSet &r) {
                       // Pay item rows are matched by IndexID; rows of employees not on the sheet
                       // are skipped.
                       const auto at = rowOfIndex.constFind(r.FieldByName(QStringLiteral("ETypeRec")).AsInteger());
                       if (at == rowOfIndex.cend())
                           return;
                       const Decimal value = Wage(r, "SumTo");
                       // Type "I" is income; every other type counts as a deduction.
                       if (Text(r, "type") == QLatin1String("I")) {
                           income[*at] = income[*at] + value;
                           return;
                       }
                       deducted[*at] = deducted[*at] + value;
                       // A deduction without a subject of its own stays in wages payable.
                       const QString subject = Text(r, "AccountID");
                       // A deduction of 50 with no subject, or with the payable subject, adds 50
                       // to stays and lowers the cost. The same 50 under another subject X goes to
                       // Deductions[X] and leaves the cost alone. Either way it lowers the net.
                       if (subject.isEmpty() || subject == out.Payable)
                           stays[*at] = stays[*at] + value;
                       else
                           out.Deductions[subject] = out.Deductions.value(subject, Decimal(0, kWageScale)) + value;
                   });
    out.Actual = Decimal(0, kWageScale);
    for (qsizetype i = 0; i < out.Employees.size(); ++i) {
        TAllotEmployee &e = out.Employees[i];
        // With a base of 3000, piece wages of 500 and income of 200, gross is 3700. With
        // deductions of 300, of which 100 stay, net is 3400 and cost is 3600.
        const Decimal gross = (e.Base + piece[i] + income[i]).rescaled(kWageScale);
        e.Net = gross - deducted[i];
        e.Cost = gross - stays[i];
        out.Actual = out.Actual + e.Net;
    }
    // %1 is used twice, so a marker row has ETypeRec and SalaryID both equal to the marker value.
    const QString marker = QStringLiteral("select SumTo from AAAAAIP where ETypeRec = %1 and SalaryID = %1 and %2");
    // HasSaved is set only when a -100 row exists; if there are several, the last one's amount is
    // kept.
    read = read && EachRow(marker.arg(QStringLiteral("-100"), inMonth(QStringLiteral("Date"))), [&](const TClientDataSet &r) {
               out.HasSaved = true;
               out.Saved = Wage(r, "SumTo");
           });
    read = read && EachRow(marker.arg(QStringLiteral("-400"), inMonth(QStringLiteral("Date"))), [&](const TClientDataSet &r) {
               // Any -400 row with a nonzero amount marks the month as allocated.
               out.Allocated = out.Allocated || !Wage(r, "SumTo").isZero();
           });
    // When Read is false, the figures gathered before the failure are still returned.
    out.Read = read;
    return out;
}
