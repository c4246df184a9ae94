/*
 * Builds a cross table of one month's piece wages. LoadWorkData reads three lists once: the
 * employees directly under the tree root with their department names (其他 when the department is
 * missing), the procedures with display = 0, and the month's records. BuildTable lays out four
 * fixed columns, one column per procedure in id order and a total column. It keeps the employees
 * of the asked department, sums the records into cells, and stores each row's department id and
 * employee id in the link grid. 查询 rebuilds the table from the kept lists.
 */
#include "uLaboragePieceRateLaborageQuery.h"

#include "ClientDataSet.h"
#include "ExComCtrls.h"
#include "KnownIds.h"
#include "PayrollAmount.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uBasicInfoBranchSelect.h"

#include <QHash>

namespace {
constexpr int kFixedCols = 4;   // 序号, 职员编号, 职员姓名, 所属部门
}

TWorkOIdQuery::TWorkOIdQuery(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("计件工资查询"));
    lblCaption->setText(QStringLiteral("计件工资查询"));
    labDate = AddTitleLabel(*this, QStringLiteral("labDate"));
    tbQuery = AddReportCommand(*this, QStringLiteral("查询"), QStringLiteral("tbQuery"));
    connect(tbQuery, &QAction::triggered, this, &TWorkOIdQuery::tbQueryClick);
    // The link grid's columns 1 and 2 carry each row's department id and employee id, which are
    // not shown in the main grid.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    MainGrid->LinkGrid()->SetCells(1, 0, QStringLiteral("部门编码"));
    MainGrid->LinkGrid()->SetCells(2, 0, QStringLiteral("职工编码"));
    MainGrid->SetDrawFooter(true);
    FormCreate();
}

void TWorkOIdQuery::SetMonth(const TPieceMonth &month)
{
    m_month = month;
    labDate->setText(month.Label());
}

void TWorkOIdQuery::LoadWorkData()
{
    // Cleared first so that a second call replaces the lists instead of appending to them.
    m_employees.clear();
    m_procedures.clear();
    m_records.clear();
    // Employees directly under the root; those without a department count as 其他.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select e.SelfID as EId, e.LongName as EName, e.BranchID as DId, "
                           "case when d.SelfID is null then '其他' else d.LongName end as DName, e.CodeName as CodeName "
                           "from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID "
                           "where e.Deleted = 0 and e.NodeSum = 0 and e.ParentID = %1 order by e.SelfID")
                .arg(SqlLiteral(knownid::kTreeRoot)))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            m_employees.append({rows->FieldByName(QStringLiteral("EId")).AsString(),
                                rows->FieldByName(QStringLiteral("EName")).AsString(),
                                rows->FieldByName(QStringLiteral("DId")).AsString(),
                                rows->FieldByName(QStringLiteral("DName")).AsString(),
                                rows->FieldByName(QStringLiteral("CodeName")).AsString()});
        rows->Close();
    }
    // Ordered by id, which fixes the left-to-right order of the procedure columns.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select rtrim(c.ShortName) + '_' + ltrim(p.ShortName) as Caption, p.id as id "
                           "from AAAAAIS p join AAAAAIQ c on c.id = p.ParentID where p.display = 0 order by p.id"))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            m_procedures.append({rows->FieldByName(QStringLiteral("id")).AsInteger(),
                                 rows->FieldByName(QStringLiteral("Caption")).AsString()});
        rows->Close();
    }
    // Includes records from FirstDay through LastDay, both ends included.
    if (TClientDataSet *rows = OpenReportRows(QStringLiteral("select PersonID, workoid, SumTo from AAAAAIT "
                                                             "where date >= %1 and date <= %2")
                                                  .arg(SqlLiteral(m_month.FirstDay), SqlLiteral(m_month.LastDay)))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            m_records.append({rows->FieldByName(QStringLiteral("PersonID")).AsString(),
                              rows->FieldByName(QStringLiteral("workoid")).AsInteger(), FieldAmount(*rows, QStringLiteral("SumTo"))});
        rows->Close();
    }
}

