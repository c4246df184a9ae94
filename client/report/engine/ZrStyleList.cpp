// 清单报表 generation: one working copy of the template per page, a copy of the detail band
// per record inserted above the band, page breaks from the line heights.

#include "ZrStyle.h"

#include "ZrReportClass.h"

#include <QBuffer>

namespace {

// The index of a band is read from its line objects on each call, so it follows lines inserted or
// deleted above the band.
struct TBand
{
    TZrReportLine *First = nullptr, *Last = nullptr;
    bool Present() const { return First && Last; }
    int FirstIndex() const { return First->Index(); }
    int LastIndex() const { return Last->Index(); }
};

// The bottom of the last line, or 0 for an empty page.
int LastBottom(const TZrReport &page) { return page.LineCount() ? page.Lines().back()->GetRect().Bottom : 0; }

class TListGenerator
{
public:
    TListGenerator(TZrStylerList &style, TZrReport &report, TZrDataItem &binding)
        : m_style(style), m_report(report), m_binding(binding), m_ds(*binding.DataSet())
    {
    }
    // Lines in m_carry and m_keep are detached from any page and owned here, so the destructor
    // deletes any that were never placed back.
    ~TListGenerator()
    {
        m_style.HideProgress();
        m_binding.ForgetPosition();
        m_binding.IterationMark = false;
        FreeLines(m_carry);
        FreeLines(m_keep);
        ZrDataRecNo().RemoveCounter(m_binding.DispName());
    }

    void Run();

private:
    void LoadTemplate();
    void ReadBands();
    void Evaluate(const TBand &band);
    void DeleteBand(TBand &band);
    void KeepReportFoot();
    bool Shrink(int cut);
    bool PageBreak(bool &movedWhole);
    // Looked up each time: a sub-page generated meanwhile over the same binding ends by
    // removing the counter of that name.
    TZrDataRecNoItem &Counter() { return ZrDataRecNo().GetCounter(m_binding.DispName()); }
    // Prior and Next move the cursor and the record counter together, so that record numbers in
    // evaluated lines follow the cursor.
    void Prior()
    {
        m_ds.Prior();
        Counter().DecCounter();
    }
    void Next()
    {
        m_ds.Next();
        Counter().IncCounter();
    }
    // The first index a page break may carry away: one content line always stays.
    int MinCarryIndex() const
    {
        const TBand &top = m_pageHead.Present() ? m_pageHead : m_reportHead;
        return (top.Present() ? top.LastIndex() + 1 : 0) + 1;
    }
    void InsertCarry(int at);
    static void FreeLines(std::vector<TZrReportLine *> &lines)
    {
        for (TZrReportLine *line : lines)
            delete line;
        lines.clear();
    }

