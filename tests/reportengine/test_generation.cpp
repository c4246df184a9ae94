// Generation of list reports: pages, page breaks, rows per page, empty rows, feet, totals,
// page columns, the second pass and the per-page header and footer copies.

#include "ListReport.h"

#include "uMessageForm.h"

#include <QDate>
#include <QTextDocument>

namespace {

int DetailRows(ListReport &list, int page)
{
    int rows = 0;
    auto p = list.Page(page);
    for (const TZrReportLine *line : p->Lines()) {
        const QString second = line->Cell(1) ? line->Cell(1)->GetDisplayText() : QString();
        const QString first = line->Cell(0)->GetDisplayText();
        bool number = false;
        first.toInt(&number);
        if (number || (first.isEmpty() && second.isEmpty()))
            ++rows;
    }
    return rows;
}

} // namespace

TEST(ListStyle, RecordsFlowOverPagesWithHeadsFeetAndTotals)
{
    ListReport list(100);
    list.report.Prepare();
    ASSERT_GE(list.report.PageCount(), 3);
    const QStringList first = list.Column(0, 0);
    EXPECT_EQ(first.value(0), QStringLiteral("销售清单"));
    EXPECT_EQ(first.value(1), QStringLiteral("单号"));
    EXPECT_EQ(first.value(2), QStringLiteral("1"));
    // Later pages have no report head; the report foot only on the last page.
    const QStringList second = list.Column(1, 0);
    EXPECT_EQ(second.value(0), QStringLiteral("单号"));
    EXPECT_FALSE(first.contains(QStringLiteral("总计")));
    const int last = list.report.PageCount() - 1;
    const QStringList lastColumn = list.Column(last, 0);
    EXPECT_EQ(lastColumn.last(), QStringLiteral("总计"));
    EXPECT_EQ(list.Column(last, 1).last(), QStringLiteral("50500"));
    // Every record exactly once, in order; each page foot totals its own page.
    QStringList numbers;
    for (int p = 0; p <= last; ++p) {
        const QStringList column = list.Column(p, 0), amounts = list.Column(p, 1);
        int pageSum = 0;
        for (int i = 0; i < column.size(); ++i) {
            bool ok = false;
            column[i].toInt(&ok);
            if (ok) {
                numbers << column[i];
                pageSum += amounts[i].toInt();
            }
        }
        const int footAt = int(column.indexOf(QStringLiteral("本页小计")));
        ASSERT_GE(footAt, 0) << "page " << p;
        EXPECT_EQ(amounts[footAt].toInt(), pageSum) << "page " << p;
        EXPECT_EQ(list.Column(p, 2)[footAt], QString::number(p + 1));
    }
    ASSERT_EQ(numbers.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(numbers[i], QString::number(i + 1));
    // Every page fits its paper.
    for (int p = 0; p <= last; ++p) {
        auto page = list.Page(p);
        EXPECT_LE(page->Lines().back()->GetRect().Bottom + 2, page->PageHeight - page->MarginPixels.Bottom);
    }
}

TEST(ListStyle, RowsPerPageAndEmptyRows)
{
    struct Case
    {
        bool autoFill;
        std::vector<int> rows;
    };
    for (const Case &c : {Case{false, {20, 20, 5}}, Case{true, {20, 20, 20}}}) {
        ListReport list(45);
        list.Style().RowsPerPage = 20;
        list.Style().AutoFillEmpty = c.autoFill;
        list.report.Prepare();
        ASSERT_EQ(list.report.PageCount(), 3);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(DetailRows(list, p), c.rows[p]) << "page " << p << " autofill " << c.autoFill;
    }
}

TEST(ListStyle, AutoFillWithoutRowLimitFillsThePage)
{
    ListReport list(3);
    list.Style().AutoFillEmpty = true;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 1);
    auto page = list.Page(0);
    const int bottom = page->Lines().back()->GetRect().Bottom;
    const int lineHeight = page->Line(2)->GetHeight();
    EXPECT_LE(bottom + 2, page->PageHeight - page->MarginPixels.Bottom);
    EXPECT_GT(bottom + lineHeight, page->PageHeight - page->MarginPixels.Bottom - lineHeight);
    EXPECT_GT(DetailRows(list, 0), 30);
}

