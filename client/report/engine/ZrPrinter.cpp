/*
 * Keeps the printers a report can go to: the installed ones with a virtual printer appended last,
 * the selected printer's papers and bins, and the current paper code, size in tenths of a
 * millimetre, orientation and bin. Selecting a printer or a paper re-reads the paper list, either
 * from the driver through QPrinterInfo or from the built-in table, and refreshes the size of a
 * listed paper. GetPageGeometry and BeginJob turn these settings into a QPrinter page layout. The
 * single TZrPrinter from ZrPrinter() is shared by TZrPdfOutput, which redirects jobs to a PDF file
 * while it lives, and by a stack of TZrPrintBatch objects that open one job lazily for many
 * reports.
 */
#include "ZrPrinter.h"

#include "FileRoutines.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

// 254 tenths of a millimetre make an inch, so A4's 2100 tenths become 2100 × 91.6256 / 254 ≈
// 757.5, rounded to 758 kit units.
int KitUnitsFromTenths(int tenths) { return int(std::lround(tenths * ZrKitUnitsPerInch / 254.0)); }
// Device pixels at dpi to kit units: at 600 dpi, 600 pixels are one inch's worth of kit units.
int KitUnitsFromPixels(double pixels, double dpi) { return int(std::lround(pixels * ZrKitUnitsPerInch / dpi)); }

