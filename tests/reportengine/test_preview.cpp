// The print preview: paging, zoom and centring, printing the current page, saving and
// opening report documents, edits kept in a page, a moved column border carried to the
// pages that share the layout, and TZrReport::Preview.

#include "ListReport.h"
#include "WhenModalShows.h"
#include "PdfOutput.h"
#include "StyleReports.h"
#include "ZrPageStream.h"
#include "ZrReportCtrl.h"
#include "ZrExportXls.h"
#include "ZrPgOptForm.h"
#include "Zr_Preview.h"
#include "wawXlsReader.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A 100-record list of 20 records a page: five pages.
class PreviewTest : public ::testing::Test
{
protected:
    // Twenty rows a page over 100 records must give at least five pages, which the paging and
    // layout tests rely on.
    void SetUp() override
    {
        list.Style().RowsPerPage = 20;
        list.report.Prepare();
        ASSERT_GE(list.report.PageCount(), 5);
        // The 1200×900 window keeps the page at 100% narrower than the viewport, which the zoom
        // test asserts before checking the centring.
        form.resize(1200, 900);
        form.show();
        // Viewport sizes and control positions are only settled once the window is exposed, so the
        // geometry checks wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // The report the control displays holds only the page currently loaded, not list.report; edits
    // there reach the stored pages only when applied.
    TZrReport &shown() { return *form.ReportCtrlView->Report(); }
    // Reads one column's display texts down the lines of the shown page, skipping lines that lack
    // that cell.
    QStringList shownColumn(int column)
    {
        QStringList texts;
        for (const TZrReportLine *line : shown().Lines())
            if (const TZrReportCell *cell = line->Cell(column))
                texts << cell->GetDisplayText();
        return texts;
    }
    static QByteArray pageBytes(TZrReport &report, int index)
    {
        // Each stored page is a stream. Seeking to 0 first matters because an earlier read may
        // have left the position at the end, and readAll would then return nothing.
        QIODevice &stream = *report.Pages()[index];
        stream.seek(0);
        return stream.readAll();
    }
    // Sets the text and presses Return, as a user typing a page number would.
    void pressEnterIn(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared before form so the form is destroyed first and never refers to a report already
    // gone.
    ListReport list{100};
    TZrPreviewForm form;
};

} // namespace

TEST_F(PreviewTest, PagesForwardBackAndByNumber)
{
    form.ShowReport(&list.report);
    const int pages = list.report.PageCount();
    // Page numbers in the label and in CurrentPage start at 1, while list.Column takes a page
    // index from 0, so page 2 is Column(1, 0).
    EXPECT_EQ(form.PageLabel->text(), QStringLiteral("第1页/共%1页").arg(pages));
    EXPECT_FALSE(form.PrevPageBtn->isEnabled());
    // But1 goes to the first page and is disabled on it, like PrevPageBtn; But2 goes to the last
    // page.
    EXPECT_FALSE(form.But1->isEnabled());
    EXPECT_TRUE(form.NextPageBtn->isEnabled());
    EXPECT_EQ(shownColumn(0), list.Column(0, 0));

    QTest::mouseClick(form.NextPageBtn, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage, 2);
    EXPECT_EQ(form.PageLabel->text(), QStringLiteral("第2页/共%1页").arg(pages));
    EXPECT_EQ(shownColumn(0), list.Column(1, 0));
    EXPECT_TRUE(form.PrevPageBtn->isEnabled());

    QTest::mouseClick(form.But2, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage, pages);
    EXPECT_FALSE(form.NextPageBtn->isEnabled());
    EXPECT_EQ(shownColumn(0), list.Column(pages - 1, 0));

    pressEnterIn(form.GotoEd, QStringLiteral("3"));
    EXPECT_EQ(form.CurrentPage, 3);
    EXPECT_EQ(form.GotoEd->text(), QStringLiteral("3"));
    // A number beyond the page count is ignored: the form stays on page 3 and keeps showing its
    // rows.
    pressEnterIn(form.GotoEd, QStringLiteral("99"));
    EXPECT_EQ(form.CurrentPage, 3);
    EXPECT_EQ(shownColumn(0), list.Column(2, 0));

    QTest::mouseClick(form.But1, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage, 1);
}

TEST_F(PreviewTest, OnePageHasNoPaging)
{
    ListReport small(5);
    small.report.Prepare();
    ASSERT_EQ(small.report.PageCount(), 1);
    form.ShowReport(&small.report);
    // A single page disables all four paging buttons.
    for (QToolButton *b : {form.PrevPageBtn, form.NextPageBtn, form.But1, form.But2})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form.PageLabel->text(), QStringLiteral("第1页/共1页"));
}

