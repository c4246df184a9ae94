/*
 * Shows one employee's pay month by month. BuildColumns puts 序号 and 月份 first and the pay columns
 * after them. LoadRows gives each month from firstMonth to lastMonth its own row with that
 * accounting period's sums, and then a totals row. ShowPayReportDetail calls these in order:
 * columns, labels, saved column setup, then rows.
 */
#include "uLaboragePayReportDetail.h"

#include "AccountingPeriods.h"
#include "PieceWageReport.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

namespace {
// Indexed by month - 1.
const char *const kMonths[] = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
}

TfrmPayReportDetail::TfrmPayReportDetail(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("个人工资明细"));
    lblCaption->setText(QStringLiteral("个人工资明细"));
    lblDate = AddTitleLabel(*this, QStringLiteral("lblDate"));
    lblE = AddTitleLabel(*this, QStringLiteral("lblE"));
    FormCreate();
}

void TfrmPayReportDetail::BuildColumns()
{
    // The pay columns start after the two fixed columns at 0 and 1.
    Columns.First = 2;
    Columns.Load();
    MainGrid->SetColCount(Columns.End());
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("序号"));
    MainGrid->GridCols()[1]->SetCaption(QStringLiteral("月份"));
    Columns.SetUp(*MainGrid);
}

void TfrmPayReportDetail::LoadRows(const QString &employeeId, int firstMonth, int lastMonth)
{
    MainGrid->ClearGrid();
    const int months = lastMonth - firstMonth + 1;
    // Months 3 to 5 give 3 rows plus the header and total rows, 5 in all. The minimum of 2 keeps
    // the header and total rows when lastMonth is below firstMonth.
    MainGrid->SetRowCount(std::max(2, months + 2));
    for (int m = firstMonth; m <= lastMonth; ++m) {
        const int row = m - firstMonth + 1;
        MainGrid->SetCells(0, row, QString::number(row));
        MainGrid->SetCells(1, row, QString::fromUtf8(kMonths[m - 1]));
        Columns.ClearRow(*MainGrid, row);
        QString first, last;
        // A month with no period dates keeps its cleared row and gets no row total.
        if (!GetPeriodDates(m, first, last))
            continue;
        AddPaySums(*MainGrid, Columns, ReadPaySums(first, last, {employeeId, QString(), QString()}),
                   [row](const QString &) { return row; });
        Columns.Totals(*MainGrid, row);
    }
    // The totals row follows the last month; with months 3 to 5 it is row 4.
    const int total = months + 1;
    MainGrid->SetCells(1, total, QStringLiteral("合计:"));
    Columns.SumRows(*MainGrid, months, total);
}

TfrmPayReportDetail *ShowPayReportDetail(const QString &employeeId, const QString &employeeName, int firstMonth,
                                         int lastMonth, QWidget *parent)
{
    auto *window = new TfrmPayReportDetail(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->BuildColumns();
    const int year = DataModule1 ? DataModule1->GetWorkingDate().year() : QDate::currentDate().year();
    window->lblE->setText(QStringLiteral("职员:") + employeeName);
    window->lblDate->setText(QStringLiteral("统计时间从:%1年%2月 到 %1年%3月").arg(year).arg(firstMonth).arg(lastMonth));
    window->MainGrid->LoadColSetup();
    window->LoadRows(employeeId, firstMonth, lastMonth);
    ShowMdiChild(window, parent);
    return window;
}
