/*
 * Lists one work class's procedures with the quantity and wages summed over a date range, and can
 * hide procedures whose wages are zero. LoadRows runs two queries. The first sums quantity and
 * amount per procedure within the range into a hash keyed by procedure id. The second lists every
 * procedure of the class in id order, and each grid row takes its sums from the hash, so a
 * procedure with no records in the range shows default (zero) sums. chbAllClick then sets each
 * row's height from the checkbox and that row's amount.
 */
#include "uLaborageQueryWorkOrderDetail.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "PayrollAmount.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"

#include <QBoxLayout>
#include <QHash>

namespace {
// Minimum number of data rows the grid is padded to.
constexpr int kMinRows = 18;
enum { colNo, colName, colQuantity, colPrice, colAmount };

// Shows the quantity at the decimal places configured for quantities.
QString QuantityText(const Decimal &quantity)
{
    return quantity.rescaled(KindDecimals(dkQuantity)).toString();
}
}

TWorkODetail::TWorkODetail(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("工序明细表"));
    lblCaption->setText(QStringLiteral("工序明细表"));
    labName = AddTitleLabel(*this, QStringLiteral("labName"));
    chbAll = new QCheckBox(QStringLiteral("工序数量为零的工序不显示"), pnlTitle);
    chbAll->setObjectName(QStringLiteral("chbAll"));
    chbAll->setProperty("Tag", 99);
    // The checkbox goes directly after labName in the title bar; the cast assumes that bar's
    // layout is a QBoxLayout.
    static_cast<QBoxLayout *>(pnlTitle->layout())->insertWidget(pnlTitle->layout()->indexOf(labName) + 1, chbAll);
    connect(chbAll, &QCheckBox::toggled, this, &TWorkODetail::chbAllClick);
    SetUpListGrid(*MainGrid,
                  {QStringLiteral("序号"), QStringLiteral("工序名称"), QStringLiteral("数量"), QStringLiteral("工序单价"),
                   QStringLiteral("应计工资合计")},
                  colQuantity, colAmount, kMinRows);
    FormCreate();
}

void TWorkODetail::LoadRows(qint64 classId, const QString &firstDay, const QString &lastDay)
{
    struct TSums { Decimal Quantity, Amount; };
    QHash<qint64, TSums> sums;
    // If this query cannot be opened, the hash stays empty and every procedure shows zero quantity
    // and wages.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select t.workoid as OID, sum(t.Quantity) as Quantity, sum(t.SumTo) as SumTo from AAAAAIT t "
                           "join AAAAAIS p on p.id = t.workoid where p.ParentID = %1 and t.date >= %2 and t.date <= %3 "
                           "group by t.workoid")
                .arg(classId)
                .arg(SqlLiteral(firstDay), SqlLiteral(lastDay)))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            sums.insert(rows->FieldByName(QStringLiteral("OID")).AsInteger(),
                        {FieldAmount(*rows, QStringLiteral("Quantity")), FieldAmount(*rows, QStringLiteral("SumTo"))});
        rows->Close();
    }
    TClientDataSet *rows = OpenReportRows(
        QStringLiteral("select id, ShortName, cost from AAAAAIS where ParentID = %1 order by id").arg(classId));
    if (!rows) {
        MainGrid->ClearGrid();
        return;
    }
    // The lambda writes each row's id through the reference for FillListGrid to keep, and returns
    // the visible cells after the row number.
    FillListGrid(*MainGrid, *rows, kMinRows, [&sums](TClientDataSet &set, qint64 &id) {
        id = set.FieldByName(QStringLiteral("id")).AsInteger();
        // value() returns a default TSums for a procedure that has no records in the range.
        const TSums s = sums.value(id);
        return QStringList{set.FieldByName(QStringLiteral("ShortName")).AsString(), QuantityText(s.Quantity),
                           FieldAmount(set, QStringLiteral("cost")).toShortString(), WageAmountText(s.Amount)};
    });
    // Applies the current hide setting to the freshly filled rows.
    chbAllClick();
}

void TWorkODetail::chbAllClick()
{
    // Starts below the header row and stops at the first row with an empty number cell, so padding
    // rows are never touched.
    for (int row = 1; row < MainGrid->RowCount() && !MainGrid->Cells(colNo, row).isEmpty(); ++row) {
        const bool hide = chbAll->isChecked() && CellAmount(*MainGrid, colAmount, row).isZero();
        // A zero-amount row gets height -1 while the box is checked; every other row is set back
        // to the default height, so unchecking the box restores them all.
        MainGrid->SetRowHeights(row, hide ? -1 : MainGrid->DefaultRowHeight());
    }
}

TWorkODetail *ShowWorkProcedureDetail(qint64 classId, const QString &className, const QString &firstDay,
                                      const QString &lastDay, QWidget *parent)
{
    auto *window = new TWorkODetail(parent);
    // The window deletes itself when closed, so the returned pointer is valid only while it is
    // open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->labName->setText(QStringLiteral("工种名称:") + className);
    // The saved column setup is loaded before the rows are filled.
    window->MainGrid->LoadColSetup();
    window->LoadRows(classId, firstDay, lastDay);
    ShowMdiChild(window, parent);
    return window;
}
