/*
 * Lays out and fills the salary report grid, placing columns according to the enabled pay items.
 * Load splits the items into the Income and Deduction lists. The column positions come from these
 * lists: income columns follow PieceCol, deduction columns follow GrossCol, and hidden id columns
 * follow WithTaxCol. SetUp captions the grid, SetEmployeeRow starts a row, ReadPaySums and
 * AddPaySums fill in amounts, and Totals and SumRows derive the total columns. Load has to run
 * before the others so that the positions match the items.
 */
#include "PayReportColumns.h"

#include "ClientDataSet.h"
#include "ExComCtrls.h"
#include "IVornServerAllDisp.h"
#include "PayrollAmount.h"
#include "PieceWageReport.h"
#include "PieceWageWindow.h"
#include "ServerParams.h"
#include "StringExGrid.h"

bool TPayColumns::Load()
{
    // The lists are cleared first, so a failed load leaves them empty rather than stale.
    Income.clear();
    Deduction.clear();
    TClientDataSet items;
    try {
        // A negative result or an exception returns false with both lists empty.
        if (OpenPrepared(items, [](IVornServerAllDisp &server, int &result) { server.PreparePayItems(result); }) < 0)
            return false;
    } catch (const std::exception &) {
        return false;
    }
    for (items.First(); !items.Eof(); items.Next()) {
        // Disabled items get no column.
        if (items.FieldByName(QStringLiteral("state")).AsString() != QLatin1String("Enabled"))
            continue;
        const TPayItem item{items.FieldByName(QStringLiteral("ID")).AsInteger(), items.FieldByName(QStringLiteral("ShortName")).AsString(),
                            items.FieldByName(QStringLiteral("Tax")).AsInteger() == 1};
        (items.FieldByName(QStringLiteral("Type")).AsString() == QLatin1String("I") ? Income : Deduction).append(item);
    }
    return true;
}

int TPayColumns::TaxCol() const
{
    // When the income tax item is not among the deductions, the result is -1, and Totals then
    // makes the with-tax total equal the net.
    for (int i = 0; i < Deduction.size(); ++i)
        if (Deduction[i].Id == kIncomeTaxItem)
            return GrossCol() + 1 + i;
    return -1;
}

int TPayColumns::ItemCol(qint64 salaryId) const
{
    // -1 stands for the base wage.
    if (salaryId == -1)
        return BaseCol();
    for (int i = 0; i < Income.size(); ++i)
        if (Income[i].Id == salaryId)
            return PieceCol() + 1 + i;
    for (int i = 0; i < Deduction.size(); ++i)
        if (Deduction[i].Id == salaryId)
            return GrossCol() + 1 + i;
    // -1 for an item without a column, such as a disabled one; AddPaySums skips it.
    return -1;
}

void TPayColumns::SetUp(TStringExGrid &grid) const
{
    auto caption = [&grid](int col, const QString &text) { grid.GridCols()[col]->SetCaption(text); };
    caption(BaseCol(), QStringLiteral("基本工资"));
    caption(PieceCol(), QStringLiteral("计件工资"));
    // The hidden id columns follow the visible ones in the same order, incomes first. With two
    // income items and one deduction, the ids sit at WithTaxCol + 1, + 2 and + 3.
    int hidden = WithTaxCol() + 1;
    for (int i = 0; i < Income.size(); ++i) {
        caption(PieceCol() + 1 + i, Income[i].Name);
        caption(hidden++, QString::number(Income[i].Id));
    }
    caption(GrossCol(), QStringLiteral("应发合计"));
    for (int i = 0; i < Deduction.size(); ++i) {
        caption(GrossCol() + 1 + i, Deduction[i].Name);
        caption(hidden++, QString::number(Deduction[i].Id));
    }
    caption(DeductionTotalCol(), QStringLiteral("应扣合计"));
    caption(NetCol(), QStringLiteral("实发合计"));
    caption(WithTaxCol(), QStringLiteral("含税合计"));
    // Only the four derived totals get the currency control type.
    for (int col : {GrossCol(), DeductionTotalCol(), NetCol(), WithTaxCol()})
        grid.GridCols()[col]->SetControlType(ctCurrency);
    // Every column from WithTaxCol + 1 up to End() is marked as a system id.
    for (int col = WithTaxCol() + 1; col < End(); ++col)
        grid.GridCols()[col]->IsSystemID = true;
}

void TPayColumns::ClearRow(TStringExGrid &grid, int row) const
{
    // Every amount column from the base wage through the with-tax total is set to zero.
    for (int col = BaseCol(); col <= WithTaxCol(); ++col)
        grid.SetCells(col, row, QStringLiteral("0"));
}

void TPayColumns::Add(TStringExGrid &grid, int col, int row, const Decimal &amount)
{
    // The amount is added to what the cell already holds, so several sums for the same cell
    // accumulate.
    grid.SetCells(col, row, WageAmountText(CellAmount(grid, col, row) + amount));
}

