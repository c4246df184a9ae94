/*
 * Shows each work class that has procedures, with its number of procedures and the wages summed
 * over one month's date range. LoadRows first totals amounts per parent class in the month into a
 * hash, then lists the classes with their procedure counts and looks up each class's total.
 * SetMonth must run before LoadRows, because the query dates come from Month. 工序明细, or a double
 * click, opens the selected class's procedure detail for the same dates.
 */
#include "uLaborageQueryWorkOrderStatistic.h"

#include "ClientDataSet.h"
#include "PayrollAmount.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uLaborageQueryWorkOrderDetail.h"

#include <QHash>

namespace {
constexpr int kMinRows = 18;
enum { colNo, colName, colCount, colAmount };
}

TWorksCount::TWorksCount(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("工种-工序统计表"));
    lblCaption->setText(QStringLiteral("工种工序统计表"));
    labDate = AddTitleLabel(*this, QStringLiteral("labDate"));
    tbDetail = AddReportCommand(*this, QStringLiteral("工序明细"), QStringLiteral("tbDetail"));
    connect(tbDetail, &QAction::triggered, this, &TWorksCount::tbDetailClick);
    SetUpListGrid(*MainGrid, {QStringLiteral("序号"), QStringLiteral("工种名称"), QStringLiteral("工序数"), QStringLiteral("应计工资")},
                  colCount, colAmount, kMinRows);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TWorksCount::tbDetailClick);
    FormCreate();
}

void TWorksCount::SetMonth(const TPieceMonth &month)
{
    Month = month;
    labDate->setText(month.Label());
}

void TWorksCount::LoadRows()
{
    // Class id mapped to wages summed over the month; a class with no records is absent and shows
    // the default amount.
    QHash<qint64, Decimal> amounts;
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select p.ParentID as KID, sum(t.SumTo) as SumTo from AAAAAIT t join AAAAAIS p on p.id = t.workoid "
                           "where t.date >= %1 and t.date <= %2 group by p.ParentID")
                .arg(SqlLiteral(Month.FirstDay), SqlLiteral(Month.LastDay)))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            amounts.insert(rows->FieldByName(QStringLiteral("KID")).AsInteger(), FieldAmount(*rows, QStringLiteral("SumTo")));
        rows->Close();
    }
    // The inner join leaves out classes without procedures; the count is taken per class.
    TClientDataSet *rows = OpenReportRows(
        QStringLiteral("select c.id as id, c.ShortName as ShortName, count(p.id) as N from AAAAAIQ c "
                       "join AAAAAIS p on p.ParentID = c.id group by c.id, c.ShortName order by c.id"));
    if (!rows) {
        MainGrid->ClearGrid();
        return;
    }
    FillListGrid(*MainGrid, *rows, kMinRows, [&amounts](TClientDataSet &set, qint64 &id) {
        id = set.FieldByName(QStringLiteral("id")).AsInteger();
        return QStringList{set.FieldByName(QStringLiteral("ShortName")).AsString(), set.FieldByName(QStringLiteral("N")).AsString(),
                           WageAmountText(amounts.value(id))};
    });
}

void TWorksCount::tbDetailClick()
{
    // Row 0 is the header. A row whose linked-grid column 1 is empty is padding, so nothing opens
    // for it.
    const int row = MainGrid->Row();
    if (row < 1 || MainGrid->LinkGrid()->Cells(1, row).isEmpty())
        return;
    // The value in linked-grid column 1 is taken as the class id; the detail opens under this
    // window's parent, not as a child of this window.
    ShowWorkProcedureDetail(MainGrid->LinkGrid()->Cells(1, row).toLongLong(), MainGrid->Cells(colName, row), Month.FirstDay,
                            Month.LastDay, parentWidget());
}

void ShowWorkOrderStatistic(int functionId, QWidget *parent)
{
    TPieceMonth month;
    // Cancelling the month question opens no window.
    if (!AskPieceMonth(month))
        return;
    auto *window = new TWorksCount(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("FunctionID", functionId);
    window->SetMonth(month);
    window->MainGrid->LoadColSetup();
    // Rows are loaded only after SetMonth has set the dates that LoadRows queries.
    window->LoadRows();
    ShowMdiChild(window, parent);
}
