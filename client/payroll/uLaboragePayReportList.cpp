/*
 * Lists every leaf employee within the pay report's scope. TakeOver copies the report window's
 * columns, conditions, date range, level and labels. LoadRows then gives each employee a row, adds
 * the period's pay sums by matching the employee id kept in the column after the pay columns, and
 * ends with a totals row. 部门统计 swaps in the department view and disables both commands. 退出 leaves
 * that view first and closes the window only when the view is hidden.
 */
#include "uLaboragePayReportList.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "PayReportDepartments.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uLaborageEmployeePayReport.h"
#include "uLaboragePayReportDetail.h"
#include "uMessageForm.h"

namespace {
// Keeps the grid at least this many rows tall even when few employees are listed.
constexpr int kMinRows = 28;
}

TfrmPayReportList::TfrmPayReportList(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("职员工资列表"));
    lblCaption->setText(QStringLiteral("职员工资列表"));
    lblPar = AddTitleLabel(*this, QStringLiteral("lblPar"));
    lblDate = AddTitleLabel(*this, QStringLiteral("lblDate"));
    lblE = AddTitleLabel(*this, QStringLiteral("lblE"));
    lblD = AddTitleLabel(*this, QStringLiteral("lblD"));
    tbDetail = AddReportCommand(*this, QStringLiteral("个人明细"), QStringLiteral("tbDetail"));
    tbDistribution = AddReportCommand(*this, QStringLiteral("部门统计"), QStringLiteral("tbDistribution"));
    DepGrid = AddDepartmentView(*this);
    connect(tbDetail, &QAction::triggered, this, &TfrmPayReportList::tbDetailClick);
    connect(tbDistribution, &QAction::triggered, this, &TfrmPayReportList::tbDistributionClick);
    // Drops the base class's exit handling, so 退出 goes only through tbExitClick.
    tbExit->disconnect(this);
    connect(tbExit, &QAction::triggered, this, &TfrmPayReportList::tbExitClick);
    FormCreate();
}

void TfrmPayReportList::TakeOver(const TfrmPayReport &report)
{
    Columns = report.Columns;
    Conditions = report.Conditions;
    FirstDate = report.FirstDate;
    LastDate = report.LastDate;
    // The tree root is stored as an empty level.
    Level = report.Level == knownid::kTreeRoot ? QString() : report.Level;
    lblD->setText(report.lblD->text());
    lblE->setText(report.lblE->text());
    lblDate->setText(report.lblDate->text());
    lblPar->setText(QStringLiteral("分类:") + report.LevelName);
    MainGrid->SetColCount(report.MainGrid->ColCount());
    for (int c = 0; c < report.MainGrid->ColCount(); ++c)
        MainGrid->GridCols()[c]->SetCaption(report.MainGrid->GridCols()[c]->Caption());
    Columns.SetUp(*MainGrid);
    MainGrid->LoadColSetup();
    // Every pay column after the with-tax column is hidden, located by its position in the grid.
    for (int c = Columns.WithTaxCol() + 1; c < MainGrid->ColCount(); ++c)
        MainGrid->HideCol(MainGrid->ColIndexToPos(c));
}

void TfrmPayReportList::LoadRows()
{
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(kMinRows);
    Employees = 0;
    const TPayScope scope{Conditions.EmployeeId, Conditions.DepartmentId, Level};
    TClientDataSet *rows = OpenReportRows(
        EmployeeRowsSql(QStringLiteral("e.NodeSum = 0 and e.SelfID <> %1%2").arg(SqlLiteral(knownid::kTreeRoot), ScopeCondition(scope))));
    if (!rows)
        return;
    MainGrid->SetRowCount(std::max(kMinRows, rows->RecordCount() + 2));
    // This column holds each row's employee id; tbDetailClick reads it from the same place.
    const int idCol = Columns.End() + 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const int row = ++Employees;
        Columns.SetEmployeeRow(*MainGrid, row, QString::number(row), *rows);
    }
    rows->Close();
    // A sum goes to the first row whose id is a prefix of its person key, or -1 when no row
    // matches.
    AddPaySums(*MainGrid, Columns, ReadPaySums(FirstDate, LastDate, scope), [this, idCol](const QString &person) {
        for (int r = 1; r <= Employees; ++r)
            if (person.startsWith(MainGrid->Cells(idCol, r)))
                return r;
        return -1;
    });
    // With 3 employees, rows 1 to 3 hold them and row 4 reads 合计: and 3条记录.
    const int total = Employees + 1;
    for (int r = 1; r <= Employees; ++r)
        Columns.Totals(*MainGrid, r);
    MainGrid->SetCells(1, total, QStringLiteral("合计:"));
    MainGrid->SetCells(2, total, QStringLiteral("%1条记录").arg(Employees));
    Columns.SumRows(*MainGrid, Employees, total);
}

void TfrmPayReportList::tbDetailClick()
{
    const int row = MainGrid->Row();
    // Refuses the header row and rows with an empty 序号, such as the blank rows and the totals row,
    // since only employee rows set column 0.
    if (row < 1 || MainGrid->Cells(0, row).isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择一个具体的职员。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    // Passes the id from the hidden column, the name in column 3 and the report's month range.
    ShowPayReportDetail(MainGrid->Cells(Columns.End() + 1, row), MainGrid->Cells(3, row), Conditions.FirstMonth,
                        Conditions.LastMonth, parentWidget());
}

void TfrmPayReportList::tbDistributionClick()
{
    ShowDepartmentView(*DepGrid, *MainGrid, Columns, Columns.End(), Employees);
    tbDetail->setEnabled(false);
    tbDistribution->setEnabled(false);
}

void TfrmPayReportList::tbExitClick()
{
    // When the department view is visible, 退出 only leaves it and turns both commands back on.
    if (!DepGrid->isVisible()) {
        close();
        return;
    }
    HideDepartmentView(*DepGrid, *MainGrid);
    tbDetail->setEnabled(true);
    tbDistribution->setEnabled(true);
}

TfrmPayReportList *ShowPayReportList(const TfrmPayReport &report, QWidget *parent)
{
    auto *window = new TfrmPayReportList(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->TakeOver(report);
    window->LoadRows();
    ShowMdiChild(window, parent);
    return window;
}