// Codes 256 and 4096 always become a custom size; any other code is tried as a Windows paper id
// and falls back to a custom size when Qt does not know it. Sizes are in tenths, hence the
// division by 10, and ExactMatch stops Qt from snapping to a nearby standard size.
QPageSize PageSizeOf(int code, int width, int height)
{
    if (code != 256 && code != 4096) {
        const QPageSize::PageSizeId id = QPageSize::id(code);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

const std::vector<TZrPaperEntry> &TZrPrinter::BuiltInPapers()
{
    // Built once, on first call. Codes are the ones PageSizeOf passes to QPageSize::id, and sizes
    // are portrait in tenths of a millimetre, so Letter is 2159 × 2794; the last entry, 256, is
    // the custom paper and has no size.
    static const std::vector<TZrPaperEntry> papers = {
        {1, QStringLiteral("Letter, 8 1/2 x 11"), 2159, 2794},
        {2, QStringLiteral("Letter Small, 8 1/2 x 11"), 2159, 2794},
        {3, QStringLiteral("Tabloid, 11 x 17"), 2794, 4318},
        {4, QStringLiteral("Ledger, 17 x 11"), 4318, 2794},
        {5, QStringLiteral("Legal, 8 1/2 x 14"), 2159, 3556},
        {6, QStringLiteral("Statement, 5 1/2 x 8 1/2"), 1397, 2159},
        {7, QStringLiteral("Executive, 7 1/4 x 10 1/2"), 1842, 2667},
        {8, QStringLiteral("A3 297 x 420 mm"), 2970, 4200},
        {9, QStringLiteral("A4 210 x 297 mm"), 2100, 2970},
        {10, QStringLiteral("A4 Small 210 x 297 mm"), 2100, 2970},
        {11, QStringLiteral("A5 148 x 210 mm"), 1480, 2100},
        {12, QStringLiteral("B4 (JIS) 250 x 354"), 2500, 3540},
        {13, QStringLiteral("B5 (JIS) 182 x 257 mm"), 1820, 2570},
        {14, QStringLiteral("Folio, 8 1/2 x 13"), 2159, 3302},
        {15, QStringLiteral("Quarto 215 x 275 mm"), 2150, 2750},
        {16, QStringLiteral("10 x 14"), 2540, 3556},
        {17, QStringLiteral("11 x 17"), 2794, 4318},
        {18, QStringLiteral("Note, 8 1/2 x 11"), 2159, 2794},
        {19, QStringLiteral("Envelope #9 3 7/8 x 8 7/8"), 984, 2254},
        {20, QStringLiteral("Envelope #10 4 1/8 x 9 1/2"), 1048, 2413},
        {21, QStringLiteral("Envelope #11 4 1/2 x 10 3/8"), 1143, 2635},
        {22, QStringLiteral("Envelope #12 4 3/4 x 11"), 1207, 2794},
        {23, QStringLiteral("Envelope #14 5 x 11 1/2"), 1270, 2921},
        {24, QStringLiteral("C size sheet, 17 x 22"), 4318, 5588},
        {25, QStringLiteral("D size sheet, 22 x 34"), 5588, 8636},
        {26, QStringLiteral("E size sheet, 34 x 44"), 8636, 11176},
        {27, QStringLiteral("Envelope DL 110 x 220 mm"), 1100, 2200},
        {28, QStringLiteral("Envelope C5 162 x 229 mm"), 1620, 2290},
        {29, QStringLiteral("Envelope C3 324 x 458 mm"), 3240, 4580},
        {30, QStringLiteral("Envelope C4 229 x 324 mm"), 2290, 3240},
        {31, QStringLiteral("Envelope C6 114 x 162 mm"), 1140, 1620},
        {32, QStringLiteral("Envelope C65 114 x 229 mm"), 1140, 2290},
        {33, QStringLiteral("Envelope B4 250 x 353 mm"), 2500, 3530},
        {34, QStringLiteral("Envelope B5 176 x 250 mm"), 1760, 2500},
        {35, QStringLiteral("Envelope B6 176 x 125 mm"), 1760, 1250},
        {36, QStringLiteral("Envelope 110 x 230 mm"), 1100, 2300},
        {37, QStringLiteral("Envelope Monarch 3 7/8 x 7 1/2"), 984, 1905},
        {38, QStringLiteral("6 3/4 Envelope 3 5/8 x 6 1/2"), 921, 1651},
        {39, QStringLiteral("US Std Fanfold 14 7/8 x 11"), 3778, 2794},
        {40, QStringLiteral("German Std Fanfold 8 1/2 x 12"), 2159, 3048},
        {41, QStringLiteral("German Legal Fanfold 8 1/2 x 13"), 2159, 3302},
        {42, QStringLiteral("B4 (ISO) 250 x 353 mm"), 2500, 3530},
        {43, QStringLiteral("Japanese Postcard 100 x 148 mm"), 1000, 1480},
        {44, QStringLiteral("9 x 11"), 2286, 2794},
        {45, QStringLiteral("10 x 11"), 2540, 2794},
        {46, QStringLiteral("15 x 11"), 3810, 2794},
        {47, QStringLiteral("Envelope Invite 220 x 220 mm"), 2200, 2200},
        {50, QStringLiteral("Letter Extra 9 1/2 x 12"), 2355, 3048},
        {51, QStringLiteral("Legal Extra 9 1/2 x 15"), 2355, 3810},
        {52, QStringLiteral("Tabloid Extra 11.69 x 18"), 2969, 4572},
        {53, QStringLiteral("A4 Extra 9.27 x 12.69"), 2355, 3223},
        {54, QStringLiteral("Letter Transverse 8 1/2 x 11"), 2159, 2794},
        {55, QStringLiteral("A4 Transverse 210 x 297 mm"), 2100, 2970},
        {56, QStringLiteral("Letter Extra Transverse 9 1/2 x 12"), 2355, 3048},
        {57, QStringLiteral("SuperA/SuperA/A4 227 x 356 mm"), 2270, 3560},
        {58, QStringLiteral("SuperB/SuperB/A3 305 x 487 mm"), 3050, 4870},
        {59, QStringLiteral("Letter Plus 8.5 x 12.69"), 2159, 3223},
        {60, QStringLiteral("A4 Plus 210 x 330 mm"), 2100, 3300},
        {61, QStringLiteral("A5 Transverse 148 x 210 mm"), 1480, 2100},
        {62, QStringLiteral("B5 (JIS) Transverse 182 x 257 mm"), 1820, 2570},
        {63, QStringLiteral("A3 Extra 322 x 445 mm"), 3220, 4450},
        {64, QStringLiteral("A5 Extra 174 x 235 mm"), 1740, 2350},
        {65, QStringLiteral("B5 (ISO) Extra 201 x 276 mm"), 2010, 2760},
        {66, QStringLiteral("A2 420 x 594 mm"), 4200, 5940},
        {67, QStringLiteral("A3 Transverse 297 x 420 mm"), 2970, 4200},
        {68, QStringLiteral("A3 Extra Transverse 322 x 445 mm"), 3220, 4450},
        {256, QStringLiteral("自定义"), 0, 0},
    };
    return papers;
}

TZrPrinter::TZrPrinter() { Attach(); }

TZrPrinter::~TZrPrinter() = default;

void TZrPrinter::Attach()
{
    // The default printer's name is read before the virtual entry is appended. indexOf gives -1
    // for a default that is missing or unlisted, and qMax turns that into 0.
    Printers = QPrinterInfo::availablePrinterNames();
    const QString current = QPrinterInfo::defaultPrinterName();
    Printers << QStringLiteral("虚拟打印机");
    VirtualIndex = int(Printers.size()) - 1;
    PrinterIndex = qMax(0, int(Printers.indexOf(current)));
    // With no installed printers the virtual one is index 0 and gets the built-in papers;
    // otherwise the selected real printer's papers are read.
    if (VirtualIndex == 0)
        ApplySettings();
    else
        ReadPrinterCaps();
}

int TZrPrinter::DefaultIndex() const
{
    const int index = int(Printers.indexOf(QPrinterInfo::defaultPrinterName()));
    // A default outside the real printers falls back to the first real printer, or to the virtual
    // one when there is none: with A, B and the virtual at 2, a missing default gives 0.
    return index >= 0 && index < VirtualIndex ? index : (VirtualIndex > 0 ? 0 : VirtualIndex);
}

void TZrPrinter::SelectPrinter(int index)
{
    // qBound keeps the index in the list, the virtual printer being the largest valid index.
    PrinterIndex = qBound(0, index, VirtualIndex);
    if (IsVirtual())
        ApplySettings();
    else
        ReadPrinterCaps();
}

// A real printer's papers from its driver, then the custom entry.
void TZrPrinter::ReadPrinterCaps()
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterName());
    // A printer that has gone since Attach moves the selection to the virtual printer and its
    // built-in papers.
    if (info.isNull()) {
        PrinterIndex = VirtualIndex;
        ApplySettings();
        return;
    }
    Papers.clear();
    bool lists256 = false;
    for (const QPageSize &size : info.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // windowsId() gives the code stored in PaperCode, and the size is converted from
        // millimetres to rounded tenths.
        const int code = size.windowsId();
        lists256 = lists256 || code == 256;
        Papers.push_back({code, size.name(), int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10))});
    }
    // The custom entry goes last, where IsCustomPaper looks for it. Its code is 256 unless the
    // driver already listed a 256, in which case it takes 4096 so the two stay apart.
    Papers.push_back({lists256 ? 4096 : 256, QStringLiteral("自定义纸张"), 0, 0});
    // Real printers are offered only the single default bin, code -1.
    Bins = {{QStringLiteral("默认方式"), -1}};
}