TEST_F(PreviewTest, ZoomStepsAndCentring)
{
    form.ShowReport(&list.report);
    const int pageWidth = shown().PageWidth, pageHeight = shown().PageHeight;
    TZrReportCtrl *ctrl = form.ReportCtrlView;
    EXPECT_EQ(ctrl->width(), pageWidth);
    // At 100% the page is narrower than the window: centred.
    const int client = form.ScrollBox1->viewport()->width();
    ASSERT_LT(pageWidth + 20, client);
    // The centred x is half the spare width, rounded down by integer division: a viewport of 1180
    // and a page of 794 give (1180 − 794) / 2 = 193.
    EXPECT_EQ(ctrl->x(), (client - pageWidth) / 2);

    form.ScaleComboBox->setCurrentText(QStringLiteral("50%"));
    EXPECT_EQ(ctrl->GetZoom(), 50);
    // Scaled sizes are rounded half up: a width of 795 at 50% gives int(397.5 + 0.5) = 398.
    EXPECT_EQ(ctrl->width(), int(pageWidth * 0.5 + 0.5));
    EXPECT_EQ(ctrl->height(), int(pageHeight * 0.5 + 0.5));
    // Zoom in and out move in steps of 25: from 50 to 75, then down twice to 25.
    QTest::mouseClick(form.ZoomInCmd, Qt::LeftButton);
    EXPECT_EQ(ctrl->GetZoom(), 75);
    QTest::mouseClick(form.ZoomOutCmd, Qt::LeftButton);
    QTest::mouseClick(form.ZoomOutCmd, Qt::LeftButton);
    EXPECT_EQ(ctrl->GetZoom(), 25);

    // Wider than the window: 10 pixels from the left.
    form.ScaleComboBox->setCurrentText(QStringLiteral("200%"));
    EXPECT_EQ(ctrl->width(), pageWidth * 2);
    EXPECT_EQ(ctrl->x(), 10);

    // Text without "%" changes nothing; paging keeps the zoom.
    form.ApplyZoomText(QStringLiteral("80"));
    EXPECT_EQ(ctrl->GetZoom(), 200);
    QTest::mouseClick(form.NextPageBtn, Qt::LeftButton);
    EXPECT_EQ(ctrl->GetZoom(), 200);

    // Fitting the height: the whole page in the scroll box.
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_LE(ctrl->height(), form.ScrollBox1->viewport()->height());
    EXPECT_GT(ctrl->height(), form.ScrollBox1->viewport()->height() * 9 / 10);
}

