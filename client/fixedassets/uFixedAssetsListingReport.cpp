/*
 * Builds two fixed-asset reports in one window. 'D' is the depreciation table of one period; any
 * other kind is the accumulated-workload list of a range of periods and a class. tbQueryClick asks
 * the conditions. BuildReport runs the kind's SQL into the shared QueryDataSet2, fills the grid
 * from row 1 and closes the data set. Total then puts the 合计 row at the first row with an empty
 * row-number cell.
 */
#include "uFixedAssetsListingReport.h"

#include "ClientDataSet.h"
#include "FixedAssetReports.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoInput.h"

#include <QApplication>
#include <QBoxLayout>

namespace {

// The grid keeps at least this many rows, so a short or failed report still fills the window.
constexpr int kMinimumRows = 20;

QString AmountText(const Decimal &value)
{
    return value.rescaled(KindDecimals(dkAmount)).toString();
}

Decimal AmountOf(const QString &text)
{
    // Thousands separators are removed before parsing, and text that still does not parse, such as
    // an empty cell, counts as zero. Example: '1,234.50' gives 1234.50.
    return Decimal::parse(QString(text).remove(u',')).value_or(Decimal(0, 0));
}

QString WholeText(const TField &field)
{
    // The cast truncates toward zero, so 12.7 shows as 12.
    return QString::number(qint64(field.AsFloat()));
}

// Adds a caption and an empty value label with a gap after them; the caller fills the value later.
QLabel *TitleValue(TfrmBaseQueryForm &form, const QString &caption, QBoxLayout *title)
{
    title->addWidget(new QLabel(caption, form.pnlTitle));
    auto *value = new QLabel(form.pnlTitle);
    title->addWidget(value);
    title->addSpacing(16);
    return value;
}

} // namespace

TfrmFixReport::TfrmFixReport(int FunctionId, QChar Kind, QWidget *parent) : TfrmBaseQueryForm(parent), m_kind(Kind)
{
    const QString caption = Kind == u'D' ? QStringLiteral("固定资产折旧表") : QStringLiteral("累计工作量查询");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    setProperty("FunctionID", FunctionId);
    auto *title = static_cast<QBoxLayout *>(pnlTitle->layout());
    auto *values = new QHBoxLayout;
    pnlYear = TitleValue(*this, QStringLiteral("会计年度:"), values);
    pnlMonth = TitleValue(*this, QStringLiteral("会计期间:"), values);
    PnlFixType = TitleValue(*this, QStringLiteral("资产类别:"), values);
    PnlFixType->setText(QStringLiteral("全部"));
    values->addStretch();
    // The values row goes just below the caption inside the title panel.
    title->insertLayout(title->indexOf(lblCaption) + 1, values);
    tbQuery = Item(QStringLiteral("tbQuery"));
    tbQuery->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, &TfrmFixReport::tbQueryClick);
    const QStringList headings = Kind == u'D'
        ? QStringList{QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("固定资产名称"), QStringLiteral("预计使用月份（工作量）"),
                      QStringLiteral("期初原值"), QStringLiteral("期初累计折旧"), QStringLiteral("月折旧率（%）"), QStringLiteral("本期计提折旧"),
                      QStringLiteral("本年累计折旧"), QStringLiteral("总累计折旧")}
        : QStringList{QStringLiteral("行号"), QStringLiteral("期间"), QStringLiteral("编号"), QStringLiteral("固定资产名称"),
                      QStringLiteral("工作总量"), QStringLiteral("本期工作量"), QStringLiteral("期末累计工作量")};
    MainGrid->SetColCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        MainGrid->GridCols()[c]->SetCaption(headings[c]);
    MainGrid->SetRowCount(kMinimumRows);
    FormCreate();
}

void TfrmFixReport::tbQueryClick()
{
    int first = 0, second = 0;
    QString classId;
    AskFixConditions(m_kind, first, second, classId, windowTitle(), this);
    // Both values at zero mean no conditions were given, and the grid is left as it was.
    if (first != 0 || second != 0)
        BuildReport(first, second, classId);
}

