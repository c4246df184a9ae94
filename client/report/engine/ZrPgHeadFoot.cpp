// The page header and footer, and the report's paper, margins and printer.

#include "ZrReportClass.h"

#include "ZrKit.h"
#include "ZrPrinter.h"
#include "ZrRichText.h"
#include "ZrStream.h"

#include <QDate>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

// The report pointer is kept, not owned. The text document is owned and lives as long as this
// object.
TZrPgHeadFoot::TZrPgHeadFoot(TZrReport *report) : m_report(report), m_document(std::make_unique<QTextDocument>()) {}

TZrPgHeadFoot::~TZrPgHeadFoot() = default;

bool TZrPgHeadFoot::HasText() const { return !m_document->isEmpty(); }

// Copies the flags and the rich text only; `m_report` stays with this object's own report.
void TZrPgHeadFoot::Assign(const TZrPgHeadFoot &source)
{
    Printed = source.Printed;
    NotOnFirstPage = source.NotOnFirstPage;
    NotOnLastPage = source.NotOnLastPage;
    Separator = source.Separator;
    ZrCopyRichText(m_document.get(), source.m_document.get());
}

// Each placeholder is replaced through a cursor, so the text keeps its formatting.
void TZrPgHeadFoot::ReplaceFields(int pageNo, int pageCount)
{
    // `find` returns the next match after the cursor, or a null cursor when none is left.
    // `insertText` replaces the selected match and leaves the cursor after the value, so the
    // search continues past it and a value that contains the mark cannot loop.
    const auto replace = [this](const QString &field, const QString &value) {
        QTextCursor cursor(m_document.get());
        while (!(cursor = m_document->find(field, cursor)).isNull())
            cursor.insertText(value);
    };
    // A non-positive number leaves its mark untouched. The date is replaced only together with the
    // page count: `ReplaceFields(3, 0)` fills only 页码 and leaves 总页数 and 日期 as written.
    if (pageNo > 0)
        replace(QStringLiteral("&[页码]"), QString::number(pageNo));
    if (pageCount > 0) {
        replace(QStringLiteral("&[总页数]"), QString::number(pageCount));
        replace(QStringLiteral("&[日期]"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
}

void TZrPgHeadFoot::Paint(bool isHeader, QPainter &painter, const QRect &rect)
{
    // When not printed, neither the separator nor the text is drawn.
    if (!Printed)
        return;
    QRect area = rect;
    if (Separator) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        // The line sits one pixel inside the edge facing the page body, and the text area loses
        // two pixels on that side. For a header rect with bottom 49, the line is at y 48 and text
        // ends at 47.
        const int y = isHeader ? rect.bottom() - 1 : rect.top() + 1;
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.restore();
        if (isHeader)
            area.setBottom(area.bottom() - 2);
        else
            area.setTop(area.top() + 2);
    }
    if (HasText())
        ZrDrawRichText(*m_document, painter, area);
}

// The four flags are followed by the framed RTF; `LoadFromStream` must read them in this same
// order.
void TZrPgHeadFoot::SaveToStream(TZrWriter &w) const
{
    w.WriteBool(Printed);
    w.WriteBool(NotOnFirstPage);
    w.WriteBool(NotOnLastPage);
    w.WriteBool(Separator);
    ZrWriteFramedRtf(w, *m_document);
}

void TZrPgHeadFoot::LoadFromStream(TZrReader &r)
{
    Printed = r.ReadBool();
    NotOnFirstPage = r.ReadBool();
    NotOnLastPage = r.ReadBool();
    Separator = r.ReadBool();
    ZrReadFramedRtf(r, *m_document);
}

// Codes above 255 and codes from `zrCustom` upward both count as custom, while zero and negatives
// map to the default. For example, 256 gives `zrCustom`, 0 gives `zrDefault`, and a code from 1 to
// `zrCustom`-1 maps to itself.
TZrPaperSize TZrPaperInfo::PaperSize() const
{
    const int code = m_report->PaperCode;
    if (code > 255)
        return zrCustom;
    if (code <= 0)
        return zrDefault;
    return code < int(zrCustom) ? TZrPaperSize(code) : zrCustom;
}

// Margins are set first, then the paper. `SetPaper` ends in `UpdatePageSize`, which recomputes
// margin pixels for the new page. Every setter here passes bin -1, so `PaperBin` becomes 0xFFFF.
void TZrPaperInfo::WriteBack(int code, int width, int height, bool landscape, const TZrRect &margins)
{
    m_report->SetMargins(margins);
    m_report->SetPaper(code, width, landscape ? 1 : 0, -1, height);
}

void TZrPaperInfo::SetPaperSize(TZrPaperSize size)
{
    const TZrReport &r = *m_report;
    // 256 is the code that `SetPaper` takes as custom paper.
    WriteBack(size == zrCustom ? 256 : int(size), r.PaperWidth, r.PaperHeight, r.Orientation, r.MarginTenths);
}

int TZrPaperInfo::PaperWidth() const { return m_report->PaperWidth; }
int TZrPaperInfo::PaperHeight() const { return m_report->PaperHeight; }
bool TZrPaperInfo::Landscape() const { return m_report->Orientation == 1; }

void TZrPaperInfo::SetPaperWidth(int tenths)
{
    const TZrReport &r = *m_report;
    WriteBack(r.PaperCode, tenths, r.PaperHeight, r.Orientation, r.MarginTenths);
}

void TZrPaperInfo::SetPaperHeight(int tenths)
{
    const TZrReport &r = *m_report;
    WriteBack(r.PaperCode, r.PaperWidth, tenths, r.Orientation, r.MarginTenths);
}

void TZrPaperInfo::SetLandscape(bool landscape)
{
    const TZrReport &r = *m_report;
    WriteBack(r.PaperCode, r.PaperWidth, r.PaperHeight, landscape, r.MarginTenths);
}

int TZrPaperInfo::Margin(int index) const
{
    const TZrRect &m = m_report->MarginTenths;
    // Index 0 is left, 1 top, 2 right, and any other value bottom.
    return index == 0 ? m.Left : index == 1 ? m.Top : index == 2 ? m.Right : m.Bottom;
}

void TZrPaperInfo::SetMargin(int index, int tenths)
{
    const TZrReport &r = *m_report;
    TZrRect m = r.MarginTenths;
    (index == 0 ? m.Left : index == 1 ? m.Top : index == 2 ? m.Right : m.Bottom) = tenths;
    WriteBack(r.PaperCode, r.PaperWidth, r.PaperHeight, r.Orientation, m);
}

void TZrReport::SetMargins(const TZrRect &tenths)
{
    MarginTenths = tenths;
    MarginPixels = {ZrTenthsToPixels(tenths.Left), ZrTenthsToPixels(tenths.Top), ZrTenthsToPixels(tenths.Right),
                    ZrTenthsToPixels(tenths.Bottom)};
    // Each margin change relays the whole report.
    RelayoutAll();
}

void TZrReport::UpdatePageSize()
{
    PageWidth = ZrTenthsToPixels(PaperWidth);
    PageHeight = ZrTenthsToPixels(PaperHeight);
    SetMargins(MarginTenths);
}

void TZrReport::SetPaper(int code, int width, int orientation, int bin, int height)
{
    TZrPrinter &printer = ZrPrinter();
    // If the printer throws, the paper is retried as code 256 with the given width and height and
    // bin -1. The report still records the requested `code` below.
    try {
        printer.SetPaper(code, width, true, orientation == 1, bin, height);
        printer.GetPageGeometry(PrinterMetrics);
    } catch (...) {
        printer.SetPaper(256, width, false, orientation == 1, -1, height);
        printer.GetPageGeometry(PrinterMetrics);
    }
    PaperCode = code;
    // Custom paper keeps the requested size; any other paper takes the size the printer reports.
    if (code == 256 || printer.IsCustomPaper(code)) {
        // Custom paper is taken as given.
        PaperWidth = width;
        PaperHeight = height;
    } else {
        PaperWidth = printer.PaperWidth;
        PaperHeight = printer.PaperHeight;
    }
    // Orientation and bin are read back from the printer rather than copied from the request. A
    // requested bin of -1 is stored as 0xFFFF.
    Orientation = printer.Landscape ? 1 : 0;
    PaperBin = bin == -1 ? 0xFFFF : printer.Bin;
    UpdatePageSize();
}

bool TZrReport::SelectPrinter(int oldIndex, int newIndex)
{
    TZrPrinter &printer = ZrPrinter();
    // An out-of-range index shows a warning, reselects the old printer, and refreshes the name
    // from it.
    if (newIndex < 0 || newIndex >= int(printer.Printers.size())) {
        ZrShowWarning(QStringLiteral("打印机设置错误!"));
        printer.SelectPrinter(oldIndex);
        PrinterName = printer.PrinterName();
        return false;
    }
    printer.SelectPrinter(newIndex);
    PrinterName = printer.PrinterName();
    // After a printer change, the printer's code of -1 differs from any report code other than -1,
    // so `ApplyPrinterSettings` reapplies the paper.
    printer.PaperCode = -1;
    return true;
}

void TZrReport::ApplyPrinterSettings()
{
    TZrPrinter &printer = ZrPrinter();
    int wanted;
    // With no installed printer the virtual one is used. The default printer is used when asked
    // for, or when the name is not among the installed entries before `VirtualIndex`.
    if (!printer.HasInstalledPrinters())
        wanted = printer.VirtualIndex;
    else if (UseDefaultPrinter || !printer.Printers.mid(0, printer.VirtualIndex).contains(PrinterName))
        wanted = printer.DefaultIndex();
    else
        wanted = int(printer.Printers.indexOf(PrinterName));
    if (wanted != printer.PrinterIndex)
        SelectPrinter(printer.PrinterIndex, wanted);
    // 0xFFFF is turned back into -1 to compare with the printer's bin. The paper is set again only
    // when some value differs.
    const int bin = PaperBin == 0xFFFF ? -1 : PaperBin;
    if (PaperCode != printer.PaperCode || PaperWidth != printer.PaperWidth || PaperHeight != printer.PaperHeight
        || (Orientation == 1) != printer.Landscape || bin != printer.Bin)
        SetPaper(PaperCode, PaperWidth, Orientation, bin, PaperHeight);
}
