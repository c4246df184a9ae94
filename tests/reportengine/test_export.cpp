// The exporter base walks the generated pages of a range, line by line and cell by cell.

#include "ListReport.h"
#include "ZrExport.h"

namespace {

class RecordingExport : public TZrExport
{
public:
    using TZrExport::TZrExport;
    void BeginExport() override { calls << QStringLiteral("begin"); }
    void EndExport() override { calls << QStringLiteral("end"); }
    void BeginPage(TZrReport &page) override
    {
        calls << QStringLiteral("page %1 first %2").arg(PageNo).arg(page.GetCell(1, 0)->GetDisplayText());
    }
    void OutputText(const QRect &, int, TZrReportCell &, const QString &text, int) override { texts << text; }
    QStringList calls, texts;
};

} // namespace

TEST(Export, RangeOfPagesLineByLine)
{
    ListReport list(45);
    list.Style().RowsPerPage = 10;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 5);
    RecordingExport exporter(&list.report);
    exporter.ShowProgressWindow = false;
    exporter.FromPage = 2;
    exporter.ToPage = 3;
    EXPECT_EQ(exporter.GetPageCount(), 2);
    exporter.Execute(QStringLiteral("unused.out"));
    EXPECT_EQ(exporter.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("page 1 first 11"),
                                           QStringLiteral("page 2 first 21"), QStringLiteral("end")}));
    EXPECT_EQ(exporter.FileName, QStringLiteral("unused.out"));
    // Page head + 10 records + page foot on each of the two pages.
    EXPECT_EQ(exporter.RowCount, 24);
    EXPECT_TRUE(exporter.texts.contains(QStringLiteral("备注30")));
    EXPECT_FALSE(exporter.texts.contains(QStringLiteral("备注31")));
    EXPECT_EQ(exporter.DefaultExt(), QStringLiteral(".zrr"));
}
