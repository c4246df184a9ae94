// Generation of the label, master-detail, group and cross-tab styles, each as a table of
// data sets and expected pages, checked from the printed PDF's text.

#include "PdfOutput.h"
#include "ReportFixture.h"
#include "StyleReports.h"
#include "ZrReportClass.h"
#include "ZrStyle.h"
#include "uMessageForm.h"

#include <gtest/gtest.h>

namespace {

// Generates the report and prints it; each page's text as its non-empty lines with single
// spaces between the cells.
std::vector<QStringList> PrintedPages(TZrReport &report)
{
    report.Prepare();
    std::vector<QStringList> pages;
    if (report.PageCount() == 0)
        return pages;
    PdfOutput pdf;
    report.PrintPages(0, report.PageCount() - 1, 1);
    EXPECT_EQ(PdfPages(pdf.file), report.PageCount());
    for (int p = 1; p <= report.PageCount(); ++p) {
        QStringList lines;
        for (const QString &line : PdfText(pdf.file, p).split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        pages.push_back(lines);
    }
    return pages;
}

QString Show(const std::vector<QStringList> &pages)
{
    QString text;
    for (size_t p = 0; p < pages.size(); ++p)
        text += QStringLiteral("--- page %1\n").arg(p + 1) + pages[p].join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

// The lines of all pages that start with the prefix, in order.
QStringList LinesStarting(const std::vector<QStringList> &pages, const QString &prefix)
{
    QStringList found;
    for (const QStringList &page : pages)
        for (const QString &line : page)
            if (line.startsWith(prefix))
                found << line;
    return found;
}

} // namespace

// ---- 标签报表

TEST(LabelStyle, TemplateIsCutIntoPagesByHeight)
{
    struct Case
    {
        int lines;
        bool secondLineOverflows;
        std::vector<int> expected; // lines per page
    };
    for (const Case &c : {Case{100, false, {40, 40, 20}}, Case{30, false, {30}}, Case{41, false, {41}},
                          Case{5, true, {5}}}) {
        TZrReport report;
        std::vector<QStringList> texts;
        for (int i = 1; i <= c.lines; ++i)
            texts.push_back({QStringLiteral("标签%1").arg(i)});
        FillLines(report, texts);
        // Forty lines fit on a page, the forty-first does not.
        const int room = report.PageHeight - report.MarginPixels.Bottom - report.MarginPixels.Top - 2;
        const int height = room / 40;
        ASSERT_GT(41 * height, room);
        for (int i = 0; i < c.lines; ++i)
            report.Line(i)->SetFixedHeight(c.secondLineOverflows && i == 1 ? room + 10 : height);
        report.RelayoutAll();
        const auto pages = PrintedPages(report);
        ASSERT_EQ(pages.size(), c.expected.size()) << c.lines << "\n" << Show(pages).toStdString();
        // A line taller than the page hides the lines under it in print.
        if (c.secondLineOverflows) {
            EXPECT_EQ(pages[0].value(0), QStringLiteral("标签1"));
            continue;
        }
        int next = 1;
        for (size_t p = 0; p < pages.size(); ++p) {
            QStringList expected;
            for (int i = 0; i < c.expected[p]; ++i)
                expected << QStringLiteral("标签%1").arg(next++);
            EXPECT_EQ(pages[p], expected) << c.lines << " page " << p + 1;
        }
    }
}

// ---- 主细报表


TEST(MasterDetailStyle, OneDocumentPerMasterWithItsDetailsAndTotals)
{
    VoucherReport vouchers({2, 2, 2});
    const auto pages = PrintedPages(vouchers.report);
    ASSERT_EQ(pages.size(), 3u) << Show(pages).toStdString();
    for (int k = 1; k <= 3; ++k) {
        // The masters come in data order: 7003 first.
        const int master = 4 - k;
        QStringList expected;
        if (k == 1)
            expected << QStringLiteral("凭证打印");
        expected << QStringLiteral("摘要 金额") << QStringLiteral("凭证号 %1").arg(7000 + master);
        for (int j = 1; j <= 2; ++j)
            expected << QStringLiteral("摘要%1-%2 %3").arg(master).arg(j).arg(1000 * master + 10 * j);
        expected << QStringLiteral("合计 %1").arg(2000 * master + 30) << QStringLiteral("页尾");
        if (k == 3)
            expected << QStringLiteral("制单完毕");
        EXPECT_EQ(pages[k - 1], expected) << "page " << k;
    }
}

TEST(MasterDetailStyle, LongDocumentContinuesWithoutItsMasterBand)
{
    VoucherReport vouchers({3, 90});
    const auto pages = PrintedPages(vouchers.report);
    ASSERT_GE(pages.size(), 3u) << Show(pages).toStdString();
    // Master 7002 (90 entries) comes first and runs over pages; 7001 follows on its own.
    EXPECT_EQ(LinesStarting(pages, QStringLiteral("凭证号")),
              (QStringList{QStringLiteral("凭证号 7002"), QStringLiteral("凭证号 7001")}));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("凭证号 7002")));
    EXPECT_TRUE(pages.back().contains(QStringLiteral("凭证号 7001")));
    QStringList entries;
    for (int j = 1; j <= 90; ++j)
        entries << QStringLiteral("摘要2-%1 %2").arg(j).arg(2000 + 10 * j);
    for (int j = 1; j <= 3; ++j)
        entries << QStringLiteral("摘要1-%1 %2").arg(j).arg(1000 + 10 * j);
    QStringList printed = LinesStarting(pages, QStringLiteral("摘要"));
    printed.removeAll(QStringLiteral("摘要 金额"));
    EXPECT_EQ(printed, entries) << Show(pages).toStdString();
    // The totals of 7002 stand after its last row only; every page has its head and foot.
    const QString total = QStringLiteral("合计 %1").arg(90 * 2000 + 10 * 90 * 91 / 2);
    const size_t lastOf7002 = pages.size() - 2;
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].contains(total), p == lastOf7002) << "page " << p + 1 << "\n" << Show(pages).toStdString();
        EXPECT_TRUE(pages[p].contains(QStringLiteral("摘要 金额")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("页尾")));
    }
    EXPECT_TRUE(pages.back().contains(QStringLiteral("合计 3060")));
}