void TZrPrinter::ApplySettings()
{
    // The paper list is refreshed first, so the lookup below uses the current printer's codes.
    if (IsVirtual()) {
        Papers = BuiltInPapers();
        Bins = {{QStringLiteral("默认方式"), -1}};
    } else {
        ReadPrinterCaps();
    }
    // A custom paper keeps the width and height SetPaper stored; only a listed paper takes its
    // size from the list, and an unlisted code keeps the given size too.
    if (IsCustomPaper(PaperCode) || PaperCode == 256)
        return;
    for (const TZrPaperEntry &paper : Papers)
        if (paper.Code == PaperCode) {
            // Listed sizes are portrait. Landscape swaps them so the fields describe the page as
            // it lies: A4 landscape becomes 2970 × 2100.
            PaperWidth = Landscape ? paper.Height : paper.Width;
            PaperHeight = Landscape ? paper.Width : paper.Height;
            break;
        }
}

void TZrPrinter::SetPaper(int code, int width, bool force, bool landscape, int bin, int height)
{
    // Nothing changes while a job is printing.
    if (Printing)
        return;
    bool same;
    // For custom paper 256 on both sides, width and height may each differ by one tenth and still
    // count as unchanged. For other papers the code and orientation must match, and a bin of -1
    // matches any current bin; force applies the settings even when unchanged.
    if (code == PaperCode && code == 256)
        same = qAbs(width - PaperWidth) <= 1 && qAbs(height - PaperHeight) <= 1 && landscape == Landscape;
    else
        same = code == PaperCode && landscape == Landscape && (bin == Bin || bin == -1);
    if (!force && same)
        return;
    PaperCode = code;
    PaperWidth = width;
    PaperHeight = height;
    Landscape = landscape;
    Bin = bin;
    ApplySettings();
}

bool TZrPrinter::IsCustomPaper(int code) const
{
    // 4096 is always custom; otherwise only the code of the list's last entry, where
    // ReadPrinterCaps and the built-in table put the custom paper.
    return code == 4096 || (!Papers.empty() && code == Papers.back().Code);
}

int TZrPrinter::PaperIndexOf(int code) const
{
    for (int i = 0; i < int(Papers.size()); ++i)
        if (Papers[i].Code == code)
            return i;
    // An unknown code maps to the last entry, the custom paper; an empty list gives -1.
    return int(Papers.size()) - 1;
}

int TZrPrinter::BinIndexOf(int code) const
{
    for (int i = 0; i < int(Bins.size()); ++i)
        if (Bins[i].second == code)
            return i;
    // An unknown bin maps to the first entry, the default one.
    return 0;
}

