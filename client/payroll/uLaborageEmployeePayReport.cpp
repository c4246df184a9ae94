/*
 * Builds the 职员工资报表 window. BuildColumns lays out four leading columns, the wage block from
 * TPayColumns and four hidden key columns. tbQueryClick then asks the conditions, and LoadRows
 * fills one level of the employee tree. Level holds the employee id of the open category: a double
 * click on a category row moves into it, and tbExitClick moves back up by dropping five
 * characters, closing the window at the root. The month range's sums go to the first row whose
 * employee id begins the sum's id, so a category row collects everyone below it. The department
 * view and the list window read the same grid.
 */
#include "uLaborageEmployeePayReport.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "KnownIds.h"
#include "PayReportDepartments.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uLaboragePayReportDetail.h"
#include "uLaboragePayReportList.h"
#include "uMessageForm.h"

#include <QMouseEvent>

namespace {
// The grid never shows fewer rows than this, however few employees a level has; LoadRows grows it
// to the record count plus two.
constexpr int kMinRows = 28;

// The name of an employee-table row, "全部" for the root.
QString TreeName(const QString &id)
{
    // An id shorter than six characters names the root. A failed query or a missing row gives an
    // empty name, which Shown prints as 全部.
    if (id.size() < 6)
        return QStringLiteral("全部");
    TClientDataSet *rows = OpenReportRows(QStringLiteral("select LongName from AAAAADG where SelfID = %1").arg(SqlLiteral(id)));
    if (!rows)
        return QString();
    const QString name = rows->Eof() ? QString() : rows->FieldByName(QStringLiteral("LongName")).AsString();
    rows->Close();
    return name;
}

// Labels print an empty condition or level name as 全部.
QString Shown(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("全部") : name;
}
} // namespace

TfrmPayReport::TfrmPayReport(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("职员工资报表"));
    lblCaption->setText(QStringLiteral("职员工资报表"));
    lblPar = AddTitleLabel(*this, QStringLiteral("lblPar"));
    lblDate = AddTitleLabel(*this, QStringLiteral("lblDate"));
    lblE = AddTitleLabel(*this, QStringLiteral("lblE"));
    lblD = AddTitleLabel(*this, QStringLiteral("lblD"));
    tbQuery = AddReportCommand(*this, QStringLiteral("查询"), QStringLiteral("tbQuery"));
    tbDetail = AddReportCommand(*this, QStringLiteral("个人明细"), QStringLiteral("tbDetail"));
    connect(tbQuery, &QAction::triggered, this, [this] {
        if (tbQueryClick())
            LoadRows();
    });
    tbDistribution = AddReportCommand(*this, QStringLiteral("部门统计"), QStringLiteral("tbDistribution"));
    tbList = AddReportCommand(*this, QStringLiteral("列表"), QStringLiteral("tbList"));
    DepGrid = AddDepartmentView(*this);
    connect(tbDetail, &QAction::triggered, this, &TfrmPayReport::tbDetailClick);
    connect(tbDistribution, &QAction::triggered, this, &TfrmPayReport::tbDistributionClick);
    connect(tbList, &QAction::triggered, this, &TfrmPayReport::tbListClick);
    // Drops the connections from tbExit to this window, so 退出 runs tbExitClick and walks back up
    // the tree.
    tbExit->disconnect(this);
    connect(tbExit, &QAction::triggered, this, &TfrmPayReport::tbExitClick);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TfrmPayReport::MainGridDblClick);
    // Esc on the grid, and a right click below its header, go back as 退出 does.
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            // The key is cleared once it has been used for going back.
            key = 0;
            tbExitClick();
        }
    };
    connect(MainGrid, &TStringExGrid::OnMouseDown, this, [this](QMouseEvent *e) {
        // Row 0 is the header, so a right click there does not go back.
        if (e->button() == Qt::RightButton && MainGrid->MouseCoord(int(e->position().x()), int(e->position().y())).Y > 0)
            tbExitClick();
    });
    MainGrid->SetDrawFooter(true);
    FormCreate();
}