void TPayColumns::Totals(TStringExGrid &grid, int row) const
{
    Decimal gross, deductions;
    // Gross is everything before GrossCol: base, piece and income items. Deductions are the
    // columns strictly between GrossCol and DeductionTotalCol.
    for (int col = BaseCol(); col < GrossCol(); ++col)
        gross = gross + CellAmount(grid, col, row);
    for (int col = GrossCol() + 1; col < DeductionTotalCol(); ++col)
        deductions = deductions + CellAmount(grid, col, row);
    const Decimal net = gross - deductions;
    const int tax = TaxCol();
    grid.SetCells(GrossCol(), row, WageAmountText(gross));
    grid.SetCells(DeductionTotalCol(), row, WageAmountText(deductions));
    grid.SetCells(NetCol(), row, WageAmountText(net));
    // With a gross of 5000 and deductions of 800, of which 200 is tax, net is 4200 and the
    // with-tax total is 4400.
    grid.SetCells(WithTaxCol(), row, WageAmountText(tax < 0 ? net : net + CellAmount(grid, tax, row)));
}

// The step lets the sum skip rows: rows = 3, first = 2 and step = 2 add rows 2, 4 and 6 into row
// `into`.
void TPayColumns::SumRows(TStringExGrid &grid, int rows, int into, int first, int step) const
{
    for (int col = BaseCol(); col <= WithTaxCol(); ++col) {
        Decimal sum;
        for (int i = 0; i < rows; ++i)
            sum = sum + CellAmount(grid, col, first + i * step);
        grid.SetCells(col, into, WageAmountText(sum));
    }
}

void TPayColumns::SetEmployeeRow(TStringExGrid &grid, int row, const QString &number, const TClientDataSet &rows) const
{
    auto field = [&rows](const char *name) { return rows.FieldByName(QString::fromLatin1(name)).AsString(); };
    // Columns 0 to 3 take the number, department, code and name. The four fields from End() onward
    // are hidden data, and the amounts are reset to zero.
    grid.SetCells(0, row, number);
    grid.SetCells(1, row, field("DName"));
    grid.SetCells(2, row, field("CodeName"));
    grid.SetCells(3, row, field("LongName"));
    grid.SetCells(End(), row, field("BranchID"));
    grid.SetCells(End() + 1, row, field("SelfID"));
    grid.SetCells(End() + 2, row, field("NodeSum"));
    grid.SetCells(End() + 3, row, field("ParentID"));
    ClearRow(grid, row);
}

QString EmployeeRowsSql(const QString &condition)
{
    return QStringLiteral("select e.SelfID as SelfID, e.ParentID as ParentID, e.NodeSum as NodeSum, e.CodeName as CodeName, "
                          "e.LongName as LongName, e.BranchID as BranchID, "
                          "case when d.SelfID is null then '其他' else d.LongName end as DName "
                          "from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID "
                          "where e.Deleted = 0 and %1 order by e.SelfID")
        .arg(condition);
}

QString ScopeCondition(const TPayScope &scope)
{
    QString condition;
    // Each non-empty field adds its own " and ..." clause, and an empty scope gives empty text.
    // DepartmentId and Level are prefix matches, so "01" matches "01" and "0102".
    if (!scope.EmployeeId.isEmpty())
        condition += QStringLiteral(" and e.SelfID = %1").arg(SqlLiteral(scope.EmployeeId));
    if (!scope.DepartmentId.isEmpty())
        condition += QStringLiteral(" and e.BranchID like %1").arg(SqlLiteral(scope.DepartmentId + QLatin1Char('%')));
    if (!scope.Level.isEmpty())
        condition += QStringLiteral(" and e.SelfID like %1").arg(SqlLiteral(scope.Level + QLatin1Char('%')));
    return condition;
}

QList<TPaySum> ReadPaySums(const QString &firstDay, const QString &lastDay, const TPayScope &scope)
{
    QList<TPaySum> sums;
    const QString first = SqlLiteral(firstDay), last = SqlLiteral(lastDay), condition = ScopeCondition(scope);
    // A null result from OpenReportRows leaves the piece wage sums out, and the function goes on.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select e.SelfID as PersonID, sum(t.SumTo) as SumTo from AAAAAIT t join AAAAADG e on e.SelfID = t.PersonID "
                           "where t.date >= %1 and t.date <= %2%3 group by e.SelfID")
                .arg(first, last, condition))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            sums.append({rows->FieldByName(QStringLiteral("PersonID")).AsString(), kPieceWage, FieldAmount(*rows, QStringLiteral("SumTo"))});
        rows->Close();
    }
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select e.SelfID as PersonID, p.SalaryID as SalaryID, sum(p.SumTo) as SumTo from AAAAAIP p "
                           "join AAAAADG e on e.IndexID = p.ETypeRec where p.ETypeRec > 0 and p.Date >= %1 and p.Date <= %2%3 "
                           "group by e.SelfID, p.SalaryID")
                .arg(first, last, condition))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            sums.append({rows->FieldByName(QStringLiteral("PersonID")).AsString(),
                         rows->FieldByName(QStringLiteral("SalaryID")).AsInteger(), FieldAmount(*rows, QStringLiteral("SumTo"))});
        rows->Close();
    }
    return sums;
}

void AddPaySums(TStringExGrid &grid, const TPayColumns &columns, const QList<TPaySum> &sums,
                const std::function<int(const QString &personId)> &rowOf)
{
    for (const TPaySum &sum : sums) {
        // Persons that rowOf cannot place, and items without a column, are skipped. Add
        // accumulates the rest.
        const int row = rowOf(sum.PersonId);
        const int col = sum.SalaryId == kPieceWage ? columns.PieceCol() : columns.ItemCol(sum.SalaryId);
        if (row >= 0 && col >= 0)
            TPayColumns::Add(grid, col, row, sum.Amount);
    }
}