void TZrPrinter::GetPageGeometry(int geometry[12]) const
{
    // The geometry holds three pairs, paper size, printable offset and printable size: device x
    // and y at 4i and 4i+1, kit units at 4i+2 and 4i+3. The virtual printer writes only the
    // kit-unit slots.
    if (IsVirtual()) {
        geometry[2] = KitUnitsFromTenths(PaperWidth);
        geometry[3] = KitUnitsFromTenths(PaperHeight);
        // 5 mm margins (50 tenths) on every side; the printable size is the paper less both
        // margins.
        geometry[6] = geometry[7] = KitUnitsFromTenths(50);
        geometry[10] = geometry[2] - 2 * geometry[6];
        geometry[11] = geometry[3] - 2 * geometry[7];
        return;
    }
    // A real printer is measured by setting up a throwaway high-resolution QPrinter with the
    // current paper and reading its rectangles in device pixels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(PrinterName());
    ApplyPaper(printer);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const double dx = printer.logicalDpiX(), dy = printer.logicalDpiY();
    const int device[6] = {paper.width(), paper.height(), page.left(), page.top(), page.width(), page.height()};
    for (int i = 0; i < 3; ++i) {
        geometry[4 * i] = device[2 * i];
        geometry[4 * i + 1] = device[2 * i + 1];
        geometry[4 * i + 2] = KitUnitsFromPixels(device[2 * i], dx);
        geometry[4 * i + 3] = KitUnitsFromPixels(device[2 * i + 1], dy);
    }
}

void TZrPrinter::ApplyPaper(QPrinter &printer) const
{
    // PaperWidth and PaperHeight hold the page as it lies, so landscape swaps them back to the
    // portrait size QPageSize wants, and the orientation goes into the layout.
    const int width = Landscape ? PaperHeight : PaperWidth, height = Landscape ? PaperWidth : PaperHeight;
    const QPageLayout layout(PageSizeOf(IsCustomPaper(PaperCode) ? 256 : PaperCode, width, height),
                             Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    // Full-page mode with zero margins puts the painter's origin at the paper's corner rather than
    // at the printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(layout);
}

std::unique_ptr<QPrinter> TZrPrinter::BeginJob(const QString &title) const
{
    // For the virtual printer with no output file there is no job; an output file sends the job to
    // PDF instead of the selected printer.
    if (!CanPrint())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!OutputFileName.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(OutputFileName);
    } else {
        printer->setPrinterName(PrinterName());
    }
    printer->setDocName(title);
    ApplyPaper(*printer);
    return printer;
}

namespace {
// The innermost open batch; each batch keeps the one it replaced, forming a stack that must unwind
// in reverse order of creation.
TZrPrintBatch *g_batch = nullptr;
}

TZrPrintBatch::TZrPrintBatch(const QString &title) : m_title(title), m_previous(g_batch)
{
    g_batch = this;
}

TZrPrintBatch::~TZrPrintBatch()
{
    // Ending an active painter finishes the job's last page before the batch leaves the stack.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    g_batch = m_previous;
}

TZrPrintBatch *TZrPrintBatch::Active()
{
    return g_batch;
}

QPrinter *TZrPrintBatch::Printer()
{
    // The painter begins on the first report, once its paper is set.
    if (!m_printer && !m_asked) {
        // m_asked makes the job start at most once; if BeginJob returned nullptr it is not tried
        // again.
        m_asked = true;
        // With no real printer a PDF name is asked for and set as the output only while BeginJob
        // runs. An empty answer sets nothing, so BeginJob returns nullptr.
        const TZrPdfOutput pdf(ZrPrinter().CanPrint() ? QString() : AskPdfFileName());
        m_printer = ZrPrinter().BeginJob(m_title);
        // The painter is created but not begun; Painter() dereferences it, so it is usable only
        // after Printer() has run.
        m_painter = std::make_unique<QPainter>();
    }
    return m_printer.get();
}

QString AskPdfFileName(const QString &suggested)
{
    return AskSaveFileName(ZrPdfPrintCaption(), suggested, QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"),
                           PdfFileDialogExecHook());
}

std::function<int(QFileDialog &)> &PdfFileDialogExecHook()
{
    static std::function<int(QFileDialog &)> hook;
    return hook;
}

TZrPdfOutput::TZrPdfOutput(const QString &fileName) : m_previous(ZrPrinter().OutputFileName), m_set(!fileName.isEmpty())
{
    if (m_set)
        ZrPrinter().OutputFileName = fileName;
}

TZrPdfOutput::~TZrPdfOutput()
{
    if (m_set)
        ZrPrinter().OutputFileName = m_previous;
}

TZrPrinter &ZrPrinter()
{
    // Created on first use, which runs Attach and queries the system printers.
    static TZrPrinter printer;
    return printer;
}
