/*
 * Helpers the piece-wage reports share: the month a report covers, rows from the shared query set,
 * amounts from fields and cells, extra title labels and toolbar commands on a query form, and the
 * class and procedure list grids. FillListGrid writes ids into the linked grid that SetUpListGrid
 * creates, so the grid must be set up first.
 */
#include "PieceWageReport.h"

#include "ClientDataSet.h"
#include "ExComCtrls.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uBaseQueryForm.h"
#include "uSelectDate.h"

#include <QBoxLayout>

QString TPieceMonth::Label() const
{
    return QStringLiteral("统计期间:%1年%2月").arg(Year).arg(Month);
}

TPieceMonth PieceMonth(int year, int month)
{
    TPieceMonth m;
    m.Year = year;
    m.Month = month;
    m.FirstDay = QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    // For year 2026 and month 3, FirstDay is "2026-03-01". left(8) keeps "2026-03-", so LastDay
    // becomes "2026-03-31".
    m.LastDay = m.FirstDay.left(8) + QStringLiteral("31");
    return m;
}

bool AskPieceMonth(TPieceMonth &month)
{
    int year = 0, m = 0;
    // Starts from the login's wage month; the books are not checked here.
    LoginWageMonth(year, m);
    if (!SelectYearMonth(year, m, TSelectDateStart::Given))
        return false;
    month = PieceMonth(year, m);
    return true;
}

TClientDataSet *OpenReportRows(const QString &sql)
{
    // Every report opens into the same set, so a later open replaces any rows not yet read.
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    if (OpenSqlIntoDataSet(sql, rows))
        return rows;
    // Closed on failure, so no earlier rows remain in the set.
    rows->Close();
    return nullptr;
}

Decimal FieldAmount(const TClientDataSet &rows, const QString &field)
{
    const TField *value = rows.FindField(field);
    return value ? ReadWageAmount(value->AsString()).value_or(Decimal()) : Decimal();
}

Decimal CellAmount(const TStringExGrid &grid, int col, int row)
{
    return ReadWageAmount(grid.Cells(col, row)).value_or(Decimal());
}

QLabel *AddTitleLabel(TfrmBaseQueryForm &form, const QString &name)
{
    auto *label = new QLabel(form.pnlTitle);
    label->setObjectName(name);
    // The title panel's layout is taken to be a box layout, so the label can go right after
    // lblCaption.
    auto *title = static_cast<QBoxLayout *>(form.pnlTitle->layout());
    title->insertWidget(title->indexOf(form.lblCaption) + 1, label);
    return label;
}

QAction *AddReportCommand(TfrmBaseQueryForm &form, const QString &caption, const QString &name)
{
    auto *command = new QAction(caption, &form);
    command->setObjectName(name);
    form.TBToolbar1->insertAction(form.tbPrint, command);
    return command;
}

void SetUpListGrid(TStringExGrid &grid, const QStringList &captions, int decimalCol, int moneyCol, int minRows)
{
    grid.SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c)
        grid.GridCols()[c]->SetCaption(captions[c]);
    grid.GridCols()[decimalCol]->SetDataTypePro(dpDecimal);
    grid.GridCols()[moneyCol]->SetControlType(ctCurrency);
    grid.SetCreateLinkGrid(true);
    grid.LinkGrid()->SetColCount(2);
    grid.SetRowCount(minRows);
    grid.SetDrawFooter(true);
}

void FillListGrid(TStringExGrid &grid, TClientDataSet &rows, int minRows,
                  const std::function<QStringList(TClientDataSet &rows, qint64 &id)> &row)
{
    grid.ClearGrid();
    grid.LinkGrid()->ClearGrid();
    // Row 0 holds the captions. With minRows 10, three records keep 10 rows, and twelve records
    // give 14.
    grid.SetRowCount(std::max(minRows, rows.RecordCount() + 2));
    grid.LinkGrid()->SetRowCount(grid.RowCount());
    int n = 1;
    // n numbers the rows from 1 and advances with each record.
    for (rows.First(); !rows.Eof(); rows.Next(), ++n) {
        qint64 id = 0;
        grid.SetRowCells(n, QStringList{QString::number(n)} + row(rows, id));
        grid.LinkGrid()->SetCells(1, n, QString::number(id));
    }
    // The set is closed once its rows are copied.
    rows.Close();
}
