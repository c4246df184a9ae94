// 交叉报表 generation: a list over the row data whose cross area of cells is repeated to
// the right once per column record in every band it touches.

#include "ZrStyleWork.h"

#include <set>

namespace {

// "L1:C1,L2:C2": one-based line and cell numbers of the area's corners, as cells (x) by
// lines (y), zero-based; an invalid rectangle when a part is not a number.
QRect ParseCrossArea(const QString &text)
{
    const int comma = int(text.indexOf(QLatin1Char(',')));
    if (comma < 0)
        return QRect();
    int numbers[4];
    const QString halves[2] = {text.left(comma), text.mid(comma + 1)};
    for (int h = 0; h < 2; ++h) {
        const int colon = int(halves[h].indexOf(QLatin1Char(':')));
        if (colon < 0)
            return QRect();
        bool lineOk = false, cellOk = false;
        numbers[2 * h] = halves[h].left(colon).trimmed().toInt(&lineOk) - 1;
        numbers[2 * h + 1] = halves[h].mid(colon + 1, 10).trimmed().toInt(&cellOk) - 1;
        if (!lineOk || !cellOk)
            return QRect();
    }
    return QRect(QPoint(numbers[1], numbers[0]), QPoint(numbers[3], numbers[2]));
}

class TCrossGenerator
{
public:
    TCrossGenerator(TZrStyleCross &style, TZrReport &report, TZrDataItem &rows, TZrDataSet &columns)
        : m_style(style), m_report(report), m_rows(rows), m_rowData(*rows.DataSet()), m_columns(columns),
          m_work(style, report), m_area(ParseCrossArea(style.CrossArea))
    {
    }
    ~TCrossGenerator()
    {
        m_style.HideProgress();
        m_rows.ForgetPosition();
        m_rows.IterationMark = false;
    }

    void Run();

private:
    void LoadPage();
    void ExpandCells(std::vector<TZrReportCell *> collected);
    void ExpandBand(int first, int last);
    void ExpandAndEvaluate(TZrBand &band);
    // False when the user cancelled after the page was written.
    bool PageBreak();

