/*
 * Runs an export over the selected pages of the report. Each page is read into a scratch report,
 * then passed through the derived exporter's BeginPage, then ExportCell and OutputText per
 * non-slave cell, then EndPage. BeginExport and EndExport surround the whole run. The optional
 * progress window writes to Cancelled, which is checked after each line and before each page.
 */
#include "ZrExport.h"

#include "ZrExportProgrForm.h"
#include "ZrReportClass.h"

#include <QApplication>
#include <QFontMetrics>

TZrExport::~TZrExport() { delete m_progress; }

int TZrExport::GetPageCount() const
{
    // Both bounds are needed: FromPage 3 and ToPage 5 give 3 pages; otherwise the report's full
    // count.
    if (FromPage > 0 && ToPage > 0)
        return ToPage - FromPage + 1;
    return Report ? Report->PageCount() : 0;
}

void TZrExport::Execute(const QString &fileName)
{
    if (!Report)
        return;
    if (ShowProgressWindow) {
        m_progress = new TZrExportProgrForm(QApplication::activeWindow());
        if (!Caption.isEmpty())
            m_progress->setWindowTitle(Caption);
        m_progress->Start(GetPageCount(), &Cancelled);
    }
    Cancelled = false;
    FileName = fileName;
    TZrReport scratch;
    RowCount = 0;
    PageNo = 0;
    BeginExport();
    for (int i = 0; i < Report->PageCount() && !Cancelled; ++i) {
        // Page numbers are 1-based: FromPage 2 and ToPage 3 export indices 1 and 2. PageNo counts
        // a selected page even when reading it fails.
        if (FromPage > 0 && (i + 1 < FromPage || i + 1 > ToPage))
            continue;
        ++PageNo;
        if (!Report->ReadPage(i, scratch))
            continue;
        if (m_progress)
            m_progress->BeginPage(PageNo, scratch.LineCount());
        BeginPage(scratch);
        for (int l = 0; l < scratch.LineCount(); ++l) {
            for (TZrReportCell *cell : scratch.Line(l)->Cells()) {
                if (cell->IsSlave())
                    continue;
                ExportCell(l, *cell);
                const QString text = cell->GetValueText();
                const int textWidth = QFontMetrics(cell->CreateFont()).horizontalAdvance(text);
                const TZrRect &r = cell->CellRect();
                int x = cell->GetContentRect().left();
                // Centred: a cell from 100 to 200 with text 40 wide starts at 100 + 61 / 2 = 130;
                // right-aligned starts at 200 - 40 + 1 = 161.
                if (cell->HorzAlign() == 1)
                    x = r.Left + (r.Right - r.Left - textWidth + 1) / 2;
                else if (cell->HorzAlign() == 2)
                    x = r.Right - textWidth + 1;
                OutputText(cell->GetContentRect(), x, *cell, text, cell->GetContentRect().top());
                if (m_progress)
                    m_progress->AddObjects(1);
            }
            // RowCount is not reset per page, so it numbers lines across the whole export.
            ++RowCount;
            if (m_progress && ShowLineProgress)
                m_progress->StepLine(l + 1);
            if (Cancelled)
                break;
        }
        EndPage(scratch);
    }
    delete m_progress;
    scratch.Clear();
    EndExport();
}