void TWorkOIdQuery::BuildTable(const QString &department)
{
    MainGrid->ClearGrid();
    // With 3 procedures, columns 0 to 3 are fixed, 4 to 6 are procedures and 7 is the total, so 8
    // columns.
    MainGrid->SetColCount(TotalCol() + 1);
    const char *fixed[] = {"序号", "职员编号", "职员姓名", "所属部门"};
    for (int c = 0; c < kFixedCols; ++c)
        MainGrid->GridCols()[c]->SetCaption(QString::fromUtf8(fixed[c]));
    QHash<qint64, int> procedureCol;
    for (int i = 0; i < m_procedures.size(); ++i) {
        MainGrid->GridCols()[kFixedCols + i]->SetCaption(m_procedures[i].Caption);
        procedureCol.insert(m_procedures[i].Id, kFixedCols + i);
    }
    MainGrid->GridCols()[TotalCol()]->SetCaption(QStringLiteral("计件工资合计"));
    // Procedure and total columns are typed as currency; the fixed ones are not.
    for (int c = kFixedCols; c <= TotalCol(); ++c)
        MainGrid->GridCols()[c]->SetControlType(ctCurrency);

    QList<const TEmployee *> shown;
    // "ALL" keeps everyone; any other value keeps only employees whose department id matches
    // exactly, so "" keeps those with an empty one.
    for (const TEmployee &e : m_employees)
        if (department == QLatin1String("ALL") || e.DepartmentId == department)
            shown.append(&e);
    // One row per shown employee plus the header row and one more.
    MainGrid->SetRowCount(int(shown.size()) + 2);
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    QHash<QString, int> employeeRow;
    // One cell per shown employee and procedure, addressed by the shown index and by the procedure
    // column minus kFixedCols.
    QList<QList<Decimal>> cells(shown.size(), QList<Decimal>(m_procedures.size()));
    for (int i = 0; i < shown.size(); ++i)
        employeeRow.insert(shown[i]->Id, i);
    // Records of an employee or procedure that has no place in the table are left out.
    for (const TRecord &r : m_records) {
        const auto row = employeeRow.constFind(r.PersonId);
        const auto col = procedureCol.constFind(r.ProcedureId);
        // Records for the same employee and procedure add up; records of 12.50 and 7.50 put 20.00
        // in that cell.
        if (row != employeeRow.cend() && col != procedureCol.cend())
            cells[*row][*col - kFixedCols] = cells[*row][*col - kFixedCols] + r.Amount;
    }
    for (int i = 0; i < shown.size(); ++i) {
        const int row = i + 1;
        QStringList texts{QString::number(row), shown[i]->Code, shown[i]->Name, shown[i]->DepartmentName};
        Decimal total;
        for (const Decimal &amount : cells[i]) {
            texts.append(WageAmountText(amount));
            // The row total is the sum of that row's procedure cells.
            total = total + amount;
        }
        texts.append(WageAmountText(total));
        MainGrid->SetRowCells(row, texts);
        MainGrid->LinkGrid()->SetCells(1, row, shown[i]->DepartmentId);
        MainGrid->LinkGrid()->SetCells(2, row, shown[i]->Id);
    }
}

void TWorkOIdQuery::tbQueryClick()
{
    // "ERROR" leaves the current table as it is; "OTHER" turns into "", which selects employees
    // without a department id.
    QString department = SelectPieceDepartment();
    if (department == QLatin1String("ERROR"))
        return;
    if (department == QLatin1String("OTHER"))
        department.clear();
    BuildTable(department);
}

void ShowPieceWageQuery(int functionId, QWidget *parent)
{
    TPieceMonth month;
    // No window opens when no month is chosen.
    if (!AskPieceMonth(month))
        return;
    auto *window = new TWorkOIdQuery(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("FunctionID", functionId);
    // The month has to be set before LoadWorkData, because the records query uses its first and
    // last day.
    window->SetMonth(month);
    window->LoadWorkData();
    window->BuildTable(QStringLiteral("ALL"));
    window->MainGrid->LoadColSetup();
    ShowMdiChild(window, parent);
}