    TZrStyleCross &m_style;
    TZrReport &m_report;
    TZrDataItem &m_rows;
    TZrDataSet &m_rowData;
    TZrDataSet &m_columns;
    TZrWorkCopy m_work;
    const QRect m_area;
    std::set<TZrReportCell *> m_areaCells;
    // Line offset and cell index of the template detail band's area cells.
    std::vector<std::pair<int, int>> m_detailAreaCells;
    TZrBand m_reportHead, m_pageHead, m_detail, m_pageFoot, m_reportFoot;
    // The line counts of this page's record copies, the most recent last.
    std::vector<int> m_copies;
};

void TCrossGenerator::LoadPage()
{
    m_work.Load();
    TZrReport &page = m_work.Page();
    m_reportHead = m_work.Band("表头");
    m_pageHead = m_work.Band("页头");
    m_detail = m_work.Band("明细");
    m_pageFoot = m_work.Band("页尾");
    m_reportFoot = m_work.Band("表尾");
    m_areaCells.clear();
    m_detailAreaCells.clear();
    if (m_area.isValid() && m_area.bottom() < page.LineCount()) {
        std::vector<TZrReportCell *> cells;
        page.GetRegionCells(cells, m_area, true);
        m_areaCells.insert(cells.begin(), cells.end());
    }
    if (m_detail.Present())
        for (int i = m_detail.FirstIndex(); i <= m_detail.LastIndex(); ++i)
            for (const TZrReportCell *cell : page.Line(i)->Cells())
                if (m_areaCells.count(const_cast<TZrReportCell *>(cell)))
                    m_detailAreaCells.emplace_back(i - m_detail.FirstIndex(), cell->Index());
}

// One copy of the collected cells per column record, left of them in record order; then
// the collected cells go (a line left without cells with them).
void TCrossGenerator::ExpandCells(std::vector<TZrReportCell *> collected)
{
    if (collected.empty())
        return;
    TZrReport &page = m_work.Page();
    m_columns.Open();
    for (m_columns.First(); !m_columns.Eof(); m_columns.Next()) {
        std::vector<TZrReportCell *> copies;
        page.InsertCellCopies(collected, true, &copies);
        page.EvaluateCells(copies);
    }
    for (TZrReportCell *cell : collected)
        m_areaCells.erase(cell);
    page.DeleteCells(collected);
}

void TCrossGenerator::ExpandBand(int first, int last)
{
    std::vector<TZrReportCell *> collected;
    for (int i = first; i <= last; ++i)
        for (TZrReportCell *cell : m_work.Page().Line(i)->Cells())
            if (m_areaCells.count(cell))
                collected.push_back(cell);
    ExpandCells(std::move(collected));
}

void TCrossGenerator::ExpandAndEvaluate(TZrBand &band)
{
    if (!band.Present())
        return;
    // Expanding can remove lines of the band: the band is found again by its neighbours.
    TZrReport &page = m_work.Page();
    const int first = band.FirstIndex(), after = page.LineCount() - band.LastIndex() - 1;
    ExpandBand(first, band.LastIndex());
    const int last = page.LineCount() - 1 - after;
    band = TZrBand::Of(page, first, last);
    m_work.Evaluate(band);
}

bool TCrossGenerator::PageBreak()
{
    TZrReport &page = m_work.Page();
    m_style.StepProgress();
    const int detailHeight = m_detail.Height();
    // Rows that do not fit go back to the data; one row always stays, so that a row taller
    // than the page cannot break pages for ever.
    while (m_work.Bottom() + 1 - detailHeight >= m_work.PrintableBottom() && m_copies.size() > 1) {
        const int first = m_detail.FirstIndex() - m_copies.back();
        page.DeleteLines(first, m_detail.FirstIndex() - 1);
        m_copies.pop_back();
        m_rowData.Prior();
    }
    m_work.Delete(m_detail);
    // The page foot totals this page's rows: the cursor on the page's last row meanwhile.
    m_rowData.Prior();
    ExpandAndEvaluate(m_pageFoot);
    m_rowData.Next();
    m_rows.RememberPosition();
    m_style.WritePage(page);
    if (m_style.IsCancelled())
        return false;
    LoadPage();
    m_copies.clear();
    m_work.Delete(m_reportHead);
    m_work.KeepReportFoot(m_reportFoot);
    m_report.DoNewPage();
    ExpandAndEvaluate(m_pageHead);
    m_style.ProcessMessages();
    return true;
}

void TCrossGenerator::Run()
{
    m_report.DataSets().ResetAll();
    LoadPage();
    m_report.ClearPages();
    m_report.DoNewPage();
    ExpandAndEvaluate(m_reportHead);
    ExpandAndEvaluate(m_pageHead);
    m_work.KeepReportFoot(m_reportFoot);
    TZrReport &page = m_work.Page();
    if (m_detail.Present()) {
        m_rowData.Open();
        m_rowData.First();
        m_style.ShowProgress();
        m_rows.IterationMark = true;
        while (!m_rowData.Eof()) {
            if (m_work.Bottom() + 1 >= m_work.PrintableBottom() && !PageBreak())
                return;
            const int lines = m_detail.LineCount();
            page.CopyLinesAbove(m_detail.FirstIndex(), m_detail.LastIndex());
            const int first = m_detail.FirstIndex() - lines;
            std::vector<TZrReportCell *> collected;
            for (const auto &[offset, index] : m_detailAreaCells)
                if (TZrReportCell *cell = page.GetCell(first + offset, index))
                    collected.push_back(cell);
            ExpandCells(std::move(collected));
            const int copyLines = m_detail.FirstIndex() - first;
            m_copies.push_back(copyLines);
            page.EvaluateLines(first, first + copyLines - 1);
            page.RelayoutLines(first, page.LineCount() - 1);
            m_rowData.Next();
            m_style.ProcessMessages();
        }
    }
    m_work.Delete(m_detail);
    ExpandAndEvaluate(m_pageFoot);
    m_rows.ForgetPosition();
    m_work.WriteLastPages([this](int first, int last) { ExpandBand(first, last); });
}

} // namespace

void TZrStyleCross::Generate()
{
    TZrReport *report = Report();
    if (!report || !BandsValid())
        return;
    TZrDataItem *rows = ZrFindBinding(*report, RowDataName);
    TZrDataItem *columns = ZrFindBinding(*report, ColDataName);
    if (!rows || !columns)
        return;
    TCrossGenerator(*this, *report, *rows, *columns->DataSet()).Run();
}