TEST_F(PreviewTest, SavedDocumentOpensWithTheSamePages)
{
    form.ShowReport(&list.report);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.zrr"));
    // The second argument of SaveAs picks the output: 1 writes the report document, 2 the workbook
    // export, and 3 makes SaveAs return false.
    ASSERT_TRUE(form.SaveAs(file, 1));

    // Another report's preview opens the document: its pages are replaced, page 1 shown.
    ListReport other(30);
    other.Style().RowsPerPage = 20;
    other.report.Prepare();
    form.ShowReport(&other.report);
    QTest::mouseClick(form.NextPageBtn, Qt::LeftButton);
    ASSERT_TRUE(form.OpenDocument(file));
    ASSERT_EQ(other.report.PageCount(), list.report.PageCount());
    EXPECT_EQ(form.CurrentPage, 1);
    EXPECT_EQ(form.PageLabel->text(), QStringLiteral("第1页/共%1页").arg(list.report.PageCount()));
    // The opened pages must match the saved ones byte for byte.
    for (int i = 0; i < list.report.PageCount(); ++i)
        EXPECT_EQ(pageBytes(other.report, i), pageBytes(list.report, i)) << i;
    EXPECT_EQ(shownColumn(2), list.Column(0, 2));

    // A file that is no report document: a warning, the pages stay.
    const QString junk = dir.filePath(QStringLiteral("junk.zrr"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a report");
    f.close();
    // The script answers the next message box with "myok" and records the texts it shows.
    TMessageFormScript script({QStringLiteral("myok")});
    EXPECT_FALSE(form.OpenDocument(junk));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("打开文件失败!"));
    // After a failed open the pages of the earlier document are still in place.
    EXPECT_EQ(other.report.PageCount(), list.report.PageCount());
}

TEST_F(PreviewTest, MovedColumnBorderGoesToThePagesSharingTheLayout)
{
    // Page 5 gets another layout (one cell fewer in every line): the walk stops there.
    {
        // Page 5 is read into a separate report, loses the last cell of each line, and is written
        // back into its stored stream. The block ends before the preview shows, so the altered
        // page is what gets loaded.
        TZrReport page;
        ASSERT_TRUE(list.report.ReadPage(4, page));
        std::vector<TZrReportCell *> last;
        for (const TZrReportLine *line : page.Lines())
            last.push_back(line->Cell(line->CellCount() - 1));
        page.DeleteCells(last);
        ZrRewritePage(*list.report.Pages()[4], page);
    }
    form.ShowReport(&list.report);
    // The drag starts on page 2, so the new width must reach page 1 behind it as well as pages 3
    // and 4 ahead of it.
    QTest::mouseClick(form.NextPageBtn, Qt::LeftButton);
    const TZrReportCell *first = shown().GetCell(2, 0);
    const int oldWidth = first->Width(), edge = first->Left() + first->Width();
    const int y = first->CellRect().ToQRect().center().y();
    TZrReportCtrl *ctrl = form.ReportCtrlView;
    QTest::mousePress(ctrl, Qt::LeftButton, {}, QPoint(edge, y));
    // Moving in two steps and releasing 30 pixels to the right gives a width of the old width plus
    // 30.
    QTest::mouseMove(ctrl, QPoint(edge + 15, y));
    QTest::mouseMove(ctrl, QPoint(edge + 30, y));
    QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(edge + 30, y));

    EXPECT_EQ(form.CurrentPage, 2);
    EXPECT_EQ(shown().GetCell(2, 0)->Width(), oldWidth + 30);
    for (int i = 0; i < list.report.PageCount(); ++i) {
        auto page = list.Page(i);
        // Pages with index below 4 share the layout and widen by 30; page 5, with its changed
        // layout, keeps the old width.
        const int expected = i < 4 ? oldWidth + 30 : oldWidth;
        for (const TZrReportLine *line : page->Lines()) {
            EXPECT_EQ(line->Cell(0)->Width(), expected) << "page " << i + 1;
            // The neighbours keep their widths and shift.
            EXPECT_EQ(line->Cell(1)->Left(), line->Cell(0)->Left() + expected) << "page " << i + 1;
        }
    }
}

TEST_F(PreviewTest, PaperOfTheShownPageGoesToEveryPage)
{
    form.ShowReport(&list.report);
    form.GoToPage(3);
    TZrReport &page = shown();
    page.PaperWidth = 2970;
    page.PaperHeight = 2100;
    page.Orientation = 1;
    page.MarginTenths = {100, 150, 100, 150};
    // UpdatePageSize recomputes PageWidth and PageHeight from the new paper and orientation before
    // it is applied, so the control's new width and the landscape check follow from it.
    page.UpdatePageSize();
    // amPaper writes the shown page's paper, orientation and margins into every stored page, and
    // the form stays on page 3.
    form.ApplyToAllPages(TZrPreviewForm::amPaper);
    EXPECT_EQ(form.CurrentPage, 3);
    for (int i = 0; i < list.report.PageCount(); ++i) {
        auto stored = list.Page(i);
        EXPECT_EQ(stored->PaperWidth, 2970) << i;
        EXPECT_EQ(stored->PaperHeight, 2100) << i;
        EXPECT_EQ(stored->Orientation, 1) << i;
        EXPECT_EQ(stored->MarginTenths, (TZrRect{100, 150, 100, 150})) << i;
    }
    EXPECT_EQ(form.ReportCtrlView->width(), shown().PageWidth);
    EXPECT_GT(shown().PageWidth, shown().PageHeight);
}

