// A ledger window's 打印 through the form print bridge: its rows to the preview and to PDF.
// 账表打印: the subjects of a book kind, the print settings kept per subject on the server,
// a subject's posted rows arranged into pages with their carried sums, printed to PDF.

#include "BookWindowsFixture.h"

#include "BookCalls.h"
#include "BookPrintRows.h"
#include "ClientDataSet.h"
#include "PdfOutput.h"
#include "PrintButton.h"
#include "uAtypePrint.h"
#include "uAtypePrintConfig.h"
#include "uAtypePrintSelect.h"
#include "uBookCoverPrint.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "Zr_Preview.h"
#include "ZrReportClass.h"

#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>

namespace {

QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

TEST_F(BookWindows, LedgerPrintsItsRowsToPreviewAndPdf)
{
    TFrmDetailCount *ledger = openLedger(subjects->byQuantity);
    ASSERT_NE(ledger, nullptr);
    TStringExGrid &grid = *ledger->MainGrid;
    QStringList summaries;
    for (int row = 1; row < grid.RowCount() && summaries.size() < 3; ++row)
        if (!grid.Cells(1, row).trimmed().isEmpty() && !grid.Cells(3, row).trimmed().isEmpty())
            summaries << grid.Cells(3, row);
    ASSERT_FALSE(summaries.isEmpty());

    bool previewed = false;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TZrPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = preview->PageCount >= 1;
        const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            preview->resize(1100, 900);
            QApplication::processEvents();
            EXPECT_TRUE(preview->grab().save(QDir(folder).filePath(QStringLiteral("ledger_print_preview.png"))));
        }
        preview->reject();
    });
    ledger->PrintPopupMenu->MenuPreview->trigger();
    EXPECT_TRUE(previewed);

    PdfOutput pdf;
    ledger->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    QString text;
    for (int p = 1; p <= PdfPages(pdf.file); ++p)
        text += Squeezed(PdfText(pdf.file, p));
    for (const QString &summary : summaries)
        EXPECT_TRUE(text.contains(Squeezed(summary))) << summary.toStdString();
}

