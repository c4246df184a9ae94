// The exporter registry and the report-to-workbook export: the workbook written as .xls is
// read back and compared with the generated pages.

#include "ListReport.h"
#include "WhenModalShows.h"
#include "ZrExportManager.h"
#include "ZrExportXls.h"
#include "ZrFloatEdit.h"
#include "uMessageForm.h"
#include "wawXLSWorkbook.h"
#include "wawXlsReader.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 45 records at 10 a page: five pages.
struct XlsExportTest : ::testing::Test
{
    void SetUp() override
    {
        list.Style().RowsPerPage = 10;
        list.report.Prepare();
        ASSERT_EQ(list.report.PageCount(), 5);
    }

    // Each line of the pages as the exported row should read: the cells' texts, a blank
    // for an empty one.
    std::vector<QStringList> ExpectedRows(int fromPage, int toPage)
    {
        std::vector<QStringList> rows;
        for (int p = fromPage; p <= toPage; ++p) {
            auto page = list.Page(p - 1);
            for (const TZrReportLine *line : page->Lines()) {
                QStringList row;
                for (const TZrReportCell *cell : line->Cells())
                    row << (cell->GetValueText().isEmpty() ? QStringLiteral(" ") : cell->GetValueText());
                rows.push_back(row);
            }
        }
        return rows;
    }

    static std::vector<QStringList> ReadSheet(const QString &file, int sheet, QStringList *names = nullptr)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        TwawXlsReader reader;
        EXPECT_TRUE(reader.Load(f.readAll())) << reader.Error().toStdString();
        std::vector<QStringList> rows;
        EXPECT_TRUE(reader.ReadSheet(reader.SheetNames().value(sheet), rows));
        if (names)
            *names = reader.SheetNames();
        return rows;
    }

    ListReport list{45};
    QTemporaryDir dir;
};

} // namespace

TEST(ExportManager, ListsTheWorkbookExporterAfterTheReportDocument)
{
    TZrExportManager &manager = ZrExportManager();
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Items(0).Expla, QStringLiteral("Excel文件(*.xls;*.html)"));
    EXPECT_EQ(manager.FindByName(QStringLiteral("*.XLS; *.HTML")), &manager.Items(0));
    EXPECT_EQ(manager.FindByName(QStringLiteral("*.pdf")), nullptr);
    EXPECT_THROW(manager.ItemByName(QStringLiteral("*.pdf")), EZrError);
    EXPECT_EQ(manager.FileFilter(),
              QStringLiteral("增强报表文档(*.zrr);;Excel文件(*.xls;*.html) (*.xls *.html)"));
    ListReport list(1);
    EXPECT_EQ(manager.Items(0).Create(&list.report)->DefaultExt(), QStringLiteral(".xls"));

    // Registering a description again replaces its entry instead of adding one.
    TZrExportManager own;
    own.Register(QStringLiteral("甲"), QStringLiteral("*.a"), {});
    own.Register(QStringLiteral("甲"), QStringLiteral("*.b"), {});
    ASSERT_EQ(own.Count(), 1);
    EXPECT_EQ(own.Items(0).ExtName, QStringLiteral("*.b"));
}

TEST_F(XlsExportTest, AllPagesOnOneSheetWithPageBreaks)
{
    TZrExportXls exporter(&list.report);
    exporter.ShowProgressWindow = false;
    const QString file = dir.filePath(QStringLiteral("清单.XLS"));
    exporter.ExportTo(file);
    ASSERT_TRUE(exporter.Saved);
    const std::vector<QStringList> expected = ExpectedRows(1, 5);
    EXPECT_EQ(ReadSheet(file, 0), expected);
    // One break after every page: the first after page 1's lines.
    const TwawXLSWorksheet &sheet = *exporter.Workbook().Sheet(0);
    ASSERT_EQ(sheet.PageBreakCount(), 5);
    EXPECT_EQ(sheet.PageBreak(0), list.Page(0)->LineCount());
    EXPECT_EQ(sheet.PageBreak(4), int(expected.size()));
    // Three spans, one per distinct right edge; row heights are the lines' heights.
    EXPECT_EQ(sheet.LastCol(), 2);
    EXPECT_EQ(sheet.RowHeightPixels(0), list.Page(0)->Line(0)->GetHeight());
}

TEST_F(XlsExportTest, EachPageOnASheetOfItsOwn)
{
    TZrExportXls exporter(&list.report);
    exporter.ShowProgressWindow = false;
    exporter.MultiSheet = true;
    const QString file = dir.filePath(QStringLiteral("pages.xls"));
    exporter.ExportTo(file);
    QStringList names;
    const std::vector<QStringList> second = ReadSheet(file, 1, &names);
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(second, ExpectedRows(2, 2));
}

TEST_F(XlsExportTest, OtherNamesAreWrittenAsHtml)
{
    for (const QString &name : {QStringLiteral("page.htm"), QStringLiteral("page")}) {
        TZrExportXls exporter(&list.report);
        exporter.ShowProgressWindow = false;
        exporter.ExportTo(dir.filePath(name));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(f.readAll().trimmed().startsWith('<')) << name.toStdString();
    }
}

TEST_F(XlsExportTest, AFileThatCannotBeWrittenIsReported)
{
    TZrExportXls exporter(&list.report);
    exporter.ShowProgressWindow = false;
    TMessageFormScript script({QStringLiteral("myok")});
    exporter.ExportTo(dir.filePath(QStringLiteral("无此目录/清单.xls")));
    EXPECT_FALSE(exporter.Saved);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("保存文件失败!"));
}

TEST_F(XlsExportTest, DialogChecksItsInputAndExportsTheChosenPages)
{
    const QString file = dir.filePath(QStringLiteral("range.xls"));
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    bool shown = false;
    WhenModalShows<TDlgZrExportXls>([&](TDlgZrExportXls &dialog) {
        shown = true;
        EXPECT_FALSE(dialog.Ed1->isEnabled());
        EXPECT_EQ(dialog.Ud2->value(), 5);
        dialog.FileEd->clear();
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        dialog.FileEd->setText(file);
        dialog.RB2->setChecked(true);
        EXPECT_TRUE(dialog.Ed1->isEnabled());
        dialog.Ud1->setValue(3);
        dialog.Ud2->setValue(2);
        EXPECT_EQ(dialog.Ed1->text(), QStringLiteral("3"));
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        dialog.Ud2->setValue(4);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    TZrExportXls exporter(&list.report);
    exporter.ShowProgressWindow = false;
    exporter.Execute(QStringLiteral("ignored.xls"));
    ASSERT_TRUE(shown);
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请输入文件名!"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("请正确输入选定页面"));
    EXPECT_EQ(ReadSheet(file, 0), ExpectedRows(3, 4));
    EXPECT_FALSE(QFile::exists(QStringLiteral("ignored.xls")));
}
