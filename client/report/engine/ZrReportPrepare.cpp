// Generation of pages (Prepare with sub-pages, page columns, the second pass, continuous
// paper and per-page header and footer copies) and printing them.

#include "ZrReportClass.h"

#include "ZrCells.h"
#include "ZrKit.h"
#include "ZrPageStream.h"
#include "ZrPrinter.h"
#include "ZrStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace {

// The page's template is kept in an open memory buffer whose position is left at the end; ReadPage
// seeks to the start before reading.
std::unique_ptr<QIODevice> MemoryPage(TZrReport &page)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    page.SaveToStream(*buffer);
    return buffer;
}

} // namespace

// Replaces a stored page in place. A buffer or file is emptied first, so a shorter page leaves no
// bytes of the old one behind; any other device is only rewound.
void ZrRewritePage(QIODevice &stream, TZrReport &page)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&stream)) {
        buffer->buffer().clear();
    } else if (auto *file = qobject_cast<QFile *>(&stream)) {
        file->resize(0);
    }
    stream.seek(0);
    page.SaveToStream(stream);
}


// An index outside the stored pages gives false without touching report.
bool TZrReport::ReadPage(int index, TZrReport &report)
{
    if (index < 0 || index >= PageCount())
        return false;
    QIODevice &stream = *m_pages[index];
    stream.seek(0);
    return report.LoadFromStream(stream);
}

// Drops all page streams and header and footer copies, and deletes the temporary page files from
// disk.
void TZrReport::ClearPages()
{
    m_pages.clear();
    m_headerCopies.clear();
    m_footerCopies.clear();
    for (const QString &name : std::as_const(m_tempPageFiles))
        QFile::remove(name);
    m_tempPageFiles.clear();
}

void TZrReport::SetDataControls(bool enable)
{
    for (int i = 0; i < m_dataSets->Count(); ++i)
        if (TZrDataSet *ds = m_dataSets->GetItem(i).DataSet()) {
            if (enable)
                ds->EnableControls();
            else
                ds->DisableControls();
        }
}

// The steps run in order: load the template if there are no lines, then generate, add sub-pages,
// merge page columns, run an optional second pass, fit continuous paper, and make header and
// footer copies. Data controls stay disabled during generation and are enabled again on every exit
// path.
void TZrReport::Prepare()
{
    if (m_lines.empty()) {
        if (!FileName.isEmpty() && QFileInfo(FileName).isFile())
            LoadFromFile(FileName);
        else if (BlobField.DataSet)
            LoadFromBlob(BlobField);
    }
    if (BeforePrepare)
        BeforePrepare(*this);
    ClearPages();
    m_cancelPrepare = m_abortPrint = false;
    SetDataControls(false);
    try {
        // Errors from generation are shown and swallowed, so the pages made before the error still
        // go through the later steps.
        try {
            m_style->Generate();
            PrepareSubPages();
        } catch (const EZrError &e) {
            m_style->HideProgress();
            ZrShowInfo(QStringLiteral("生成报表出错!\r\n具体信息:") + e.Message);
        } catch (const std::exception &e) {
            m_style->HideProgress();
            ZrShowInfo(QStringLiteral("生成报表出错!\r\n具体信息:") + QString::fromLocal8Bit(e.what()));
        }
        MergePageColumns();
        if (m_twoPass)
            SecondPass();
        // Only the last page is fitted to its content: it is read, shrunk and written back in
        // place.
        if (ContinuousPaper && PageCount() > 0) {
            TZrReport scratch;
            if (ReadPage(PageCount() - 1, scratch)) {
                scratch.FitPaperHeight();
                ZrRewritePage(*m_pages.back(), scratch);
            }
        }
    } catch (...) {
        SetDataControls(true);
        throw;
    }
    SetDataControls(true);
    const int count = PageCount();
    // Each page gets one header copy and one footer copy, so the copy index equals the page index.
    // A copy left out by NotOnFirstPage or NotOnLastPage stays empty and unprinted. With 3 pages
    // and a header not on the first page, page 1's header copy is blank, while pages 2 and 3 get
    // fields filled from i + 1 and count.
    for (int i = 0; i < count; ++i)
        for (auto [source, copies] : {std::pair{&m_header, &m_headerCopies}, std::pair{&m_footer, &m_footerCopies}}) {
            auto copy = std::make_unique<TZrPgHeadFoot>(this);
            if (!((source->NotOnFirstPage && i == 0) || (source->NotOnLastPage && i == count - 1))) {
                copy->Assign(*source);
                copy->ReplaceFields(i + 1, count);
                copy->Printed = true;
            }
            copies->push_back(std::move(copy));
        }
    if (AfterPrepare)
        AfterPrepare(*this);
}