// With no printer installed 开始打印 writes a PDF file the operator names, and 打印到PDF文件
// is offered always. The printed ledger carries the company, the subject, the period and the
// month and day of each line, and none of the screen's own controls.
TEST_F(BookWindows, WithoutAPrinterTheLedgerPrintsToAPdfFileAsABook)
{
    if (ZrPrinter().HasInstalledPrinters())
        GTEST_SKIP() << "this machine has printers";
    const QString company = seeded::queryRows(*client, QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'CO_LongName'"))
                                .rows.value(0)
                                .value(0)
                                .toString();
    ASSERT_FALSE(company.isEmpty());
    TFrmDetailCount *ledger = openLedger(subjects->byQuantity);
    ASSERT_NE(ledger, nullptr);
    TStringExGrid &grid = *ledger->MainGrid;
    int line = 0;
    for (int row = 2; row < grid.RowCount() && line == 0; ++row)
        if (!grid.Cells(1, row).trimmed().isEmpty() && !grid.Cells(2, row).trimmed().isEmpty())
            line = row;
    ASSERT_GT(line, 0);
    QTemporaryDir dir;
    for (QAction *item : {ledger->tbPrint, ledger->PrintPopupMenu->MenuPdf}) {
        SCOPED_TRACE(item->text().toStdString());
        const QString file = dir.filePath(item->objectName() + QStringLiteral(".pdf"));
        WhenShown<QFileDialog>([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印到PDF文件"));
            dialog.selectFile(file);
            static_cast<QDialog &>(dialog).accept();   // the file dialog checks the name it was given
        });
        item->trigger();
        ASSERT_TRUE(QFileInfo::exists(file));
        if (const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS"); !folder.isEmpty())
            QFile::copy(file, QDir(folder).filePath(QStringLiteral("ledger_") + QFileInfo(file).fileName()));
        const QString first = PdfText(file, 1);
        const QString text = Squeezed(first);
        EXPECT_TRUE(text.contains(Squeezed(company))) << first.toStdString();
        EXPECT_TRUE(text.contains(Squeezed(ledger->Atype_Edit->text()))) << first.toStdString();
        EXPECT_TRUE(text.contains(Squeezed(ledger->lblMonth->text()))) << first.toStdString();
        EXPECT_TRUE(text.contains(grid.Cells(0, line) + grid.Cells(1, line) + Squeezed(grid.Cells(2, line))))
            << first.toStdString();
        for (const char *screenOnly : {"快速过滤", "显示方式", "路径"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(screenOnly))) << screenOnly;
    }
}

class BookPrint : public BookWindows
{
protected:
    // The posted leaf with the most lines, preferring one with a line on the year's first day.
    TAtypePrintRecord BusiestSubject()
    {
        const wire::DataPacket rows = seeded::queryRows(
            *client, QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, "
                                    "max(CASE WHEN l.[DATE] = '%1' THEN 1 ELSE 0 END) AS onfirst, count(*) AS linecount "
                                    "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID JOIN AAAAAGE s ON s.SelfID = l.AccountID "
                                    "WHERE h.Draft = 2 AND h.ACCOUNTE <> '' GROUP BY s.SelfID, s.CodeName, s.LongName, s.DIRECTION "
                                    "ORDER BY onfirst DESC, linecount DESC")
                             .arg(periodStart(1)));
        TAtypePrintRecord record;
        record.SelfID = rows.rows.value(0).value(0).toString();
        record.CodeName = rows.rows.value(0).value(1).toString();
        record.LongName = rows.rows.value(0).value(2).toString();
        record.Direction = rows.rows.value(0).value(3).toString();
        return record;
    }
    Decimal PostedSum(const QString &subject, const char *column)
    {
        return seeded::exact(seeded::queryRows(*client, QStringLiteral("SELECT sum(l.%1) FROM AAAAAHO l JOIN AAAAAHR h "
                                                                       "ON h.BillID = l.BillID WHERE l.AccountID = '%2' "
                                                                       "AND h.Draft = 2 AND h.ACCOUNTE <> ''")
                                                              .arg(QLatin1String(column), subject))
                                 .rows.value(0)
                                 .value(0));
    }
    static void Configure(TAtypePrintRecord &record, int rows, bool nextTotal, bool beforeTotal, bool monthNewPage)
    {
        record.PRINTPAGEROWCOUNT = rows;
        record.PRINTNEXTTOTAL = nextTotal;
        record.PRINTBEFORETOTAL = beforeTotal;
        record.PRINTMONTHNEWPAGE = monthNewPage;
    }
};

TEST_F(BookPrint, SelectionListsTheKindsSubjectsAndOpensTheirBook)
{
    bool listed = false, opened = false;
    WhenShown<TAtypePrintSelectForm>([&](TAtypePrintSelectForm &select) {
        // 现金日记账: the cash and bank subjects with everything under them.
        const int cash = RowWith(*select.Main_Grid, 1, QStringLiteral("1001"));
        ASSERT_GT(cash, 0);
        EXPECT_EQ(select.Main_Grid->Cells(3, cash), QStringLiteral("借"));
        // Names show whole (工商银行… was cut).
        for (int row = 1; row <= select.Main_Grid->RowCount() - 1; ++row)
            EXPECT_LE(select.Main_Grid->fontMetrics().horizontalAdvance(select.Main_Grid->Cells(2, row)),
                      select.Main_Grid->ColWidths(2))
                << select.Main_Grid->Cells(2, row).toStdString();
        EXPECT_EQ(RowWith(*select.Main_Grid, 1, QStringLiteral("5001")), 0);
        select.rbDetail->click();
        const int sales = RowWith(*select.Main_Grid, 1, QStringLiteral("5001"));
        ASSERT_GT(sales, 0);
        listed = true;
        select.rbOther->click();
        EXPECT_EQ(select.Main_Grid->Cells(2, 2), QStringLiteral("账表扉页"));
        select.rbDetail->click();
        select.Main_Grid->SetRow(sales);
        WhenShown<TAtypePrintForm>([&](TAtypePrintForm &book) {
            EXPECT_EQ(book.edSubject->text(), QStringLiteral("5001") + book.Record.LongName);
            EXPECT_EQ(book.windowTitle(), book.edSubject->text());
            EXPECT_EQ(book.lblMonthNewPage->text(), QStringLiteral("每月报表使用新的一页"));
            EXPECT_EQ(book.lblRowCount->text(), QStringLiteral("每页打印的行数：80"));
            opened = true;
            book.reject();
        });
        select.btnOKClick();
    });
    mainWindow().RunCommand(QStringLiteral("打印账务报表"));
    EXPECT_TRUE(listed);
    EXPECT_TRUE(opened);
}

TEST_F(BookPrint, SettingsAreCheckedAndKeptPerSubjectOnTheServer)
{
    TAtypePrintForm book(u'D', BusiestSubject());
    ASSERT_TRUE(book.ReadPrintConfig());
    EXPECT_EQ(book.Record.PRINTPAGEROWCOUNT, 80);
    EXPECT_TRUE(book.Record.PRINTMONTHNEWPAGE);
    WhenShown<TAtypePrintConfigForm>([](TAtypePrintConfigForm &config) {
        TMessageFormScript script;
        for (const char *rows : {"81", "0", "x"}) {
            config.edRowCount->setText(QLatin1String(rows));
            config.btnOKClick();
            EXPECT_TRUE(config.isVisible()) << rows;
        }
        // A page of two lines has no room for a row besides "见下页" and "承上页".
        config.chkBeforeTotal->setChecked(true);
        config.edRowCount->setText(QStringLiteral("2"));
        config.btnOKClick();
        ASSERT_EQ(script.Shown.size(), 4);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您配置的每页打印的行数有错误，\r请您再配置一次！"));
        EXPECT_EQ(script.Shown[3].Text,
                  QStringLiteral("您配置的每页打印的行数有错误，\r每页打印的总行数不能等于打印承前见次行之和。\r请您再配置一次！"));
        config.chkNextTotal->setChecked(true);
        config.chkMonthNewPage->setChecked(false);
        config.edRowCount->setText(QStringLiteral("12"));
        config.btnOKClick();
        EXPECT_FALSE(config.isVisible());
    });
    book.btnConfigClick();
    EXPECT_EQ(book.lblRowCount->text(), QStringLiteral("每页打印的行数：12"));
    EXPECT_EQ(book.lblNextTotal->text(), QStringLiteral("打印见次页合计"));
    EXPECT_EQ(book.lblMonthNewPage->text(), QStringLiteral("每月报表不使用新的一页"));

    // Another window on the subject reads them from the server; other subjects keep none.
    TAtypePrintForm again(u'D', book.Record);
    ASSERT_TRUE(again.ReadPrintConfig());
    EXPECT_EQ(again.Record.PRINTPAGEROWCOUNT, 12);
    EXPECT_TRUE(again.Record.PRINTNEXTTOTAL && again.Record.PRINTBEFORETOTAL);
    EXPECT_FALSE(again.Record.PRINTMONTHNEWPAGE);
    TAtypePrintRecord other = book.Record;
    other.SelfID = subjects->plain.value(subjects->plain.first() == book.Record.SelfID ? 1 : 0);
    EXPECT_EQ(PrepareAuxPrintRows(u'R', other), -102);
    // The server refuses what the dialog refuses, and keeps what it had.
    TAtypePrintRecord wrong = book.Record;
    wrong.PRINTPAGEROWCOUNT = 81;
    EXPECT_EQ(PrepareAuxPrintRows(u'W', wrong), -2);
    wrong.SelfID = QStringLiteral("99999");
    wrong.PRINTPAGEROWCOUNT = 10;
    EXPECT_EQ(PrepareAuxPrintRows(u'W', wrong), -134);
    ASSERT_TRUE(again.ReadPrintConfig());
    EXPECT_EQ(again.Record.PRINTPAGEROWCOUNT, 12);

    // Changing the settings after the rows were prepared asks for them again.
    again.btnPrepareClick();
    ASSERT_TRUE(again.Prepared);
    WhenShown<TAtypePrintConfigForm>([](TAtypePrintConfigForm &config) { config.btnOKClick(); });
    TMessageFormScript script;
    again.btnConfigClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您已经更改了打印的配置，请重新准备数据！"));
    EXPECT_EQ(again.lbxProgress->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(BookPrint, ASubjectsPostedRowsPrintOnPagesWithTheirCarriedSums)
{
    TAtypePrintRecord record = BusiestSubject();
    ASSERT_FALSE(record.SelfID.isEmpty());
    TAtypePrintForm book(u'D', record);
    ASSERT_TRUE(book.ReadPrintConfig());
    book.ShowPrintConfig();
    ASSERT_FALSE(book.edSubject->text().isEmpty());
    {
        TMessageFormScript script;
        book.tbPrint->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请先准备数据！"));
    }
    Configure(book.Record, 10, true, true, true);
    book.btnPrepareClick();
    ASSERT_TRUE(book.Prepared);
    TStringExGrid &grid = *book.Pool_Grid;

    // Every posted line once, the opening without the year's lines, the year's sums.
    int lines = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        lines += grid.Cells(0, r).isEmpty() ? 0 : 1;
        // 红字 carries the voucher's red mark as the server keeps it: "T" on a red voucher.
        if (!grid.Cells(0, r).isEmpty()) {
            EXPECT_TRUE(grid.Cells(7, r) == QLatin1String("F") || grid.Cells(7, r) == QLatin1String("T")) << r;
        }
    }
    const Decimal debit = PostedSum(record.SelfID, "DEBITTOTAL"), credit = PostedSum(record.SelfID, "LENDTOTAL");
    EXPECT_EQ(lines, seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                                               "WHERE l.AccountID = '%1' AND h.Draft = 2 AND h.ACCOUNTE <> ''")
                                                    .arg(record.SelfID))
                         .rows.value(0).value(0).toInt());
    const Decimal opening = seeded::exact(seeded::queryRows(*client, QStringLiteral("SELECT DEBITTTL00 - LENDTTL00 FROM AAAAAGE "
                                                                                    "WHERE SelfID = '%1'")
                                                                         .arg(record.SelfID))
                                              .rows.value(0)
                                              .value(0));
    const double openingBalance = (IsDebitDirection(record.Direction) ? 1 : -1) * opening.toDouble();
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("期初金额"));
    EXPECT_EQ(grid.Cells(6, 1), FormatBalanceSide(record.Direction, 1, 0, openingBalance));
    const int last = grid.RowCount() - 1;
    ASSERT_EQ(grid.Cells(2, last), QStringLiteral("本年累计"));
    EXPECT_EQ(Amount(grid.Cells(3, last)), debit);
    EXPECT_EQ(Amount(grid.Cells(4, last)), credit);
    EXPECT_EQ(book.PageCount, (last + 9) / 10);
    EXPECT_EQ(book.edEndPage->value(), book.PageCount);
    ASSERT_GE(book.PageCount, 2);
    EXPECT_EQ(grid.Cells(2, 10), QStringLiteral("见下页"));
    EXPECT_EQ(grid.Cells(2, 11), QStringLiteral("承上页"));

    // The preview shows the arranged pages.
    int previewed = 0;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TZrPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = preview->PageCount;
        const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            preview->resize(1100, 900);
            QApplication::processEvents();
            EXPECT_TRUE(preview->grab().save(QDir(folder).filePath(QStringLiteral("book_print_preview.png"))));
        }
        preview->reject();
    });
    book.PrintPopupMenu->MenuPreview->trigger();
    EXPECT_EQ(previewed, book.PageCount);

    // The pages of the print are the arranged pages: carried sums at the foot and head.
    PdfOutput pdf;
    book.PrintPopupMenu->MenuClick(book.PrintPopupMenu->MenuPrint);
    EXPECT_EQ(book.windowTitle(), QStringLiteral("账表打印框"));
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    ASSERT_EQ(PdfPages(pdf.file), book.PageCount);
    const QString first = Squeezed(PdfText(pdf.file, 1)), second = Squeezed(PdfText(pdf.file, 2));
    EXPECT_TRUE(first.contains(QStringLiteral("明细分类账账页")));
    EXPECT_TRUE(first.contains(Squeezed(book.edSubject->text()))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("见下页")));
    EXPECT_FALSE(first.contains(QStringLiteral("承上页")));
    EXPECT_TRUE(second.contains(QStringLiteral("承上页")));
    EXPECT_TRUE(Squeezed(PdfText(pdf.file, book.PageCount)).contains(QStringLiteral("本年累计")));
}