TEST_F(PreviewTest, TextEditsAreKeptWhenApplied)
{
    // AllowEditInPreview is what leaves the control writable; without it the double click opens no
    // editor.
    list.report.AllowEditInPreview = true;
    form.ShowReport(&list.report);
    TZrReportCtrl *ctrl = form.ReportCtrlView;
    ASSERT_FALSE(ctrl->ReadOnly);
    const QPoint at = shown().GetCell(0, 0)->CellRect().ToQRect().center();
    QTest::mouseDClick(ctrl, Qt::LeftButton, {}, at);
    ASSERT_NE(ctrl->Editor(), nullptr);
    ctrl->Editor()->selectAll();
    // Sending the new text over the selected text replaces it. Escape then ends editing while the
    // text stays in the shown page, as the later checks show.
    QTest::sendKeyEvent(QTest::Click, ctrl->Editor(), Qt::Key_unknown, QStringLiteral("更正后的标题"),
                        Qt::NoModifier);
    QTest::keyClick(ctrl->Editor(), Qt::Key_Escape);

    // Answered 否 the page keeps its old text.
    {
        // The first answer is "mycancel", so the stored page 1 still holds its title "销售清单".
        TMessageFormScript script({QStringLiteral("mycancel")});
        QTest::mouseClick(form.SaveEditBtn, Qt::LeftButton);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("确定要应用对当前页面所做的修改吗?"));
    }
    EXPECT_EQ(list.Column(0, 0).first(), QStringLiteral("销售清单"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        QTest::mouseClick(form.SaveEditBtn, Qt::LeftButton);
    }
    EXPECT_EQ(list.Column(0, 0).first(), QStringLiteral("更正后的标题"));
    // Moving away and back reloads page 1 from storage, which shows that the applied edit was
    // written into the stored page.
    form.GoToPage(2);
    form.GoToPage(1);
    EXPECT_EQ(shown().GetCell(0, 0)->GetDisplayText(), QStringLiteral("更正后的标题"));
}

TEST_F(PreviewTest, PrintsTheCurrentPageWhenConfirmed)
{
    form.ShowReport(&list.report);
    form.GoToPage(2);
    // The print job goes into the PDF file that pdf names, so the printed pages can be counted and
    // read.
    PdfOutput pdf;
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        QTest::mouseClick(form.PrintThisCmd, Qt::LeftButton);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您确认要打印当前页吗？"));
    }
    // Cancelling the confirmation prints nothing, so no file is written.
    EXPECT_FALSE(QFile::exists(pdf.file));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        QTest::mouseClick(form.PrintThisCmd, Qt::LeftButton);
    }
    // Only page 2 is printed: it holds row 1 of page 2's third column, and not the title, which
    // only page 1 has.
    ASSERT_EQ(PdfPages(pdf.file), 1);
    const QString text = PdfText(pdf.file, 1);
    EXPECT_TRUE(text.contains(list.Column(1, 2).at(1))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("销售清单")));
    // Both buttons are enabled again once printing has finished.
    EXPECT_TRUE(form.PrintThisCmd->isEnabled());
    EXPECT_TRUE(form.CloseBtn->isEnabled());
}

