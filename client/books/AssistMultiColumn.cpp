/*
 * Wraps the schemes procedure, CallAssistSchemes, for the auxiliary multi-column book, and builds
 * the rows the book shows. Each request starts from Scheme, which puts one order id in both order
 * fields; WithPeriods can add the period range. Read calls fill a TQueryDataSet whose rows are
 * copied into scheme, column or voucher lists. Vouchers arrive in groups of kColumnsPerGroup
 * columns and are joined by row and BillID. QueryMultiColumnOpenings rolls subject figures up by
 * id prefix, and MultiColumnRows turns a TMultiColumnBook into opening, voucher, month-total and
 * cumulative rows with a running balance.
 */
#include "AssistMultiColumn.h"

#include "BookSubjects.h"
#include "KnownIds.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

namespace {

// Columns fetched per call of "CW_ASONCOLNDX": group g covers columns g*20 through g*20+19.
constexpr int kColumnsPerGroup = 20;

QString TwoDigits(int n)
{
    // Zero-padded to width two in base ten, so 3 gives "03", matching the two-character month that
    // monthOf cuts from a voucher date.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One call of the schemes' procedure on a scheme (or column) order id.
AssistSchemeCall Scheme(const QString &mode, const QString &object, int orderId)
{
    // Both order fields get the same id; ChangeSchemeColumn later overwrites OrderID with a
    // column's id, while SchemeOrderID keeps the scheme.
    return {.Mode = mode, .Object = object, .SchemeOrderID = orderId, .OrderID = orderId};
}

AssistSchemeCall WithPeriods(AssistSchemeCall call, int first, int last, int unposted)
{
    call.FirstPeriod = first;
    call.LastPeriod = last;
    call.Unposted = unposted;
    return call;
}

bool CallSchemes(TQueryDataSet &ds, const AssistSchemeCall &call, bool rows)
{
    // Turns the result code into a bool through CheckResultCode, and the raw code is lost.
    // ReadSchemeColumns and WriteColumnScheme call CallAssistSchemes directly because they need
    // the code.
    return CheckResultCode(CallAssistSchemes(ds, call, rows));
}

QString Text(const TQueryDataSet &ds, const char *name)
{
    return ds.FieldByName(QString::fromLatin1(name)).AsString();
}

// A balance signed in the debit sense, turned to the book's direction.
Decimal InBook(bool debitBook, const Decimal &debitSense)
{
    // Example: a debit-sense -50 stays -50 in a debit book and becomes 50 in a credit book.
    return debitBook ? debitSense : -debitSense;
}

} // namespace

bool QueryColumnSchemes(int FirstPeriod, int LastPeriod, int UnpostedFlag, QList<TColumnScheme> &Schemes)
{
    // Cleared first, so a failed call leaves an empty list.
    Schemes.clear();
    TQueryDataSet ds;
    if (!CallSchemes(ds, WithPeriods(Scheme(QStringLiteral("R"), QStringLiteral("ASONCOLNDX"), 0), FirstPeriod, LastPeriod, UnpostedFlag),
                     true))
        return false;
    for (ds.First(); !ds.Eof(); ds.Next())
        Schemes << TColumnScheme{ds.FieldByName(QStringLiteral("ORDERID")).AsInteger(), Text(ds, "SelfID"), Text(ds, "CodeName"),
                                 Text(ds, "LongName"), Text(ds, "DIRECTION")};
    return true;
}

bool DeleteColumnScheme(int OrderId)
{
    TQueryDataSet ds;
    return CallSchemes(ds, Scheme(QStringLiteral("D"), QStringLiteral("ASONCOLNDX"), OrderId), false);
}

namespace {

// The column rows of an answer, in its order.
QList<TSchemeColumn> ColumnsOf(TQueryDataSet &ds)
{
    QList<TSchemeColumn> columns;
    for (ds.First(); !ds.Eof(); ds.Next())
        columns << TSchemeColumn{Text(ds, "SelfID"), Text(ds, "CodeName"), Text(ds, "direction"), Text(ds, "LongName"),
                                 ds.FieldByName(QStringLiteral("ORDERID")).AsInteger()};
    return columns;
}

} // namespace

bool ReadSchemeColumns(int SchemeOrderId, QList<TSchemeColumn> &Columns, int &Code)
{
    TQueryDataSet ds;
    // The raw code is kept for the caller, and no CheckResultCode step runs. Only a negative code
    // counts as failure here.
    Code = CallAssistSchemes(ds, Scheme(QStringLiteral("R"), QStringLiteral("ASONCOL"), SchemeOrderId), true);
    // On failure, Columns is replaced by an empty list, so columns from an earlier read never
    // survive.
    Columns = Code >= 0 ? ColumnsOf(ds) : QList<TSchemeColumn>();
    return Code >= 0;
}

bool ProposeSchemeColumns(const QString &SubjectId, int SchemeOrderId, QList<TSchemeColumn> &Columns)
{
    TQueryDataSet ds;
    AssistSchemeCall propose = Scheme(QStringLiteral("C"), QStringLiteral("ASONCOL"), SchemeOrderId);
    propose.SubjectID = SubjectId;
    if (!CallSchemes(ds, propose, true))
        return false;
    Columns = ColumnsOf(ds);
    return true;
}

int WriteColumnScheme(QChar Mode, int SchemeOrderId, const QString &SubjectId, const QString &BookName,
                      const QList<TSchemeColumn> &Columns)
{
    QStringList lines;
    // Each column becomes the line SelfID, tab, LongName, and the lines are joined with newlines,
    // so the head and all its columns travel in one call.
    for (const TSchemeColumn &c : Columns)
        lines << c.SelfID + u'\t' + c.LongName;
    TQueryDataSet ds;
    AssistSchemeCall write = Scheme(QString(Mode), QStringLiteral("ASONCOLNDX"), SchemeOrderId);
    write.SubjectID = SubjectId;
    write.Name = BookName;
    write.Columns = lines.join(u'\n');
    // Returns the procedure's code unchecked, leaving the caller to tell a scheme number from a
    // negative refusal.
    return CallAssistSchemes(ds, write, false);
}

// W and D of one column: the scheme in @lOrderIdNdx, the column in @lOrderId.
bool ChangeSchemeColumn(const QString &Mode, int SchemeOrderId, int ColumnOrderId, const QString &Title)
{
    TQueryDataSet ds;
    AssistSchemeCall change = Scheme(Mode, QStringLiteral("ASONCOL"), SchemeOrderId);
    change.OrderID = ColumnOrderId;
    change.Name = Title;
    return CallSchemes(ds, change, false);
}

bool RenameSchemeColumn(int SchemeOrderId, int ColumnOrderId, const QString &Title)
{
    return ChangeSchemeColumn(QStringLiteral("W"), SchemeOrderId, ColumnOrderId, Title);
}

bool DeleteSchemeColumn(int SchemeOrderId, int ColumnOrderId)
{
    return ChangeSchemeColumn(QStringLiteral("D"), SchemeOrderId, ColumnOrderId, QString());
}

bool QuerySchemeColumns(int SchemeOrderId, const TAuxConditions &c, QList<TSchemeColumn> &Columns)
{
    Columns.clear();
    TQueryDataSet ds;
    if (!CallSchemes(ds, WithPeriods(Scheme(QStringLiteral("R"), QStringLiteral("ASONCOL"), SchemeOrderId), c.LastPeriod,
                                     c.LastPeriod, c.UnpostedFlag),
                     true))
        return false;
    Columns = ColumnsOf(ds);
    return true;
}

bool QueryMultiColumnVouchers(int SchemeOrderId, const TAuxConditions &c, const QList<TSchemeColumn> &Columns,
                              QList<TMultiColumnVoucher> &Vouchers)
{
    // Cleared up front; on a false return, Vouchers keeps whatever groups were merged before the
    // failure.
    Vouchers.clear();
    // Group 0 runs also for a scheme without columns: it still lists no rows.
    for (int group = 0; group == 0 || group * kColumnsPerGroup < Columns.size(); ++group) {
        AssistSchemeCall call = WithPeriods(Scheme(QStringLiteral("R"), QStringLiteral("CW_ASONCOLNDX"), SchemeOrderId),
                                            c.FirstPeriod, c.LastPeriod, c.UnpostedFlag);
        call.DeptID = c.DeptId;
        call.UnitID = c.UnitId;
        call.EmpID = c.EmpId;
        call.ProjectID = c.ProjectId;
        call.Group = group;
        TQueryDataSet ds;
        const bool done = CallSchemes(ds, call, true);
        if (!done)
            return false;
        // Every group answers the same vouchers in the same order.
        if (group > 0 && ds.RecordCount() != Vouchers.size())
            return false;
        // Example: with 45 columns, groups 0, 1 and 2 run, because 0, 20 and 40 are below 45 and
        // 60 is not. They fill columns 0-19, 20-39 and 40-44, and std::min cuts the last group.
        const int from = group * kColumnsPerGroup, to = std::min<int>(int(Columns.size()), from + kColumnsPerGroup);
        int row = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
            // Only group 0 creates voucher entries; later groups append their columns' figures to
            // the entry at the same row, which the count check above keeps in range.
            if (group == 0)
                Vouchers << TMultiColumnVoucher{Text(ds, "DATE"), Text(ds, "NUMBER"),
                                                ds.FieldByName(QStringLiteral("BillID")).AsString().toLongLong(), {}, {}, Text(ds, "Comment")};
            TMultiColumnVoucher &v = Vouchers[row];
            // Each row must carry the bill that group 0 put at that row; a mismatch aborts the
            // whole query.
            if (v.BillID != ds.FieldByName(QStringLiteral("BillID")).AsString().toLongLong())
                return false;
            for (int k = from; k < to; ++k) {
                // Field names join a prefix with the column's CodeName, so a column coded X is
                // read from "debitX" and "lendX"; Debit and Credit grow in column order across the
                // groups.
                v.Debit << FieldExact(ds, QStringLiteral("debit") + Columns[k].CodeName);
                v.Credit << FieldExact(ds, QStringLiteral("lend") + Columns[k].CodeName);
            }
        }
    }
    return true;
}