TEST(MasterDetailStyle, MasterWithoutDetailsListsNoneAndTotalsNothing)
{
    VoucherReport vouchers({0, 1});
    const auto pages = PrintedPages(vouchers.report);
    ASSERT_EQ(pages.size(), 2u) << Show(pages).toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("合计 2010")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("凭证号 7001")));
    for (const QString &line : pages[1]) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("摘要2"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("2010"))) << line.toStdString();
    }
}

TEST(MasterDetailStyle, TallReportFootGetsAPageOfItsOwn)
{
    VoucherReport vouchers({1, 1});
    vouchers.report.Line(6)->SetFixedHeight(vouchers.report.PageHeight * 85 / 100);
    vouchers.report.RelayoutAll();
    const auto pages = PrintedPages(vouchers.report);
    ASSERT_EQ(pages.size(), 3u) << Show(pages).toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("制单完毕")));
    EXPECT_EQ(pages[2], QStringList{QStringLiteral("制单完毕")});
}

TEST(MasterDetailStyle, UnknownBindingGeneratesNothingAndNoLinkUsesAllDetails)
{
    {
        VoucherReport vouchers({1, 1});
        vouchers.Style().DetailDataName = QStringLiteral("无此数据");
        vouchers.report.Prepare();
        EXPECT_EQ(vouchers.report.PageCount(), 0);
    }
    // Without linking fields every master lists the detail data as it stands.
    VoucherReport vouchers({1, 1});
    vouchers.Style().DetailKey = QStringLiteral("无此字段");
    const auto pages = PrintedPages(vouchers.report);
    ASSERT_EQ(pages.size(), 2u);
    for (const QStringList &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("摘要1-1 1010")));
        EXPECT_TRUE(page.contains(QStringLiteral("摘要2-1 2010")));
        EXPECT_TRUE(page.contains(QStringLiteral("合计 3020")));
    }
}

// ---- 分组报表

namespace {


// The amounts of a page's detail rows (lines of two numbers).
int PageDetailSum(const QStringList &page)
{
    int sum = 0;
    for (const QString &line : page) {
        const QStringList parts = line.split(QLatin1Char(' '));
        bool a = false, b = false;
        if (parts.size() == 2) {
            parts[0].toInt(&a);
            const int amount = parts[1].toInt(&b);
            if (a && b)
                sum += amount;
        }
    }
    return sum;
}

} // namespace