// The Excel button and the save dialog's exporter entry both run the workbook export; the
// file read back holds the chosen pages.
TEST_F(PreviewTest, ExportsToAWorkbookFromTheButtonAndTheSaveFilter)
{
    form.ShowReport(&list.report);
    QTemporaryDir dir;
    // Reads the first sheet of a saved workbook and returns the first cell of each row. Failures
    // are EXPECTs, so a bad file gives an empty column instead of stopping the test.
    const auto firstColumn = [](const QString &file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        TwawXlsReader reader;
        EXPECT_TRUE(reader.Load(f.readAll()));
        std::vector<QStringList> rows;
        EXPECT_TRUE(reader.ReadSheet(reader.SheetNames().value(0), rows));
        QStringList column;
        for (const QStringList &row : rows)
            column << row.value(0);
        return column;
    };
    const QString chosen = dir.filePath(QStringLiteral("第二页.xls"));
    QString offered = QStringLiteral("unset");
    // From the button the dialog offers an empty file name. RB2 with both bounds set to 2 exports
    // page 2 alone, so the workbook must equal that page's first column.
    WhenModalShows<TDlgZrExportXls>([&](TDlgZrExportXls &dialog) {
        offered = dialog.FileEd->text();
        dialog.FileEd->setText(chosen);
        dialog.RB2->setChecked(true);
        dialog.Ud1->setValue(2);
        dialog.Ud2->setValue(2);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(form.ExpExcelCmd, Qt::LeftButton);
    EXPECT_EQ(offered, QString());
    EXPECT_EQ(firstColumn(chosen), list.Column(1, 0));

    const QString saved = dir.filePath(QStringLiteral("全部.xls"));
    // From SaveAs the dialog offers the path given, and OK without changes exports every page, so
    // the column is all pages' first columns joined in page order.
    WhenModalShows<TDlgZrExportXls>([&](TDlgZrExportXls &dialog) {
        offered = dialog.FileEd->text();
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(form.SaveAs(saved, 2));
    EXPECT_EQ(offered, saved);
    QStringList all;
    for (int p = 0; p < list.report.PageCount(); ++p)
        all << list.Column(p, 0);
    EXPECT_EQ(firstColumn(saved), all);
    EXPECT_FALSE(form.SaveAs(dir.filePath(QStringLiteral("x")), 3));

    // A name typed without an extension takes the chosen type's, not the template's.
    WhenModalShows<TDlgZrExportXls>([&](TDlgZrExportXls &dialog) {
        offered = dialog.FileEd->text();
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(form.SaveAs(dir.filePath(QStringLiteral("无后缀")), 2));
    EXPECT_EQ(offered, dir.filePath(QStringLiteral("无后缀.xls")));
    EXPECT_TRUE(QFileInfo::exists(offered));
    // Type 1 adds ".zrr" to a name without an extension, and the file written can be opened again.
    ASSERT_TRUE(form.SaveAs(dir.filePath(QStringLiteral("文档")), 1));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("文档.zrr"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("文档.zpt"))));
    EXPECT_TRUE(form.OpenDocument(dir.filePath(QStringLiteral("文档.zrr"))));
}

// Page setup from the preview: the options page stays shut, the paper and margins chosen go
// to every page; Cancel leaves them.
TEST_F(PreviewTest, PageSetupGoesToEveryPage)
{
    form.ShowReport(&list.report);
    form.GoToPage(2);
    const TZrRect before = shown().MarginTenths;
    // Button2 cancels, so page 1 keeps the margins and the portrait orientation (0) it started
    // with.
    WhenModalShows<TZrPgOptForm>([](TZrPgOptForm &dialog) {
        dialog.RB2->setChecked(true);
        dialog.E3->setText(QStringLiteral("15"));
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    QTest::mouseClick(form.PgSetupBtn, Qt::LeftButton);
    EXPECT_EQ(list.Page(0)->MarginTenths, before);
    EXPECT_EQ(list.Page(0)->Orientation, 0);

    bool optionsShut = false;
    WhenModalShows<TZrPgOptForm>([&](TZrPgOptForm &dialog) {
        // The options tab (index 2) and CBModi must be disabled when page setup is opened from the
        // preview.
        optionsShut = !dialog.PageControl->isTabEnabled(2) && !dialog.CBModi->isEnabled();
        dialog.RB2->setChecked(true);
        dialog.E3->setText(QStringLiteral("15"));
        // Each margin box is stored times ten, in the order E3 to E6: 15, 20.5, 15 and 20 give
        // {150, 205, 150, 200}.
        dialog.E4->setText(QStringLiteral("20.5"));
        dialog.E5->setText(QStringLiteral("15"));
        dialog.E6->setText(QStringLiteral("20"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(form.PgSetupBtn, Qt::LeftButton);
    EXPECT_TRUE(optionsShut);
    EXPECT_EQ(form.CurrentPage, 2);
    for (int i = 0; i < list.report.PageCount(); ++i) {
        auto stored = list.Page(i);
        EXPECT_EQ(stored->Orientation, 1) << i;
        EXPECT_GT(stored->PaperWidth, stored->PaperHeight) << i;
        EXPECT_EQ(stored->MarginTenths, (TZrRect{150, 205, 150, 200})) << i;
    }
    EXPECT_EQ(form.ReportCtrlView->width(), shown().PageWidth);
}

TEST(Preview, ShowsThePagesModallyAndClearsThemAfter)
{
    ListReport list(100);
    list.Style().RowsPerPage = 20;
    int before = 0, shownPages = 0;
    // No Prepare is called first, so the page count seen here shows that Preview prepares the
    // pages before it opens the form.
    list.report.BeforePreview = [&](TZrReport &report) { before = report.PageCount(); };
    bool checked = false;
    // Preview blocks in a modal loop. The timer callback runs inside that loop and calls itself
    // again every 10 ms until the preview form is the active modal widget, then checks it and
    // closes it.
    std::function<void()> whenShown = [&] {
        auto *form = qobject_cast<TZrPreviewForm *>(QApplication::activeModalWidget());
        if (!form) {
            QTimer::singleShot(10, whenShown);
            return;
        }
        shownPages = form->PageCount;
        checked = form->PageLabel->text() == QStringLiteral("第1页/共%1页").arg(shownPages)
                  && form->windowTitle() == QStringLiteral("增强报表打印预览");
        form->CloseBtn->click();
    };
    QTimer::singleShot(0, whenShown);
    list.report.Preview();
    EXPECT_GE(before, 5);
    EXPECT_EQ(shownPages, before);
    EXPECT_TRUE(checked);
    // Once the form is closed, Preview has cleared the pages.
    EXPECT_EQ(list.report.PageCount(), 0);
}

// Pictures of the preview for a look by eye: written only when LEDRA_SCREENSHOTS names a
// folder (run under a display such as Xvfb).
TEST_F(PreviewTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    // The test is skipped unless the variable names a folder, so normal runs write no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    list.report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页 共&[总页数]页"));
    list.report.Header().Printed = true;
    // Prepare runs again so the header set just before appears on the pages.
    list.report.Prepare();
    form.ShowReport(&list.report);
    const auto save = [&](const QString &name) {
        // Pending events are processed before grabbing, so the picture shows the latest layout and
        // paint.
        QApplication::processEvents();
        EXPECT_TRUE(form.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    };
    save(QStringLiteral("preview-page1"));
    form.GoToPage(2);
    form.ScaleComboBox->setCurrentText(QStringLiteral("75%"));
    save(QStringLiteral("preview-page2-75"));

    // A voucher of the master-detail style: the table lines framed, as vouchers print.
    VoucherReport vouchers({3, 5});
    for (int l = 1; l <= 4; ++l)
        for (TZrReportCell *cell : vouchers.report.Line(l)->Cells())
            cell->SetBorders(15, TZrBorder{});
    vouchers.report.Prepare();
    ASSERT_EQ(vouchers.report.PageCount(), 2);
    // The zoom goes back to 100% before the voucher is shown, undoing the earlier 75%.
    form.ScaleComboBox->setCurrentText(QStringLiteral("100%"));
    form.ShowReport(&vouchers.report);
    save(QStringLiteral("preview-voucher-page1"));

    // The page setup and the workbook export dialogs, closed with Cancel.
    const auto saveDialog = [&](QDialog &dialog, const QString &name) {
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        dialog.reject();
    };
    WhenModalShows<TZrPgOptForm>([&](TZrPgOptForm &dialog) { saveDialog(dialog, QStringLiteral("page-setup")); });
    QTest::mouseClick(form.PgSetupBtn, Qt::LeftButton);
    WhenModalShows<TDlgZrExportXls>([&](TDlgZrExportXls &dialog) { saveDialog(dialog, QStringLiteral("export-xls")); });
    QTest::mouseClick(form.ExpExcelCmd, Qt::LeftButton);
}