void TZrReport::PrepareSubPages()
{
    // Iterates a copy of the sub-page list. A sub-page named by a sub-report cell, compared
    // without case, is left to that cell; any other is prepared and its pages are appended after
    // the parent's.
    for (TZrReport *page : std::vector<TZrReport *>(m_subPages)) {
        // A sub-page named by a sub-report cell is expanded by that cell.
        bool usedByCell = false;
        for (const TZrReportLine *line : m_lines)
            for (const TZrReportCell *cell : line->Cells())
                if (const auto *sub = dynamic_cast<const TZrSubReport *>(cell))
                    usedByCell = usedByCell || sub->SubPageName.compare(page->PageName(), Qt::CaseInsensitive) == 0;
        if (usedByCell)
            continue;
        page->Prepare();
        for (auto &stream : page->m_pages)
            m_pages.push_back(std::move(stream));
        // The moved streams and temporary file names are cleared from the sub-page, so its own
        // ClearPages does not delete files the parent now holds.
        page->m_pages.clear();
        m_tempPageFiles << page->m_tempPageFiles;
        page->m_tempPageFiles.clear();
    }
}

// Joins each run of PageColumns pages into one by appending the cells of line l of the later pages
// to line l of the first. Lines past the shorter page's line count are not moved. With 2 columns,
// 5 pages become 3: pages 1 and 2, pages 3 and 4, and page 5.
void TZrReport::MergePageColumns()
{
    const int columns = PageColumns;
    if (columns < 2 || m_pages.empty())
        return;
    std::vector<std::unique_ptr<QIODevice>> merged;
    for (size_t first = 0; first < m_pages.size(); first += columns) {
        TZrReport a;
        ReadPage(int(first), a);
        for (size_t j = first + 1; j < first + columns && j < m_pages.size(); ++j) {
            TZrReport b;
            ReadPage(int(j), b);
            for (int l = 0; l < a.LineCount() && l < b.LineCount(); ++l) {
                TZrReportLine *from = b.m_lines[l];
                for (TZrReportCell *cell : std::vector<TZrReportCell *>(from->Cells())) {
                    // Merges do not cross pages: the cell moves on its own.
                    if (cell->m_master)
                        cell->m_master->RemoveSlave(cell);
                    if (!cell->m_slaves.empty())
                        cell->ReleaseSlaves();
                    from->RemoveCell(cell);
                    a.m_lines[l]->AppendCell(cell);
                }
            }
            // The first page is relaid out after each merge, so the moved cells get positions
            // after its own.
            a.RelayoutAll();
        }
        merged.push_back(MemoryPage(a));
    }
    m_pages = std::move(merged);
}

// Re-evaluates every stored page with TotalPages and the page number set globally, so cells can
// use the final page count. The globals are reset when this returns or throws.
void TZrReport::SecondPass()
{
    TZrGlobalVar &global = ZrGlobalVar();
    global.TotalPages = PageCount();
    struct TReset
    {
        ~TReset() { ZrGlobalVar().Reset(); }
    } reset;
    for (int i = 0; i < PageCount(); ++i) {
        global.PageNo = i + 1;
        TZrReport scratch;
        // A page that fails to load is skipped and stays as it was.
        if (!ReadPage(i, scratch))
            continue;
        scratch.SetState(rsGenerating | rsSecondPass);
        scratch.SetDataSets(m_dataSets);
        scratch.SetVariants(m_variants);
        scratch.EvaluateAll();
        ZrRewritePage(*m_pages[i], scratch);
    }
}