TEST(GroupStyle, GroupsInKeyOrderWithHeadsFeetAndTotals)
{
    struct Case
    {
        quint8 newPagePerGroup;
        std::vector<QStringList> expected;
    };
    const QString head = QStringLiteral("单号 金额");
    const Case cases[] = {
        {0,
         {{QStringLiteral("销售分组"), head, QStringLiteral("类别 A"), QStringLiteral("2 20"), QStringLiteral("小计 20"),
           QStringLiteral("类别 B"), QStringLiteral("1 10"), QStringLiteral("3 30"), QStringLiteral("小计 40"),
           QStringLiteral("类别 C"), QStringLiteral("4 40"), QStringLiteral("小计 40"), QStringLiteral("本页 100"),
           QStringLiteral("总计 100")}}},
        {1,
         {{QStringLiteral("销售分组"), head, QStringLiteral("类别 A"), QStringLiteral("2 20"), QStringLiteral("小计 20"),
           QStringLiteral("本页 20")},
          {head, QStringLiteral("类别 B"), QStringLiteral("1 10"), QStringLiteral("3 30"), QStringLiteral("小计 40"),
           QStringLiteral("本页 40")},
          {head, QStringLiteral("类别 C"), QStringLiteral("4 40"), QStringLiteral("小计 40"), QStringLiteral("本页 40"),
           QStringLiteral("总计 100")}}},
    };
    for (const Case &c : cases) {
        SalesReport sales({{QStringLiteral("B"), 10}, {QStringLiteral("A"), 20}, {QStringLiteral("B"), 30},
                           {QStringLiteral("C"), 40}});
        sales.Style().NewPagePerGroup = c.newPagePerGroup;
        const auto pages = PrintedPages(sales.report);
        EXPECT_EQ(pages, c.expected) << Show(pages).toStdString();
    }
}

TEST(GroupStyle, LongGroupContinuesWithOrWithoutItsHead)
{
    for (const quint8 headOnNewPage : {quint8(0), quint8(1)}) {
        std::vector<std::pair<QString, int>> records;
        for (int i = 1; i <= 90; ++i)
            records.emplace_back(i % 10 == 0 ? QStringLiteral("B") : QStringLiteral("A"), i);
        SalesReport sales(records);
        sales.Style().GroupHeadOnNewPage = headOnNewPage;
        const auto pages = PrintedPages(sales.report);
        ASSERT_GE(pages.size(), 2u) << Show(pages).toStdString();
        // Group A's 81 records on several pages, in data order; group B after it.
        QStringList rows;
        for (const QStringList &page : pages)
            for (const QString &line : page)
                if (line.split(QLatin1Char(' ')).size() == 2 && line.split(QLatin1Char(' '))[0].toInt() > 0)
                    rows << line.split(QLatin1Char(' '))[0];
        QStringList expected;
        for (int i = 1; i <= 90; ++i)
            if (i % 10)
                expected << QString::number(i);
        for (int i = 10; i <= 90; i += 10)
            expected << QString::number(i);
        EXPECT_EQ(rows, expected);
        // The continuation page starts below its page head with the group head or a row.
        EXPECT_EQ(pages[1].value(0), QStringLiteral("单号 金额"));
        EXPECT_EQ(pages[1].value(1) == QStringLiteral("类别 A"), headOnNewPage == 1) << Show(pages).toStdString();
        // Page feet total their pages, group feet their groups, the report foot all.
        for (const QStringList &page : pages)
            EXPECT_TRUE(page.contains(QStringLiteral("本页 %1").arg(PageDetailSum(page)))) << Show(pages).toStdString();
        EXPECT_EQ(LinesStarting(pages, QStringLiteral("小计")),
                  (QStringList{QStringLiteral("小计 3645"), QStringLiteral("小计 450")}));
        EXPECT_EQ(pages.back().back(), QStringLiteral("总计 4095"));
    }
}

