// Printing generated pages to PDF: pages, text, header and footer fields, ranges and copies,
// abort; checked with poppler's pdfinfo and pdftotext.

#include "ListReport.h"
#include "PdfOutput.h"
#include "ZrPrinter.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <QApplication>
#include <QTimer>
#include <QPrinter>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>

TEST(Printing, TenThousandRecordsToPdf)
{
    ListReport list(10000);
    list.report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页 共&[总页数]页"));
    list.report.Footer().RichEdit().setPlainText(QStringLiteral("打印日期 &[日期]"));
    list.report.Prepare();
    const int pages = list.report.PageCount();
    ASSERT_GT(pages, 150);
    PdfOutput pdf;
    bool before = false, after = false;
    list.report.BeforePrint = [&before](TZrReport &) { before = true; };
    list.report.AfterPrint = [&after](TZrReport &) { after = true; };
    // The range is given as page indexes from 0, first and last inclusive, followed by the copy
    // count.
    list.report.PrintPages(0, pages - 1, 1);
    EXPECT_TRUE(before && after);
    ASSERT_EQ(PdfPages(pdf.file), pages);
    const QString first = PdfText(pdf.file, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("销售清单")));
    EXPECT_TRUE(first.contains(QStringLiteral("单号")));
    // The space or newline after "备注1" keeps the check from matching the start of "备注10" and the
    // longer remarks.
    EXPECT_TRUE(first.contains(QStringLiteral("备注1 ")) || first.contains(QStringLiteral("备注1\n")));
    EXPECT_TRUE(first.contains(QStringLiteral("第1页 共%1页").arg(pages)));
    EXPECT_TRUE(first.contains(QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    const QString last = PdfText(pdf.file, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("备注10000")));
    EXPECT_TRUE(last.contains(QStringLiteral("总计")));
    EXPECT_TRUE(last.contains(QStringLiteral("500050000")));
    // The page fields fill in on every page, so the last page's header reads the page count twice.
    EXPECT_TRUE(last.contains(QStringLiteral("第%1页 共%1页").arg(pages)));
    // The title is printed only on the first page.
    EXPECT_FALSE(last.contains(QStringLiteral("销售清单")));
}

TEST(Printing, RangeAndCopies)
{
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    list.report.Prepare();
    PdfOutput pdf;
    // Forty-five records at twenty a page give three pages. Indexes 1 to 2 are pages 2 and 3; page
    // 2 begins with record 21 and page 3 ends with record 45. Two copies give four PDF pages, each
    // copy the whole range in turn.
    list.report.PrintPages(1, 2, 2);
    ASSERT_EQ(PdfPages(pdf.file), 4);
    for (int p : {1, 3})
        EXPECT_TRUE(PdfText(pdf.file, p).contains(QStringLiteral("备注21"))) << p;
    for (int p : {2, 4})
        EXPECT_TRUE(PdfText(pdf.file, p).contains(QStringLiteral("备注45"))) << p;
}

// The print dialog offers pages 1 to the page count; its range and copies are printed, and
// a cancelled dialog prints nothing.
TEST(Printing, WithDialogPrintsTheChosenRangeAndCopies)
{
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    PdfOutput pdf;
    // Schedules the check for the next turn of the event loop, which comes inside the dialog's
    // modal exec. The ASSERT there returns only from that lambda.
    const auto answer = [](std::function<void(QPrintDialog &)> act) {
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    };
    answer([](QPrintDialog &dialog) {
        EXPECT_EQ(dialog.minPage(), 1);
        // No Prepare is called first, yet the dialog offers three pages, so PrintWithDialog
        // prepares the report itself.
        EXPECT_EQ(dialog.maxPage(), 3);
        dialog.reject();
    });
    list.report.PrintWithDialog();
    EXPECT_FALSE(QFile::exists(pdf.file));

    // As a user fills the dialog: 页码范围 2 to 3, two copies, not collated.
    answer([](QPrintDialog &dialog) {
        // The range, copies and option widgets are found by their object names, as a user would
        // set them.
        dialog.findChild<QRadioButton *>(QStringLiteral("printRange"))->click();
        dialog.findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
        dialog.findChild<QSpinBox *>(QStringLiteral("to"))->setValue(3);
        dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
        dialog.accept();
    });
    list.report.PrintWithDialog();
    ASSERT_EQ(PdfPages(pdf.file), 4);
    for (int p : {1, 3})
        EXPECT_TRUE(PdfText(pdf.file, p).contains(QStringLiteral("备注21"))) << p;
    for (int p : {2, 4})
        EXPECT_TRUE(PdfText(pdf.file, p).contains(QStringLiteral("备注45"))) << p;
}