bool QueryMultiColumnBookOpenings(int SchemeOrderId, int FirstPeriod, int LastPeriod, int UnpostedFlag, Decimal &Main,
                                  QList<Decimal> &Columns)
{
    TQueryDataSet ds;
    if (!CallSchemes(ds, WithPeriods(Scheme(QStringLiteral("R"), QStringLiteral("CW_ASONCOLQC"), SchemeOrderId), FirstPeriod,
                                     LastPeriod, UnpostedFlag),
                     true))
        return false;
    Columns.clear();
    for (ds.First(); !ds.Eof(); ds.Next())
        Columns << FieldExact(ds, QStringLiteral("QICYUE"));
    // An empty answer has no row for the main subject, so it fails.
    if (Columns.isEmpty())
        return false;
    // The first row belongs to the main subject; the rest remain as the columns' openings in
    // answer order.
    Main = Columns.takeFirst();
    return true;
}

bool QueryMultiColumnOpenings(const TAuxConditions &Conditions, const TStringExGrid &SubjectGrid, bool DebitBook,
                              const QList<TSchemeColumn> &Columns, TMultiColumnOpening &Item,
                              QList<TMultiColumnOpening> &ColumnOpenings)
{
    // Every subject of the item with its opening and the year before the range, in one list.
    TAuxConditions every = Conditions;
    // The root subject fetches the item's figures under every subject in one call; each column is
    // then summed locally from that one list.
    every.SubjectId = knownid::kTreeRoot;
    TQueryDataSet ds;
    if (!QueryAuxBook(every, QStringLiteral("XK"), QString(), ds))
        return false;
    struct Leaf {
        QString id;
        Decimal debitSense, yearDebit, yearCredit;
    };
    QList<Leaf> leaves;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString id = Text(ds, "SelfID");
        // The direction comes from SubjectGrid's direction column; a row of 0 is treated as debit.
        const int row = FindSubjectRow(0, id, QString(), SubjectGrid);
        const bool debitLeaf = row == 0 || IsDebitDirection(SubjectGrid.Cells(sgDirection, row));
        const Decimal opening = FieldExact(ds, QStringLiteral("QICYUE"));
        // Openings are turned into the debit sense so that leaves of either direction can be
        // added: a credit leaf opening at 100 counts as -100.
        leaves << Leaf{id, debitLeaf ? opening : -opening, FieldExact(ds, QStringLiteral("LJDEBIT")), FieldExact(ds, QStringLiteral("LJLEND"))};
    }
    // A subject holds its own figures and those of everything under it.
    const auto under = [&](const QString &subject) {
        Decimal debitSense;
        TMultiColumnOpening o;
        // Roll-up by id prefix: a subject id matches itself and every leaf whose id begins with
        // it.
        for (const Leaf &leaf : leaves)
            if (leaf.id.startsWith(subject)) {
                debitSense = debitSense + leaf.debitSense;
                o.YearDebit = o.YearDebit + leaf.yearDebit;
                o.YearCredit = o.YearCredit + leaf.yearCredit;
            }
        // Only the balance is turned to the book's direction; the year's debit and credit stay as
        // summed.
        o.Balance = InBook(DebitBook, debitSense);
        return o;
    };
    Item = under(Conditions.SubjectId);
    ColumnOpenings.clear();
    for (const TSchemeColumn &column : Columns)
        ColumnOpenings << under(column.SelfID);
    return true;
}