TEST(GroupStyle, KeyExpressionWithOneValueGivesOneGroup)
{
    SalesReport sales({{QStringLiteral("B"), 10}, {QStringLiteral("A"), 20}});
    sales.Style().UseExpression = 1;
    sales.Style().GroupExpr = QStringLiteral("销售.金额>0");
    const auto pages = PrintedPages(sales.report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(LinesStarting(pages, QStringLiteral("小计")), QStringList{QStringLiteral("小计 30")});
    EXPECT_EQ(LinesStarting(pages, QStringLiteral("类别")).size(), 1);
    sales.Style().DataName = QStringLiteral("无此数据");
    sales.report.Prepare();
    EXPECT_EQ(sales.report.PageCount(), 0);
}

// A key that gives Null (here a report variable without a value) forms a group of its own,
// first in the ascending order, instead of selecting the records whose key reads as true.
TEST(GroupStyle, RecordsWithANullKeyFormAGroupOfTheirOwn)
{
    SalesReport sales({{QStringLiteral("B"), 10}, {QString(), 20}, {QStringLiteral("A"), 30}, {QString(), 40}});
    sales.report.Variants().SetVariable(QStringLiteral("未分类"), TZrVariant::Null());
    sales.Style().UseExpression = 1;
    sales.Style().GroupExpr = QStringLiteral("iif(销售.类别='', 未分类, 销售.类别)");
    TMessageFormScript script;
    const auto pages = PrintedPages(sales.report);
    for (const TShownMessage &shown : script.Shown)
        ADD_FAILURE() << shown.Text.toStdString();
    const QStringList expected = {QStringLiteral("销售分组"), QStringLiteral("单号 金额"), QStringLiteral("类别"),
                                  QStringLiteral("2 20"), QStringLiteral("4 40"), QStringLiteral("小计 60"),
                                  QStringLiteral("类别 A"), QStringLiteral("3 30"), QStringLiteral("小计 30"),
                                  QStringLiteral("类别 B"), QStringLiteral("1 10"), QStringLiteral("小计 10"),
                                  QStringLiteral("本页 100"), QStringLiteral("总计 100")};
    ASSERT_EQ(pages.size(), 1u) << Show(pages).toStdString();
    EXPECT_EQ(pages[0], expected) << Show(pages).toStdString();
}

// ---- 交叉报表

namespace {


const std::vector<std::pair<QString, int>> Months = {
    {QStringLiteral("一月"), 1}, {QStringLiteral("二月"), 2}, {QStringLiteral("三月"), 3}};

} // namespace

TEST(CrossStyle, AreaRepeatsOncePerColumnRecord)
{
    struct Case
    {
        std::vector<std::pair<QString, int>> columns;
        QString area;
        QStringList expected;
    };
    const std::vector<std::pair<QString, int>> rows = {{QStringLiteral("销售部"), 100}, {QStringLiteral("财务部"), 10}};
    const Case cases[] = {
        {Months, QStringLiteral("2:2,3:2"),
         {QStringLiteral("交叉表"), QStringLiteral("部门 一月 二月 三月 小计"), QStringLiteral("销售部 100 200 300 100"),
          QStringLiteral("财务部 10 20 30 10"), QStringLiteral("完")}},
        // No column records: the area cells go from every expanded band.
        {{}, QStringLiteral("2:2,3:2"),
         {QStringLiteral("交叉表"), QStringLiteral("部门 小计"), QStringLiteral("销售部 100"), QStringLiteral("财务部 10"),
          QStringLiteral("完")}},
        // No area: a list over the rows; the column data stays on its first record.
        {Months, QStringLiteral("无效"),
         {QStringLiteral("交叉表"), QStringLiteral("部门 一月 小计"), QStringLiteral("销售部 100 100"),
          QStringLiteral("财务部 10 10"), QStringLiteral("完")}},
    };
    for (const Case &c : cases) {
        CrossReport cross(rows, c.columns);
        static_cast<TZrStyleCross &>(cross.report.Style()).CrossArea = c.area;
        const auto pages = PrintedPages(cross.report);
        ASSERT_EQ(pages.size(), 1u) << c.area.toStdString();
        EXPECT_EQ(pages[0], c.expected) << Show(pages).toStdString();
    }
}

TEST(CrossStyle, RowsThatDoNotFitStartTheNextPage)
{
    std::vector<std::pair<QString, int>> rows;
    for (int i = 1; i <= 120; ++i)
        rows.emplace_back(QStringLiteral("部%1").arg(i), i);
    CrossReport cross(rows, Months);
    const auto pages = PrintedPages(cross.report);
    ASSERT_GE(pages.size(), 2u);
    QStringList printed = LinesStarting(pages, QStringLiteral("部"));
    for (const QStringList &page : pages)
        EXPECT_EQ(page.value(page == pages.front() ? 1 : 0), QStringLiteral("部门 一月 二月 三月 小计"));
    printed.removeAll(QStringLiteral("部门 一月 二月 三月 小计"));
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QStringLiteral("部%1 %1 %2 %3 %1").arg(i).arg(2 * i).arg(3 * i);
    EXPECT_EQ(printed, expected) << Show(pages).toStdString();
    for (const QStringList &page : pages)
        EXPECT_LE(page.size(), pages.front().size() + 1);
    EXPECT_EQ(pages.back().back(), QStringLiteral("完"));
}