void TfrmPayReport::BuildColumns()
{
    // The wage block starts after the four leading columns; First is set before Load reads the
    // items.
    Columns.First = 4;
    Columns.Load();
    // ParentIdCol() is the last of the four key columns past the wage block, so the grid needs one
    // column more.
    MainGrid->SetColCount(ParentIdCol() + 1);
    const char *leading[] = {"序号", "部门", "用户编码", "姓名"};
    for (int c = 0; c < 4; ++c)
        MainGrid->GridCols()[c]->SetCaption(QString::fromUtf8(leading[c]));
    Columns.SetUp(*MainGrid);
    const char *keys[] = {"部门ID", "员工ID", "NodeSum", "ParentID"};
    for (int k = 0; k < 4; ++k) {
        MainGrid->GridCols()[DepartmentIdCol() + k]->SetCaption(QString::fromUtf8(keys[k]));
        // The key columns carry the department id, the employee id, NodeSum and the parent id that
        // navigation and the department view read.
        MainGrid->GridCols()[DepartmentIdCol() + k]->IsSystemID = true;
    }
    MainGrid->SetRowCount(kMinRows);
}

bool TfrmPayReport::tbQueryClick()
{
    if (!AskPayReportConditions(Conditions))
        return false;
    // Without the data module the year falls back to today's; both months lie in that one year.
    const int year = DataModule1 ? DataModule1->GetWorkingDate().year() : QDate::currentDate().year();
    lblD->setText(QStringLiteral("部门:") + Shown(Conditions.DepartmentName));
    lblE->setText(QStringLiteral("职员:") + Shown(Conditions.EmployeeName));
    lblDate->setText(QStringLiteral("统计时间从:%1年%2月 到 %1年%3月").arg(year).arg(Conditions.FirstMonth).arg(Conditions.LastMonth));
    QString unused;
    // FirstDate keeps the first date of the first month and LastDate the last date of the last
    // month; the other halves go to unused.
    GetPeriodDates(Conditions.FirstMonth, FirstDate, unused);
    GetPeriodDates(Conditions.LastMonth, unused, LastDate);
    // With an employee chosen, the level becomes that id's parent, found by dropping the last five
    // characters: "0000100003" opens "00001". An id of five characters or fewer opens the root.
    // Without an employee the level stays where it was.
    if (!Conditions.EmployeeId.isEmpty()) {
        Level = Conditions.EmployeeId.size() > 5 ? Conditions.EmployeeId.left(Conditions.EmployeeId.size() - 5) : knownid::kTreeRoot;
        LevelName = TreeName(Level);
    }
    lblPar->setText(QStringLiteral("职员分类:") + Shown(LevelName));
    return true;
}

bool TfrmPayReport::RowHolds(int row) const
{
    // Row 0 is the header. A data row has its sequence cell filled, so every scan stops at the
    // first empty row.
    return row > 0 && row < MainGrid->RowCount() && !MainGrid->Cells(0, row).isEmpty();
}

void TfrmPayReport::LoadRows()
{
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(kMinRows);
    TPayScope scope{Conditions.EmployeeId, Conditions.DepartmentId, QString()};
    QString condition = ScopeCondition(scope);
    // Only the children of Level are listed. A failed query leaves the cleared grid of kMinRows
    // rows.
    TClientDataSet *rows = OpenReportRows(EmployeeRowsSql(QStringLiteral("e.ParentID = %1%2").arg(SqlLiteral(Level), condition)));
    if (!rows)
        return;
    // For example, 40 records give 42 rows, and 10 records give kMinRows.
    MainGrid->SetRowCount(std::max(kMinRows, rows->RecordCount() + 2));
    int row = 1;
    for (rows->First(); !rows->Eof(); rows->Next(), ++row) {
        // NodeSum above zero marks a category, shown with an arrow after its number.
        const bool category = rows->FieldByName(QStringLiteral("NodeSum")).AsInteger() > 0;
        Columns.SetEmployeeRow(*MainGrid, row, QString::number(row) + (category ? QStringLiteral(" ↓") : QString()), *rows);
    }
    rows->Close();
    // scope.Level is set after ScopeCondition was built, so it narrows only the sums, and only
    // below the root.
    if (Level != knownid::kTreeRoot)
        scope.Level = Level;
    // Each sum goes to the first row whose employee id begins the sum's: a category row
    // collects everybody below it.
    AddPaySums(*MainGrid, Columns, ReadPaySums(FirstDate, LastDate, scope), [this](const QString &person) {
        for (int r = 1; RowHolds(r); ++r)
            if (person.startsWith(MainGrid->Cells(EmployeeIdCol(), r)))
                return r;
        // A sum that no row's id begins is given -1.
        return -1;
    });
    // Row totals are computed only once every sum has been added.
    for (int r = 1; RowHolds(r); ++r)
        Columns.Totals(*MainGrid, r);
}