void TfrmFixReport::BuildReport(int First, int Second, const QString &ClassID)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnlYear->setText(DataModule1->GetWorkingDate().toString(QStringLiteral("yyyy")));
    pnlMonth->setText(m_kind == u'D' ? QString::number(First) : QStringLiteral("%1 至 %2").arg(First).arg(Second));
    MainGrid->ClearGrid();
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    // The class id is read as a number, so blank or non-numeric text gives 0.
    const QString sql = m_kind == u'D' ? DepreciationTableSql(First) : WorkloadReportSql(First, Second, ClassID.trimmed().toLongLong());
    if (!OpenSqlIntoDataSet(sql, rows)) {
        rows->Close();
        MainGrid->SetRowCount(kMinimumRows);
    } else {
        // Two spare rows leave room for the total. Example: 30 records give 32 rows, while 5
        // records still give 20.
        MainGrid->SetRowCount(std::max(kMinimumRows, rows->RecordCount() + 2));
        if (m_kind == u'D')
            FillDepreciation(*rows);
        else
            FillWorkload(*rows);
        rows->Close();
        MainGrid->SetTopRow(1);
        MainGrid->SetRow(1);
    }
    // The cursor is restored on both the failed and the filled path, and Total runs either way.
    QApplication::restoreOverrideCursor();
    Total();
}

void TfrmFixReport::FillDepreciation(TClientDataSet &rows)
{
    const auto amount = [&rows](const char *field) { return AmountText(rows.FieldByName(QString::fromLatin1(field)).AsCurrency()); };
    int n = 1;
    // n is both the grid row and the row number shown. Monthrate arrives as a float and is turned
    // into a decimal at the amount scale; the other amounts are currency.
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
        MainGrid->SetRowCells(n, {QString::number(n), rows.FieldByName(QStringLiteral("CodeName")).AsString().trimmed(),
                                  rows.FieldByName(QStringLiteral("LongName")).AsString().trimmed(),
                                  rows.FieldByName(QStringLiteral("Pmonth")).AsString().trimmed(), amount("OriTotal"),
                                  amount("qhisdep"),
                                  AmountText(Decimal::fromDouble(rows.FieldByName(QStringLiteral("Monthrate")).AsFloat(),
                                                                 KindDecimals(dkAmount))),
                                  amount("Total1"), amount("YearDep"), amount("AllYearDep")});
}

void TfrmFixReport::FillWorkload(TClientDataSet &rows)
{
    int n = 1;
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
        MainGrid->SetRowCells(n, {QString::number(n), rows.FieldByName(QStringLiteral("Period")).AsString().trimmed(),
                                  rows.FieldByName(QStringLiteral("CodeName")).AsString().trimmed(),
                                  rows.FieldByName(QStringLiteral("LongName")).AsString().trimmed(),
                                  rows.FieldByName(QStringLiteral("Qty1")).AsString().trimmed(),
                                  WholeText(rows.FieldByName(QStringLiteral("Qty2"))), WholeText(rows.FieldByName(QStringLiteral("Qty3")))});
    // Each earlier period of an asset shows the workload accumulated at its own end.
    for (int r = n - 1; r >= 2; --r) {
        // This walks upward: column 6 minus column 5 is the total before row r's period. When the
        // row above has the same code in column 2, that total becomes its end figure, and the row
        // above then feeds the next step. Example: row 4 shows 5 this period and 120 at the end,
        // so row 3 of the same asset ends at 115. A zero result leaves the row above as read.
        const Decimal before = AmountOf(MainGrid->Cells(6, r)) - AmountOf(MainGrid->Cells(5, r));
        if (!before.isZero() && MainGrid->Cells(2, r - 1) == MainGrid->Cells(2, r))
            MainGrid->SetCells(6, r - 1, before.toString());
    }
}

void TfrmFixReport::Total()
{
    m_totalRow = 1;
    // The first row with an empty row-number cell is the total row, right after the data, or row 1
    // when there is no data.
    while (m_totalRow < MainGrid->RowCount() && !MainGrid->Cells(0, m_totalRow).isEmpty())
        ++m_totalRow;
    // The grid grows when the data reach its end, so the total row always exists.
    MainGrid->SetRowCount(std::max(MainGrid->RowCount(), m_totalRow + 2));
    MainGrid->SetRowCells(m_totalRow, {});
    MainGrid->SetCells(2, m_totalRow, QStringLiteral("合计"));
    // Amounts only: planned months and rates add up to nothing.
    const QList<int> totalled = m_kind == u'D' ? QList<int>{4, 5, 7, 8, 9} : QList<int>{5};
    for (int c : totalled) {
        Decimal sum(0, 0);
        // Every row above the total is summed, and cells that do not parse count as zero.
        for (int r = 1; r < m_totalRow; ++r)
            sum = sum + AmountOf(MainGrid->Cells(c, r));
        MainGrid->SetCells(c, m_totalRow, AmountText(sum));
    }
}

void ShowFixReport(int FunctionId, QChar Kind, QWidget *parent)
{
    auto *window = new TfrmFixReport(FunctionId, Kind);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Column setup loads before the window shows, and the conditions are asked at once, so the
    // window opens on its first query.
    window->MainGrid->LoadColSetup();
    ShowMdiChild(window, parent);
    window->tbQueryClick();
}