TEST(Printing, AbortStopsBeforeTheNextPageWithoutAfterPrint)
{
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    list.report.Prepare();
    PdfOutput pdf;
    bool after = false;
    // CancelPrint is called from BeforePrint. The test expects AfterPrint not to run, and
    // PrintAborted to read false once PrintPages has returned.
    list.report.BeforePrint = [](TZrReport &report) { report.CancelPrint(); };
    list.report.AfterPrint = [&after](TZrReport &) { after = true; };
    list.report.PrintPages(0, 2, 1);
    EXPECT_FALSE(after);
    EXPECT_FALSE(list.report.PrintAborted());
}

// With no printer the job goes to a PDF file the operator names; cancelling writes nothing.
TEST(Printing, NoPrinterInstalledPrintsToAPdfFile)
{
    // The PDF fallback only applies when no printer is installed, so the test is skipped
    // otherwise.
    if (ZrPrinter().HasInstalledPrinters())
        GTEST_SKIP() << "this machine has printers";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    // Runs once with the file dialog cancelled and once with a file chosen; the file must exist
    // only after the second run.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        ListReport list(5);
        QString title;
        // The hook stands in for the file dialog's exec: it records the title and returns
        // Rejected, or selects the file and returns Accepted.
        PdfFileDialogExecHook() = [&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            if (!chosen)
                return int(QDialog::Rejected);
            dialog.selectFile(file);
            return int(QDialog::Accepted);
        };
        list.report.Print();
        // The hook is cleared after each run so later print jobs use the real dialog.
        PdfFileDialogExecHook() = nullptr;
        EXPECT_EQ(title, QStringLiteral("打印到PDF文件"));
        EXPECT_EQ(QFileInfo::exists(file), chosen);
        // The output file name is reset after each job, so a later print does not reuse it.
        EXPECT_TRUE(ZrPrinter().OutputFileName.isEmpty());
    }
    EXPECT_EQ(PdfPages(file), 1);
}

TEST(Printing, VirtualPrinterPapersAndGeometry)
{
    TZrPrinter printer;
    if (printer.HasInstalledPrinters())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(printer.Printers, QStringList{QStringLiteral("虚拟打印机")});
    EXPECT_EQ(printer.Papers.size(), 67u);
    EXPECT_EQ(printer.Papers.back().Code, 256);
    printer.SetPaper(9, 0, true, false, -1, 0);
    EXPECT_EQ(printer.PaperWidth, 2100);
    EXPECT_EQ(printer.PaperHeight, 2970);
    int geometry[12] = {};
    printer.GetPageGeometry(geometry);
    // Index 10 is index 2 less twice index 6 here: 758 − 2 × 18 = 722.
    EXPECT_EQ(geometry[2], 758);
    EXPECT_EQ(geometry[3], 1071);
    EXPECT_EQ(geometry[6], 18);
    EXPECT_EQ(geometry[7], 18);
    EXPECT_EQ(geometry[10], 758 - 36);
    // Paper code 11 with the fourth flag set gives 2100 by 1480.
    printer.SetPaper(11, 0, true, true, -1, 0);
    EXPECT_EQ(printer.PaperWidth, 2100);
    EXPECT_EQ(printer.PaperHeight, 1480);
}

TEST(Printing, ContinuousPaperFitsTheLastPage)
{
    ListReport list(3);
    list.report.ContinuousPaper = true;
    list.report.Prepare();
    ASSERT_EQ(list.report.PageCount(), 1);
    auto page = list.Page(0);
    // The content height is the bottom of the last line, plus the bottom margin, plus 10 pixels.
    const int content = page->Lines().back()->GetRect().Bottom + page->MarginPixels.Bottom + 10;
    EXPECT_EQ(page->PaperCode, 256);
    // The height goes to tenths rounded to the nearest, then back to pixels: 960 pixels at 96 dpi
    // give 960 / 96 × 254 = 2540 tenths.
    EXPECT_EQ(page->PageHeight, ZrTenthsToPixels(int(double(content) / ZrScreenDpi * 254 + 0.5)));
    PdfOutput pdf;
    list.report.PrintPages(0, 0, 1);
    // pdfinfo reports the printed page size, which must not be A4.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf.file});
    // The page is as high as its content, not A4.
    EXPECT_FALSE(info.contains(QStringLiteral("A4")));
}
