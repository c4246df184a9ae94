#pragma once
// The kit's printer: the system's printers plus the virtual printer "虚拟打印机" that stands
// in when none is installed, their papers and bins, the current paper settings and the
// page geometry; and print jobs on QPrinter (a PDF file when OutputFileName is set).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class QPainter;
class QPrinter;

struct TZrPaperEntry
{
    int Code;
    QString Name;
    int Width, Height;   // tenths of a millimetre
};

class TZrPrinter
{
public:
    TZrPrinter();
    ~TZrPrinter();

    QStringList Printers;
    int PrinterIndex = 0;
    int VirtualIndex = 0;
    int PaperCode = 9;
    int PaperWidth = 2100, PaperHeight = 2970;
    bool Landscape = false;
    int Bin = -1;
    std::vector<TZrPaperEntry> Papers;
    std::vector<std::pair<QString, int>> Bins;
    // Where jobs go instead of a printer: a PDF file (tests and "打印到文件").
    QString OutputFileName;

    // Reads the installed printers again; the virtual printer is always the last entry.
    void Attach();
    void SelectPrinter(int index);
    // The system's current printer (the virtual one when none is installed).
    int DefaultIndex() const;
    bool IsVirtual() const { return PrinterIndex == VirtualIndex; }
    bool HasInstalledPrinters() const { return VirtualIndex > 0; }
    // A job can begin: on a real printer, or into the output file.
    bool CanPrint() const { return !OutputFileName.isEmpty() || !IsVirtual(); }
    QString PrinterName() const { return Printers.value(PrinterIndex); }
    void SetPaper(int code, int width, bool force, bool landscape, int bin, int height);
    bool IsCustomPaper(int code) const;
    int PaperIndexOf(int code) const;
    int BinIndexOf(int code) const;
    // Physical size, offsets and printable size, each in device pixels and kit units.
    void GetPageGeometry(int geometry[12]) const;

    // A job on the current printer (or the output file) with the current paper; nullptr
    // when there is nowhere to print.
    std::unique_ptr<QPrinter> BeginJob(const QString &title) const;
    // The paper of the printer for the settings given (the same job's next page).
    void ApplyPaper(QPrinter &printer) const;
    bool Printing = false;

    static const std::vector<TZrPaperEntry> &BuiltInPapers();

private:
    void ReadPrinterCaps();
    void ApplySettings();
};

TZrPrinter &ZrPrinter();

// The caption of printing to a PDF file wherever printing is offered.
inline QString ZrPdfPrintCaption() { return QStringLiteral("打印到PDF文件"); }
// Asks where to write the PDF ("打印到PDF文件"); empty when cancelled. A name without the
// suffix gets ".pdf".
QString AskPdfFileName(const QString &suggested = QString());
// When set, runs the dialog of AskPdfFileName in place of its exec(): tests answer it there, on
// the dialog itself, without waiting for it to show.
std::function<int(QFileDialog &)> &PdfFileDialogExecHook();

// Sends the kit's jobs to a PDF file while it lives (nothing when the name is empty).
class TZrPdfOutput
{
public:
    explicit TZrPdfOutput(const QString &fileName);
    ~TZrPdfOutput();
    TZrPdfOutput(const TZrPdfOutput &) = delete;
    TZrPdfOutput &operator=(const TZrPdfOutput &) = delete;

private:
    QString m_previous;
    bool m_set;
};

// While a batch is open, the reports printed go one after another into its single job
// (a run of documents into one spool job or one PDF) instead of a job each.
class TZrPrintBatch
{
public:
    explicit TZrPrintBatch(const QString &title);
    ~TZrPrintBatch();
    TZrPrintBatch(const TZrPrintBatch &) = delete;
    TZrPrintBatch &operator=(const TZrPrintBatch &) = delete;

    static TZrPrintBatch *Active();
    // The job, begun on first use (with no printer into a PDF file asked for then); nullptr
    // when there is nowhere to print.
    QPrinter *Printer();
    QPainter &Painter() { return *m_painter; }
    // Pages printed into the job so far.
    int Pages = 0;

private:
    QString m_title;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    TZrPrintBatch *m_previous;
    bool m_asked = false;
};

// A kit unit is 1/91.6256157635468 inch.
constexpr double ZrKitUnitsPerInch = 91.6256157635468;