// The example of 25 rows of one month at 10 lines a page, through the window's arrangement
// and print: carried rows on lines 10/11, 20/21 and 30/31, the last row on line 34, four
// pages.
TEST_F(BookPrint, TwentyFiveRowsOfAMonthPrintOnFourPages)
{
    TAtypePrintForm book(u'C', BusiestSubject());
    book.ShowPrintConfig();
    std::vector<TBookVoucherRow> rows;
    for (int i = 1; i <= 25; ++i)
        rows.push_back({QStringLiteral("2026-03-%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("记-%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("第%1笔").arg(i), QString(), 3, Decimal(i, 0), Decimal()});
    const TBookRows source = PrepareBookRows(rows, Decimal(), QStringLiteral("d"));
    book.Pool_Grid->SetRowCount(int(source.size()));
    for (int r = 1; r < int(source.size()); ++r)
        book.Pool_Grid->SetRowCells(r, source[r]);
    Configure(book.Record, 10, true, true, false);
    ASSERT_TRUE(book.PaginateBook());
    book.Prepared = true;
    EXPECT_EQ(book.PageCount, 4);
    ASSERT_EQ(book.Pool_Grid->RowCount(), 35);
    for (int r : {10, 20, 30}) {
        EXPECT_EQ(book.Pool_Grid->Cells(2, r), QStringLiteral("见下页")) << r;
        EXPECT_EQ(book.Pool_Grid->Cells(2, r + 1), QStringLiteral("承上页")) << r;
    }
    EXPECT_EQ(book.Pool_Grid->Cells(2, 34), QStringLiteral("本年累计"));

    PdfOutput pdf;
    book.PrintPopupMenu->MenuClick(book.PrintPopupMenu->MenuPrint);
    ASSERT_EQ(PdfPages(pdf.file), 4);
    // Page k carries the sum of rows 1..8k at its foot, and the next page begins with it.
    for (int page = 1; page <= 4; ++page) {
        const QString text = Squeezed(PdfText(pdf.file, page));
        EXPECT_TRUE(text.contains(QStringLiteral("现金日记账账页"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-"))) << page;
        const int carriedIn = 8 * (page - 1), carriedOut = 8 * page;
        if (page < 4) {
            EXPECT_TRUE(text.contains(QStringLiteral("见下页") + QString::number(carriedOut * (carriedOut + 1) / 2)))
                << page << text.toStdString();
        }
        if (page > 1) {
            EXPECT_TRUE(text.contains(QStringLiteral("承上页") + QString::number(carriedIn * (carriedIn + 1) / 2)))
                << page << text.toStdString();
        }
        for (int i = carriedIn + 1; i <= qMin(25, carriedOut); ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("第%1笔").arg(i))) << page << " " << i;
    }
    EXPECT_TRUE(Squeezed(PdfText(pdf.file, 4)).contains(QStringLiteral("本年累计")));
}

// 其它项目: the book cover and the title page, each from its own window, printed whole.
TEST_F(BookPrint, OtherItemsPrintTheBookCoverAndTheTitlePage)
{
    const QString company =
        seeded::queryRows(*client, QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'CO_LongName'")).rows.value(0).value(0).toString();
    ASSERT_FALSE(company.isEmpty());
    QStringList pages;
    WhenShown<TAtypePrintSelectForm>([&](TAtypePrintSelectForm &select) {
        select.rbOther->click();
        ASSERT_TRUE(select.btnOK->isEnabled());
        for (int row : {1, 2}) {
            select.Main_Grid->SetRow(row);
            WhenShown<TBookCoverForm>([&](TBookCoverForm &page) {
                ASSERT_NE(page.Entry(QStringLiteral("单位名称")), nullptr);
                EXPECT_EQ(page.Entry(QStringLiteral("单位名称"))->text(), company);
                PdfOutput pdf;
                page.btnPrint->click();
                ASSERT_EQ(PdfPages(pdf.file), 1);
                pages << Squeezed(PdfText(pdf.file, 1));
            });
            select.btnOK->click();
        }
        // A row without an entry opens nothing.
        select.Main_Grid->SetRow(3);
        select.btnOKClick();
        EXPECT_EQ(QApplication::activeModalWidget(), &select);
    });
    mainWindow().RunCommand(QStringLiteral("打印账务报表"));
    ASSERT_EQ(pages.size(), 2);
    const QString year = QString::number(DataModule1->GetWorkingDate().year());
    for (const QString &expected : {QStringLiteral("账表封面"), Squeezed(company), QStringLiteral("会计年度：") + year + QStringLiteral("年度")})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString() << " in " << pages[0].toStdString();
    for (const QString &expected : {QStringLiteral("账表扉页"), Squeezed(company), QStringLiteral("启用日期：") + year + QStringLiteral("-01-01"),
                                    QStringLiteral("记账人员：") + Squeezed(DataModule1->GetOperatorName())})
        EXPECT_TRUE(pages[1].contains(expected)) << expected.toStdString() << " in " << pages[1].toStdString();
}

// At 80 lines a page each arranged page is one printed page: the rows take a smaller font
// rather than run onto a second sheet, and a summary wider than its cell is shrunk whole.
TEST_F(BookPrint, EightyLinesAPageFitOnePrintedPageEach)
{
    TAtypePrintForm book(u'C', BusiestSubject());
    book.ShowPrintConfig();
    std::vector<TBookVoucherRow> rows;
    for (int i = 1; i <= 170; ++i)
        rows.push_back({QStringLiteral("2026-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("记-%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("第%1笔购入办公用品一批并支付运杂费及装卸费").arg(i), QStringLiteral("F"), 5, Decimal(i, 0), Decimal()});
    const TBookRows source = PrepareBookRows(rows, Decimal(), QStringLiteral("d"));
    book.Pool_Grid->SetRowCount(int(source.size()));
    for (int r = 1; r < int(source.size()); ++r)
        book.Pool_Grid->SetRowCells(r, source[r]);
    Configure(book.Record, 80, true, true, false);
    ASSERT_TRUE(book.PaginateBook());
    book.Prepared = true;
    ASSERT_EQ(book.PageCount, 3);

    int previewed = 0;
    WhenShown<TZrPreviewForm>([&](TZrPreviewForm &preview) {
        previewed = preview.PageCount;
        const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            preview.resize(1100, 1400);
            QApplication::processEvents();
            EXPECT_TRUE(preview.grab().save(QDir(folder).filePath(QStringLiteral("book_80_lines_preview.png"))));
        }
        for (int p = 0; p < preview.PageCount; ++p) {
            TZrReport page;
            ASSERT_TRUE(preview.Report->ReadPage(p, page));
            page.RelayoutAll();
            const TZrReportLine *last = page.Lines().back();
            EXPECT_LE(last->Top() + last->GetHeight(), page.PageHeight - page.MarginPixels.Bottom) << p;
            for (const TZrReportLine *line : page.Lines())
                for (const TZrReportCell *cell : line->Cells())
                    if (cell->GetDisplayText().startsWith(QStringLiteral("第"))
                        && cell->GetDisplayText().contains(QStringLiteral("办公用品"))) {
                        EXPECT_EQ(cell->WrapMode(), 1) << cell->GetDisplayText().toStdString();
                    }
        }
        preview.reject();
    });
    book.PrintPopupMenu->MenuClick(book.PrintPopupMenu->MenuPreview);
    EXPECT_EQ(previewed, 3);

    PdfOutput pdf;
    book.PrintPopupMenu->MenuClick(book.PrintPopupMenu->MenuPrint);
    ASSERT_EQ(PdfPages(pdf.file), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = Squeezed(PdfText(pdf.file, page));
        EXPECT_EQ(text.contains(QStringLiteral("见下页")), page < 3) << page;
        EXPECT_EQ(text.contains(QStringLiteral("承上页")), page > 1) << page;
    }
    EXPECT_TRUE(Squeezed(PdfText(pdf.file, 3)).contains(QStringLiteral("第170笔")));
    EXPECT_TRUE(Squeezed(PdfText(pdf.file, 3)).contains(QStringLiteral("本年累计")));
}

} // namespace