QString MultiColumnSide(bool DebitBook, const Decimal &Balance)
{
    // A non-zero balance gets the book's own side word whatever its sign.
    if (Balance.isZero())
        return QStringLiteral("平");
    return DebitBook ? QStringLiteral("借") : QStringLiteral("贷");
}

QList<TMultiColumnRow> MultiColumnRows(const TMultiColumnBook &Book)
{
    const qsizetype count = Book.Columns.size();
    const bool debitBook = Book.DebitBook;
    QList<TMultiColumnRow> rows;
    const auto monthOf = [](const TMultiColumnVoucher &v) { return v.Date.mid(5, 2); };

    TMultiColumnRow opening;
    opening.Kind = TMultiColumnRowKind::Opening;
    // Without vouchers, the opening row carries the first period; otherwise it carries the first
    // voucher's month.
    opening.Month = Book.Vouchers.isEmpty() ? TwoDigits(Book.FirstPeriod) : monthOf(Book.Vouchers.first());
    opening.Label = QStringLiteral("期初余额");
    opening.Balance = Book.Item.Balance;
    for (const TMultiColumnOpening &o : Book.Columns)
        opening.Cells << o.Balance;
    rows << opening;

    Decimal balance = Book.Item.Balance, yearDebit = Book.Item.YearDebit, yearCredit = Book.Item.YearCredit;
    Decimal monthDebit, monthCredit;
    // Holds count default-constructed entries, so monthCells[k] can be indexed for every column.
    QList<Decimal> monthCells(count), yearCells;
    for (const TMultiColumnOpening &o : Book.Columns)
        yearCells << (debitBook ? o.YearDebit - o.YearCredit : o.YearCredit - o.YearDebit);
    // With no vouchers, the single closeMonth after the loop writes the rows for the last period.
    QString month = Book.Vouchers.isEmpty() ? TwoDigits(Book.LastPeriod) : monthOf(Book.Vouchers.first());

    const auto closeMonth = [&] {
        // The two-digit month is compared numerically: months before CurrentPeriod get the "本月"
        // labels, all others get "当前".
        const bool before = month.toInt() < Book.CurrentPeriod;
        TMultiColumnRow total{TMultiColumnRowKind::MonthTotal, month, QString(),
                              before ? QStringLiteral("本月合计") : QStringLiteral("当前合计"), 0, monthDebit, monthCredit, balance, monthCells, {}};
        // The month's sums go into the year totals before the cumulative row is built, so that row
        // includes this month.
        yearDebit = yearDebit + monthDebit;
        yearCredit = yearCredit + monthCredit;
        for (qsizetype k = 0; k < count; ++k)
            yearCells[k] = yearCells[k] + monthCells[k];
        TMultiColumnRow cumulative{TMultiColumnRowKind::Cumulative, month, QString(),
                                   before ? QStringLiteral("本月累计") : QStringLiteral("当前累计"), 0, yearDebit, yearCredit, balance, yearCells, {}};
        rows << total << cumulative;
        // Only the month accumulators reset; the running balance carries on.
        monthDebit = monthCredit = Decimal();
        monthCells = QList<Decimal>(count);
    };
    for (const TMultiColumnVoucher &v : Book.Vouchers) {
        // A change of month closes the previous month first. Vouchers out of month order would
        // therefore produce a total for each run of the same month.
        if (monthOf(v) != month) {
            closeMonth();
            month = monthOf(v);
        }
        TMultiColumnRow row{TMultiColumnRowKind::Voucher, month, v.Date.mid(8, 2), v.Number, v.BillID, {}, {}, {}, {}, v.Summary};
        for (qsizetype k = 0; k < count; ++k) {
            // QList::value yields a default-constructed Decimal when a voucher has fewer figures
            // than there are columns.
            const Decimal debit = v.Debit.value(k), credit = v.Credit.value(k);
            // Each cell is signed in the book's direction: in a debit book, debit 80 and credit 30
            // give 50.
            const Decimal cell = debitBook ? debit - credit : credit - debit;
            row.Debit = row.Debit + debit;
            row.Credit = row.Credit + credit;
            row.Cells << cell;
            monthCells[k] = monthCells[k] + cell;
            // The running balance starts at the item's opening and moves only by the analysis
            // columns' cells.
            balance = balance + cell;
        }
        row.Balance = balance;
        monthDebit = monthDebit + row.Debit;
        monthCredit = monthCredit + row.Credit;
        rows << row;
    }
    // Closes the last month, so a range without vouchers still gets its month rows.
    closeMonth();
    return rows;
}