void TZrReport::FitPaperHeight()
{
    if (!ContinuousPaper || m_lines.empty())
        return;
    // The height is the last line's bottom plus the bottom margin plus 10 pixels, and the paper
    // changes only when that is below the page height. Pixels become tenths of a millimetre; at 96
    // dpi, 960 pixels give 2540.
    const int h = m_lines.back()->GetRect().Bottom + MarginPixels.Bottom + 10;
    if (h < PageHeight)
        SetPaper(256, PaperWidth, Orientation, PaperBin == 0xFFFF ? -1 : PaperBin,
                 int(double(h) / ZrScreenDpi * 254 + 0.5));
}

void TZrReport::Print()
{
    Prepare();
    PrintPages(0, PageCount() - 1, 1);
}

void TZrReport::PrintToPdf(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    Prepare();
    // The file name is set after Prepare and taken once by PrintPages.
    m_pdfFileName = fileName;
    PrintPages(0, PageCount() - 1, 1);
}

void TZrReport::PrintWithDialog()
{
    Prepare();
    int start = 0, end = 0, copies = 1;
    if (AskPrintRange(start, end, copies))
        PrintPages(start, end, copies);
}

bool TZrReport::AskPrintRange(int &start, int &end, int &copies)
{
    // Sets a 0-based inclusive page range and a copy count, and gives false when there are no
    // pages or the dialog is cancelled. With no printer, only a PDF file name is asked for, and
    // all pages are chosen.
    if (PageCount() == 0)
        return false;
    start = 0;
    end = PageCount() - 1;
    copies = 1;
    if (!ZrPrinter().CanPrint()) {
        m_pdfFileName = AskPdfFileName();
        return !m_pdfFileName.isEmpty();
    }
    // The dialog chooses the range, the copies and whether to print to a file (Qt's PDF
    // writer, always in its list); a printer chosen there stays the kit's.
    QPrinter choice;
    choice.setCopyCount(1);
    QPrintDialog dialog(&choice, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(1, PageCount());
    dialog.setFromTo(1, PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog counts from 1: choosing pages 2 to 4 gives start 1 and end 3.
    const bool range = choice.printRange() == QPrinter::PageRange;
    start = range ? choice.fromPage() - 1 : 0;
    end = range ? choice.toPage() - 1 : PageCount() - 1;
    copies = qMax(1, choice.copyCount());
    // A file the kit already writes to stands; else the dialog's own PDF file choice.
    if (ZrPrinter().OutputFileName.isEmpty() && choice.outputFormat() == QPrinter::PdfFormat
        && !choice.outputFileName().isEmpty())
        m_pdfFileName = choice.outputFileName();
    return true;
}

// The last page of continuous paper goes on its own paper, fitted to its content.
void TZrReport::ApplyPagePaper(QPrinter &printer, int index)
{
    // Only the last page of continuous paper changes the layout; every other index leaves the
    // printer as it is.
    if (!ContinuousPaper || index != PageCount() - 1)
        return;
    TZrReport last;
    if (!ReadPage(index, last))
        return;
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(last.PaperWidth / 10.0, last.PaperHeight / 10.0),
                                                QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
}

// Prints pages start to end, clamped to the stored pages, copies times. Inside an active batch,
// the batch's printer and painter are used, and a new page is begun only when the batch already
// holds pages. Otherwise a job and painter of its own are opened, and the painter is ended here.
void TZrReport::PrintPages(int start, int end, int copies)
{
    if (m_pages.empty())
        return;
    if (BeforePrint)
        BeforePrint(*this);
    ApplyPrinterSettings();
    TZrPrinter &kit = ZrPrinter();
    TZrPrintBatch *batch = TZrPrintBatch::Active();
    // A PDF file chosen for this job, once; with nowhere else to print, one asked for now.
    QString pdfFile = std::exchange(m_pdfFileName, QString());
    if (!batch && pdfFile.isEmpty() && !kit.CanPrint() && (pdfFile = AskPdfFileName()).isEmpty())
        return;
    const TZrPdfOutput pdf(pdfFile);
    start = qMax(0, start);
    end = qMin(end, PageCount() - 1);
    std::unique_ptr<QPrinter> ownPrinter;
    QPainter ownPainter;
    QPrinter *printer = nullptr;
    if (batch) {
        printer = batch->Printer();
        if (!printer)
            return;
        ApplyPagePaper(*printer, start);
        if (batch->Pages > 0)
            printer->newPage();
        else if (!batch->Painter().begin(printer))
            return;
    } else {
        ownPrinter = kit.BeginJob(QStringLiteral("增强报表"));
        if (!ownPrinter)
            return;
        printer = ownPrinter.get();
        ApplyPagePaper(*printer, start);
        if (!ownPainter.begin(printer))
            return;
    }
    QPainter &painter = batch ? batch->Painter() : ownPainter;
    kit.Printing = true;
    struct TDone
    {
        TZrPrinter &kit;
        ~TDone() { kit.Printing = false; }
    } done{kit};
    // Each extra copy restores the kit's paper and applies the last-page paper again before it
    // starts a new page.
    for (int c = 1; c <= copies; ++c) {
        if (c > 1) {
            kit.ApplyPaper(*printer);
            ApplyPagePaper(*printer, start);
            printer->newPage();
        }
        for (int j = start; j <= end; ++j) {
            // The abort flag is checked before each page and is reset when it stops the job.
            if (m_abortPrint) {
                m_abortPrint = false;
                printer->abort();
                return;
            }
            PrintPage(j, painter);
            if (batch)
                ++batch->Pages;
            if (j < end) {
                // The paper of the next page is set before that page is begun.
                ApplyPagePaper(*printer, j + 1);
                printer->newPage();
            }
        }
    }
    if (!batch)
        painter.end();
    if (AfterPrint)
        AfterPrint(*this);
}

// Each page is loaded into a scratch report, painted and cleared; processEvents then lets the
// interface run between pages.
void TZrReport::PrintPage(int index, QPainter &painter)
{
    if (index < 0 || index >= PageCount())
        return;
    TZrReport scratch(m_owner);
    if (!ReadPage(index, scratch))
        return;
    PaintPage(painter, index, scratch);
    scratch.Clear();
    QApplication::processEvents();
}

// The page scaled onto the device's page keeping its proportions (the isotropic mapping).
void TZrReport::PaintPage(QPainter &painter, int index, TZrReport &page)
{
    QPaintDevice *device = painter.device();
    const int pw = qMax(1, page.PageWidth), ph = qMax(1, page.PageHeight);
    // The page is scaled by the smaller of the two ratios: a 1000 by 1400 page on an 800 by 1200
    // device gives 0.8 and fills 800 by 1120.
    const double scale = qMin(double(device->width()) / pw, double(device->height()) / ph);
    painter.save();
    painter.setViewport(0, 0, int(pw * scale), int(ph * scale));
    painter.setWindow(0, 0, pw, ph);
    // Cells with a master are not painted here.
    for (TZrReportLine *line : page.m_lines)
        for (TZrReportCell *cell : line->Cells())
            if (!cell->m_master)
                cell->PaintCell(painter, 1);
    // The header and footer are placed by this report's margins and page size, not the stored
    // page's. The header rectangle starts a quarter of the top margin down. The footer takes the
    // last seven eighths of the bottom margin, e.g. 70 pixels of an 80-pixel margin.
    const TZrRect &m = MarginPixels;
    if (index < int(m_headerCopies.size()))
        m_headerCopies[index]->Paint(true, painter, TZrRect{m.Left, m.Top / 4, PageWidth - m.Right, m.Bottom}.ToQRect());
    if (index < int(m_footerCopies.size())) {
        const int f = m.Bottom * 7 / 8;
        m_footerCopies[index]->Paint(false, painter,
                                     TZrRect{m.Left, PageHeight - f, PageWidth - m.Right, PageHeight}.ToQRect());
    }
    painter.restore();
}