    TZrStylerList &m_style;
    TZrReport &m_report;
    TZrDataItem &m_binding;
    TZrDataSet &m_ds;
    // The report as it was before generation. Every page is a fresh load of it.
    QByteArray m_template;
    std::unique_ptr<TZrReport> m_page;
    TBand m_reportHead, m_pageHead, m_detail, m_pageFoot, m_reportFoot;
    // m_keep holds the detached report foot, appended only on the last page. m_carry holds the
    // lines moved off an overfull page.
    std::vector<TZrReportLine *> m_keep, m_carry;
    int m_detailLines = 0;
    // The index of the last placed record's first line, or -1 for none. Shrink stops there, so it
    // never splits a record above that line.
    int m_lastRecordFirst = -1;
    // This is one more than the records placed on the page. With RowsPerPage 10, the page is full
    // when it reaches 11, that is, after 10 records.
    int m_recordsOnPage = 1;
    int m_printableBottom = 0;
    // Cancelled after writing a page.
    bool m_stopped = false;
};

// The page object is reused and refilled from m_template. It shares the report's data sets and
// variants. The printable bottom is the page height less the bottom margin, for example 1123 - 76
// = 1047.
void TListGenerator::LoadTemplate()
{
    if (!m_page)
        m_page = std::make_unique<TZrReport>();
    m_page->SetState(rsPageCopy);
    QBuffer buffer(&m_template);
    buffer.open(QIODevice::ReadOnly);
    m_page->LoadFromStream(buffer);
    m_page->ClearSubPages();
    m_page->SetDataSets(&m_report.DataSets());
    m_page->SetVariants(&m_report.Variants());
    m_page->SourceReport = &m_report;
    m_page->SetState(rsPageCopy | rsGenerating);
    m_printableBottom = m_page->PageHeight - m_page->MarginPixels.Bottom;
    ReadBands();
}

void TListGenerator::ReadBands()
{
    const TZrStyle &style = m_page->Style();
    const std::pair<const char *, TBand *> bands[] = {
        {"表头", &m_reportHead}, {"页头", &m_pageHead}, {"明细", &m_detail}, {"页尾", &m_pageFoot}, {"表尾", &m_reportFoot}};
    for (const auto &[name, band] : bands)
        style.GetBandLines(QString::fromUtf8(name), band->First, band->Last);
}

void TListGenerator::Evaluate(const TBand &band)
{
    if (band.Present())
        m_page->EvaluateLines(band.FirstIndex(), band.LastIndex());
}

void TListGenerator::DeleteBand(TBand &band)
{
    if (band.Present())
        m_page->DeleteLines(band.FirstIndex(), band.LastIndex());
    band = TBand();
}

// The report foot is taken off the page so that it does not count toward the page's height. It is
// put back only on the last page.
void TListGenerator::KeepReportFoot()
{
    FreeLines(m_keep);
    if (m_reportFoot.Present())
        m_page->DetachLines(m_reportFoot.FirstIndex(), m_reportFoot.LastIndex(), &m_keep);
    m_reportFoot = TBand();
}

// Lines that overflow the page, from cut upwards, go to the carry list; true when the
// last record moved whole.
bool TListGenerator::Shrink(int cut)
{
    int i = cut, chosen = 0;
    bool movedWhole = false;
    const int minIndex = MinCarryIndex();
    while (LastBottom(*m_page) - chosen + 2 >= m_printableBottom && i > minIndex) {
        --i;
        chosen += m_page->Line(i)->GetHeight();
        if (i == m_lastRecordFirst) {
            movedWhole = true;
            break;
        }
    }
    if (i < cut)
        m_page->DetachLines(i, cut - 1, &m_carry);
    return movedWhole;
}

void TListGenerator::InsertCarry(int at)
{
    const int count = int(m_carry.size());
    m_page->InsertLines(at, m_carry);
    // When lines were carried, the inserted block is marked as the last record, so that a further
    // Shrink on the new page stops at its start.
    m_lastRecordFirst = count ? at : -1;
}

// One page break; true when the break ended (nothing carried, or a whole record carried).
bool TListGenerator::PageBreak(bool &movedWhole)
{
    m_style.StepProgress();
    // The pattern detail band is removed first, so that only placed records count toward what
    // overflows.
    DeleteBand(m_detail);
    const int cut = m_pageFoot.Present() ? m_pageFoot.FirstIndex() : m_page->LineCount();
    movedWhole = Shrink(cut);
    // The cursor sits on the next unplaced record. It steps back once, or twice when a whole
    // record moved, to the page's last remaining record, so the page foot is evaluated there. It
    // then steps forward again to where it was.
    if (movedWhole)
        Prior();
    Prior();
    Evaluate(m_pageFoot);
    Next();
    m_binding.RememberPosition();
    if (movedWhole)
        Next();
    m_style.WritePage(*m_page);
    // A cancel after writing sets m_stopped, and the true return ends the break loop in Run.
    if (m_style.IsCancelled()) {
        m_stopped = true;
        return true;
    }
    LoadTemplate();
    m_recordsOnPage = 1;
    DeleteBand(m_reportHead);
    KeepReportFoot();
    m_report.DoNewPage();
    Evaluate(m_pageHead);
    if (m_carry.empty())
        return true;
    // Carried lines go directly below the page head when more lines follow the head. Otherwise
    // they go at the end of the page.
    const bool belowHead = m_pageHead.Present() && m_pageHead.LastIndex() != m_page->LineCount() - 1;
    InsertCarry(belowHead ? m_pageHead.LastIndex() + 1 : m_page->LineCount());
    // After a carry, only a whole moved record ends the break. A partly carried record lets Run
    // break again if the page still overflows.
    return movedWhole;
}

void TListGenerator::Run()
{
    // The template is saved before anything on the report changes, so every page starts from the
    // same template.
    QBuffer buffer(&m_template);
    buffer.open(QIODevice::WriteOnly);
    m_report.SaveToStream(buffer);
    buffer.close();
    Counter().SetCounter(1);
    LoadTemplate();
    m_report.ClearPages();
    m_report.DoNewPage();
    Evaluate(m_reportHead);
    Evaluate(m_pageHead);
    KeepReportFoot();
    m_detailLines = TZrStyle::BandLineCount(m_detail.First, m_detail.Last);
    // Only a report without a parent breaks pages and shows progress. For any other report, all
    // rows go onto the one page.
    const bool mainReport = !m_report.Parent();
    if (m_detail.Present()) {
        m_ds.Open();
        int records = 0;
        for (m_ds.First(); !m_ds.Eof() && records <= 250; m_ds.Next())
            ++records;
        m_ds.First();
        if (mainReport && (records > 250 || m_report.GetSubPageCount() > 0))
            m_style.ShowProgress();
        m_binding.IterationMark = true;
        m_recordsOnPage = 1;
        while (!m_ds.Eof()) {
            const bool full = LastBottom(*m_page) + 2 >= m_printableBottom
                              || (m_style.RowsPerPage >= 1 && m_style.RowsPerPage < m_recordsOnPage);
            if (mainReport && full) {
                // A page whose carried lines alone overflow it is written as it stands.
                for (int breaks = 0; breaks < 3; ++breaks) {
                    bool movedWhole = false;
                    if (PageBreak(movedWhole) || LastBottom(*m_page) + 2 < m_printableBottom)
                        break;
                }
                if (m_stopped)
                    return;
                m_style.ProcessMessages();
            }
            // Each record copies the detail band above the pattern and evaluates the copy, and the
            // pattern stays below for the next record.
            const int first = m_detail.FirstIndex();
            m_page->CopyLinesAbove(first, m_detail.LastIndex());
            m_lastRecordFirst = first;
            m_page->EvaluateLines(first, first + m_detailLines - 1);
            Next();
            ++m_recordsOnPage;
            m_style.ProcessMessages();
        }
    }
    // The last page: empty rows, feet, report foot.
    const int rows = m_style.RowsPerPage;
    // Empty rows are added only when AutoFillEmpty is set and the row limit was not already
    // passed. Otherwise the pattern detail band is removed.
    if (!m_style.AutoFillEmpty || (rows > 0 && m_recordsOnPage > rows)) {
        DeleteBand(m_detail);
    } else if (m_detail.Present()) {
        const int detailHeight = m_page->ZrLineSpanHeight(m_detail.First, m_detail.Last);
        int footHeight = 0;
        for (const TZrReportLine *line : m_keep)
            footHeight += line->GetHeight();
        // The pattern is blanked and stays on the page as one empty row, and further blank copies
        // are made of it.
        m_page->ClearLineContents(m_detail.FirstIndex(), m_detail.LastIndex());
        for (int i = m_detail.FirstIndex(); i <= m_detail.LastIndex(); ++i)
            for (TZrReportCell *cell : m_page->Line(i)->Cells())
                cell->SetValue(TZrVariant(QString()));
        for (;;) {
            // Example with a row limit: RowsPerPage 10 and 7 records placed (counter value 8) add
            // copies until the value reaches 10. That is 2 copies, which with the blank pattern
            // make 10 rows. Without a limit, copies stop when one more row and the report foot
            // would pass the printable bottom.
            if (rows >= 1 ? m_recordsOnPage >= rows
                          : LastBottom(*m_page) + detailHeight + footHeight > m_printableBottom)
                break;
            m_page->CopyLinesAbove(m_detail.FirstIndex(), m_detail.LastIndex());
            ++m_recordsOnPage;
            Counter().IncCounter();
        }
    }
    if (m_pageFoot.Present()) {
        if (m_style.DisableFootAtLast == 1)
            DeleteBand(m_pageFoot);
        else
            Evaluate(m_pageFoot);
    }
    m_binding.ForgetPosition();
    const int footFirst = m_page->LineCount();
    const int footCount = int(m_keep.size());
    // The report foot is appended after everything else and evaluated there.
    m_page->AppendLines(m_keep);
    m_page->EvaluateLines(footFirst, footFirst + footCount - 1);
    // With no record marked, Shrink on the final pages may take any line down to the minimum carry
    // index.
    m_lastRecordFirst = -1;
    // Each pass writes one page and carries its overflow to a fresh template page. That page keeps
    // only the page head and page foot, with the carried lines inserted before the foot. The loop
    // ends when nothing was carried or the user cancelled.
    while (m_page->LineCount() > 0) {
        Shrink(m_page->LineCount());
        m_style.WritePage(*m_page);
        m_style.StepProgress();
        if (m_carry.empty() || m_style.IsCancelled())
            break;
        LoadTemplate();
        DeleteBand(m_reportFoot);
        DeleteBand(m_detail);
        DeleteBand(m_reportHead);
        // The cursor on the last record, so that page totals of the carried feet see all.
        m_ds.First();
        while (!m_ds.Eof())
            m_ds.Next();
        m_ds.Prior();
        m_binding.RememberPosition();
        m_report.DoNewPage();
        Evaluate(m_pageHead);
        InsertCarry(m_pageFoot.Present() ? m_pageFoot.FirstIndex() : m_page->LineCount());
        m_lastRecordFirst = -1;
        Evaluate(m_pageFoot);
    }
}

} // namespace

void TZrStylerList::Generate()
{
    TZrReport *report = Report();
    if (!report || !BandsValid())
        return;
    TZrDataItem *binding = nullptr;
    // The first binding whose name matches DataName, ignoring case, is used. Without one, or
    // without its data set, nothing is generated.
    for (int i = 0; i < report->DataSets().Count() && !binding; ++i) {
        TZrDataItem &item = report->DataSets().GetItem(i);
        if (item.DispName().toLower() == DataName.toLower())
            binding = &item;
    }
    if (!binding || !binding->DataSet())
        return;
    binding->Reset();
    TListGenerator(*this, *report, *binding).Run();
}
