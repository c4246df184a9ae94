/*
 * Builds a department summary grid beside the report's main grid in the same splitter and swaps
 * the two. AddDepartmentView creates it hidden. ShowDepartmentView fills it from the main grid's
 * employee rows and shows it in the main grid's place. HideDepartmentView empties it and brings
 * the main grid back. The view copies its amount captions from the main grid, so the main grid's
 * columns must be set up before it is shown.
 */
#include "PayReportDepartments.h"

#include "ExComCtrls.h"
#include "PayReportColumns.h"
#include "PayrollAmount.h"
#include "PieceWageReport.h"
#include "StringExGrid.h"
#include "uBaseQueryForm.h"

TStringExGrid *AddDepartmentView(TfrmBaseQueryForm &form)
{
    auto *view = new TStringExGrid(form.SplitterTree);
    view->setObjectName(QStringLiteral("DepGrid"));
    // Inserted right after the main grid, so hiding one and showing the other keeps the same place
    // in the splitter.
    form.SplitterTree->insertWidget(form.SplitterTree->indexOf(form.MainGrid) + 1, view);
    view->hide();
    return view;
}

void ShowDepartmentView(TStringExGrid &view, TStringExGrid &grid, const TPayColumns &columns, int departmentIdCol, int rows)
{
    // Counts every column from 基本工资 through 含税合计, item columns included. For example, First 4 with
    // two income items and one deduction item spans columns 4 to 12: 9 amounts, with the hidden id
    // at view column 11.
    const int amounts = columns.WithTaxCol() - columns.BaseCol() + 1;
    const int idCol = 2 + amounts;
    view.ClearGrid();
    view.SetColCount(idCol + 1);
    view.GridCols()[0]->SetCaption(QStringLiteral("序号"));
    view.GridCols()[1]->SetCaption(QStringLiteral("部门名称"));
    for (int a = 0; a < amounts; ++a)
        view.GridCols()[2 + a]->SetCaption(grid.GridCols()[columns.BaseCol() + a]->Caption());
    for (int col : {columns.GrossCol(), columns.DeductionTotalCol(), columns.NetCol(), columns.WithTaxCol()})
        view.GridCols()[2 + col - columns.BaseCol()]->SetControlType(ctCurrency);
    view.GridCols()[idCol]->IsSystemID = true;
    view.HideCol(idCol);

    QStringList departments;
    QList<QList<Decimal>> sums;
    QStringList names;
    for (int row = 1; row <= rows; ++row) {
        const QString id = grid.Cells(departmentIdCol, row);
        // Grouping by id keeps the departments in order of first appearance. The name comes from
        // column 1 of the first row seen for each department.
        qsizetype at = departments.indexOf(id);
        if (at < 0) {
            at = departments.size();
            departments.append(id);
            names.append(grid.Cells(1, row));
            sums.append(QList<Decimal>(amounts));
        }
        for (int a = 0; a < amounts; ++a)
            sums[at][a] = sums[at][a] + CellAmount(grid, columns.BaseCol() + a, row);
    }
    // Row 0 is the header, then one row per department, with the 合计 row last.
    view.SetRowCount(int(departments.size()) + 2);
    QList<Decimal> total(amounts);
    for (int d = 0; d < departments.size(); ++d) {
        QStringList cells{QString::number(d + 1), names[d]};
        for (int a = 0; a < amounts; ++a) {
            cells.append(WageAmountText(sums[d][a]));
            total[a] = total[a] + sums[d][a];
        }
        view.SetRowCells(d + 1, cells << departments[d]);
    }
    QStringList cells{QString(), QStringLiteral("合计:")};
    for (const Decimal &amount : total)
        cells.append(WageAmountText(amount));
    view.SetRowCells(int(departments.size()) + 1, cells);
    grid.hide();
    view.show();
}

void HideDepartmentView(TStringExGrid &view, TStringExGrid &grid)
{
    view.ClearGrid();
    view.hide();
    grid.show();
}