TEST(ListStyle, DisableFootAtLastDropsTheLastPageFoot)
{
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    list.Style().DisableFootAtLast = 1;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 3);
    EXPECT_TRUE(list.Column(0, 0).contains(QStringLiteral("本页小计")));
    EXPECT_FALSE(list.Column(2, 0).contains(QStringLiteral("本页小计")));
}

TEST(ListStyle, UnknownDataNameOrInvalidBandsGenerateNothing)
{
    ListReport unknown(5);
    unknown.Style().DataName = QStringLiteral("没有");
    unknown.report.Prepare();
    EXPECT_EQ(unknown.report.PageCount(), 0);
    ListReport invalid(5);
    invalid.Style().SetLineField(1, 0);   // 页头 equal to 表头
    invalid.Style().BuildDefaultBands();
    invalid.report.Prepare();
    EXPECT_EQ(invalid.report.PageCount(), 0);
}

TEST(Prepare, PageColumnsJoinPagesSideBySide)
{
    ListReport list(45);
    list.Style().RowsPerPage = 10;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 5);
    list.report.PageColumns = 2;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 3);
    auto joined = list.Page(0);
    EXPECT_EQ(joined->Line(1)->CellCount(), 6);
    // Lines join by index: the second page has no report head.
    EXPECT_EQ(joined->Line(0)->Cell(3)->GetDisplayText(), QStringLiteral("单号"));
    EXPECT_EQ(joined->Line(1)->Cell(3)->Left(), joined->Line(1)->Cell(2)->Left() + joined->Line(1)->Cell(2)->Width());
    EXPECT_EQ(list.Page(2)->Line(1)->CellCount(), 3);
}

TEST(Prepare, SecondPassGivesTheTotalPageCount)
{
    for (bool twoPass : {false, true}) {
        ListReport list(45);
        list.Style().RowsPerPage = 20;
        list.report.GetCell(4, 2)->SetSourceText(QStringLiteral("=总页数#"));
        list.report.GetCell(0, 2)->SetSourceText(QStringLiteral("=总页数#"));
        list.report.SetOption(0, twoPass);
        list.report.Prepare();
        ASSERT_EQ(list.report.PageCount(), 3);
        EXPECT_EQ(list.Column(0, 2).value(0), twoPass ? QStringLiteral("3") : QString());
        EXPECT_EQ(list.Column(2, 2).last(), twoPass ? QStringLiteral("3") : QString());
        EXPECT_EQ(ZrGlobalVar().TotalPages, 0);
    }
}

TEST(Prepare, HeaderAndFooterCopiesPerPage)
{
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    list.report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页 共&[总页数]页 &[日期]"));
    list.report.Header().NotOnFirstPage = true;
    list.report.Footer().RichEdit().setPlainText(QStringLiteral("页脚&[页码]"));
    list.report.Footer().NotOnLastPage = true;
    list.report.Prepare();
    ASSERT_EQ(list.report.HeaderCopies().size(), 3u);
    const auto &headers = list.report.HeaderCopies();
    const auto &footers = list.report.FooterCopies();
    EXPECT_FALSE(headers[0]->Printed);
    EXPECT_TRUE(headers[0]->RichEdit().isEmpty());
    EXPECT_TRUE(headers[1]->Printed);
    EXPECT_EQ(headers[1]->RichEdit().toPlainText(),
              QStringLiteral("第2页 共3页 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(footers[0]->RichEdit().toPlainText(), QStringLiteral("页脚1"));
    EXPECT_FALSE(footers[2]->Printed);
    // The template keeps its placeholders.
    EXPECT_TRUE(list.report.Header().RichEdit().toPlainText().contains(QStringLiteral("&[页码]")));
}

TEST(Prepare, FormulaErrorIsReportedAndPagesSoFarKept)
{
    ListReport list(30);
    list.Style().RowsPerPage = 10;
    list.report.GetCell(2, 2)->SetSourceText(QStringLiteral("=IF(明细数据.单号>25, 未知名字, 1)"));
    TMessageFormScript script({QStringLiteral("myok")});
    list.report.Prepare();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("生成报表出错!\r\n具体信息:")));
    // The line is the line of the page being built.
    EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("行,3格] 表达式: IF(明细数据.单号>25, 未知名字, 1)")))
        << script.Shown[0].Text.toStdString();
    EXPECT_EQ(list.report.PageCount(), 2);
    EXPECT_EQ(list.detail.ControlsDisabled(), 0);
}