void TfrmPayReport::MainGridDblClick()
{
    const int row = MainGrid->Row();
    // Only a category row opens; an employee row (NodeSum "0") or an empty row is ignored.
    if (!RowHolds(row) || MainGrid->Cells(NodeSumCol(), row) == QLatin1String("0"))
        return;
    Level = MainGrid->Cells(EmployeeIdCol(), row);
    // Column 3 is 姓名, here the category's name.
    LevelName = MainGrid->Cells(3, row);
    LoadRows();
    lblPar->setText(QStringLiteral("职员分类:") + Shown(LevelName));
}

void TfrmPayReport::tbExitClick()
{
    // While the department view is open, 退出 first closes it instead of moving up.
    if (DepGrid->isVisible()) {
        tbDistributionClick();
        return;
    }
    if (Level == knownid::kTreeRoot) {
        close();
        return;
    }
    // Going up drops five characters of Level, e.g. "0000100002" to "00001"; the name is then read
    // from the employee table.
    Level = Level.size() > 5 ? Level.left(Level.size() - 5) : knownid::kTreeRoot;
    LoadRows();
    LevelName = TreeName(Level);
    lblPar->setText(QStringLiteral("职员分类:") + Shown(LevelName));
}

void TfrmPayReport::tbDetailClick()
{
    const int row = MainGrid->Row();
    // Details need a single employee: a filled row with NodeSum "0".
    if (!RowHolds(row) || MainGrid->Cells(NodeSumCol(), row) != QLatin1String("0")) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择一个具体的职员。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    ShowPayReportDetail(MainGrid->Cells(EmployeeIdCol(), row), MainGrid->Cells(3, row), Conditions.FirstMonth,
                        Conditions.LastMonth, parentWidget());
}

int TfrmPayReport::DataRows() const
{
    int rows = 0;
    // Counts the consecutive data rows from row 1.
    while (RowHolds(rows + 1))
        ++rows;
    return rows;
}

void TfrmPayReport::tbDistributionClick()
{
    const bool show = !DepGrid->isVisible();
    // The view toggles. While it shows, 查询 and 个人明细 are disabled and the button offers the way
    // back to employees.
    if (show)
        ShowDepartmentView(*DepGrid, *MainGrid, Columns, DepartmentIdCol(), DataRows());
    else
        HideDepartmentView(*DepGrid, *MainGrid);
    tbDistribution->setText(show ? QStringLiteral("职员统计") : QStringLiteral("部门统计"));
    tbQuery->setEnabled(!show);
    tbDetail->setEnabled(!show);
}

void TfrmPayReport::tbListClick()
{
    bool categories = false;
    // A list is offered only when at least one row is a category.
    for (int row = 1; RowHolds(row); ++row)
        categories = categories || MainGrid->Cells(NodeSumCol(), row).toInt() > 0;
    if (!categories) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("当前统计结果没有分级，不需要显示列表(列表数据与当前数据一致)。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    ShowPayReportList(*this, parentWidget());
}

void ShowPayReport(int functionId, QWidget *parent)
{
    auto *window = new TfrmPayReport(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("FunctionID", functionId);
    // Columns are built before the saved column setup is loaded. The conditions dialog opens once
    // the window shows, and cancelling it leaves the empty grid.
    window->BuildColumns();
    window->MainGrid->LoadColSetup();
    ShowMdiChild(window, parent);
    if (window->tbQueryClick())
        window->LoadRows();
}
