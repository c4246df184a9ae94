// The working copy the band styles generate on.

#include "ZrStyleWork.h"

#include <QBuffer>

// The band is set only when 0 <= first <= last < LineCount(). For example, first 2 and last 5 on a
// four-line page leave both pointers null, so Present() is false and Evaluate and Delete skip the
// band.
TZrBand TZrBand::Of(const TZrReport &page, int first, int last)
{
    TZrBand band;
    if (first >= 0 && first <= last && last < page.LineCount()) {
        band.First = page.Line(first);
        band.Last = page.Line(last);
    }
    return band;
}

// The LineCount() check keeps back() off an empty list. Otherwise the bottom of the back line of
// Lines() is taken.
int ZrLastBottom(const TZrReport &page) { return page.LineCount() ? page.Lines().back()->GetRect().Bottom : 0; }

// Names are compared lowercased, so "Orders" matches "ORDERS". The first name that matches
// decides: when that item has no data set the result is nullptr, even if a later item of the same
// name has one.
TZrDataItem *ZrFindBinding(TZrReport &report, const QString &name)
{
    for (int i = 0; i < report.DataSets().Count(); ++i) {
        TZrDataItem &item = report.DataSets().GetItem(i);
        if (item.DispName().toLower() == name.toLower())
            return item.DataSet() ? &item : nullptr;
    }
    return nullptr;
}

// The template bytes are taken once, from the report as it stands now. Every later Load and
// LoadInto restores this snapshot, so later changes to m_report do not reach the copies.
TZrWorkCopy::TZrWorkCopy(TZrStyle &style, TZrReport &report) : m_style(style), m_report(report)
{
    QBuffer buffer(&m_template);
    buffer.open(QIODevice::WriteOnly);
    m_report.SaveToStream(buffer);
}

TZrWorkCopy::~TZrWorkCopy()
{
    for (TZrReportLine *line : m_keep)
        delete line;
}

void TZrWorkCopy::LoadInto(TZrReport &page)
{
    // While loading, the state is only page copy. The generating flag is added after the data
    // sets, variables and source report of the live report are attached.
    page.SetState(rsPageCopy);
    QBuffer buffer(&m_template);
    buffer.open(QIODevice::ReadOnly);
    page.LoadFromStream(buffer);
    page.ClearSubPages();
    page.SetDataSets(&m_report.DataSets());
    page.SetVariants(&m_report.Variants());
    page.SourceReport = &m_report;
    page.SetState(rsPageCopy | rsGenerating);
}

void TZrWorkCopy::Load()
{
    // The page object is created once and then reloaded in place. Bands taken before a Load must
    // be read again with Band afterwards, which is the job of TurnPage's load callback.
    if (!m_page)
        m_page = std::make_unique<TZrReport>();
    LoadInto(*m_page);
}

TZrBand TZrWorkCopy::Band(const char *name) const
{
    TZrBand band;
    m_page->Style().GetBandLines(QString::fromUtf8(name), band.First, band.Last);
    return band;
}

void TZrWorkCopy::Evaluate(const TZrBand &band)
{
    // Indices are read from the line pointers at call time, so the band still covers its own lines
    // after lines were inserted above it.
    if (band.Present())
        m_page->EvaluateLines(band.FirstIndex(), band.LastIndex());
}

void TZrWorkCopy::Delete(TZrBand &band)
{
    if (band.Present())
        m_page->DeleteLines(band.FirstIndex(), band.LastIndex());
    // The band is reset even when it was absent, so a deleted band is never evaluated or deleted
    // again.
    band = TZrBand();
}

void TZrWorkCopy::KeepReportFoot(TZrBand &foot)
{
    // Lines kept from an earlier page are freed first, so m_keep only holds the report foot of the
    // latest page.
    for (TZrReportLine *line : m_keep)
        delete line;
    m_keep.clear();
    if (foot.Present())
        m_page->DetachLines(foot.FirstIndex(), foot.LastIndex(), &m_keep);
    foot = TZrBand();
}

bool TZrWorkCopy::TurnPage(const std::function<void()> &load, TZrBand &reportHead, TZrBand &pageHead,
                           TZrBand &reportFoot)
{
    // The page is written before the cancel check, so a finished page is output even when the user
    // cancels. Next the fresh copy is loaded and the report head is deleted. DoNewPage runs before
    // the page head is evaluated so that it sees the new page number.
    m_style.WritePage(*m_page);
    if (m_style.IsCancelled())
        return false;
    load();
    Delete(reportHead);
    KeepReportFoot(reportFoot);
    m_report.DoNewPage();
    Evaluate(pageHead);
    return true;
}

int TZrWorkCopy::KeptHeight() const
{
    // The height runs from the top of the first kept line to the bottom of the last, inclusive:
    // top 700 and bottom 759 give 60.
    return m_keep.empty() ? 0 : m_keep.back()->GetRect().Bottom - m_keep.front()->GetRect().Top + 1;
}

void TZrWorkCopy::WriteLastPages(const std::function<void(int, int)> &expand)
{
    std::unique_ptr<TZrReport> footPage;
    if (!m_keep.empty()) {
        // With Bottom() 900, KeptHeight() 60 and PrintableBottom() 950, the sum 960 exceeds 950,
        // so the foot goes to a page of its own.
        if (Bottom() + KeptHeight() > PrintableBottom()) {
            // The foot page keeps the template's paper and margins.
            footPage = std::make_unique<TZrReport>();
            LoadInto(*footPage);
            // All template lines are removed so that the foot page holds only the kept report
            // foot.
            footPage->DeleteLines(0, footPage->LineCount() - 1);
            footPage->AppendLines(m_keep);
            footPage->EvaluateAll();
        } else {
            const int first = m_page->LineCount();
            m_page->AppendLines(m_keep);
            const int last = m_page->LineCount() - 1;
            if (expand)
                expand(first, last);
            // The expand callback may add lines, so evaluation runs to the page's current last
            // line rather than to `last`.
            m_page->EvaluateLines(first, m_page->LineCount() - 1);
        }
    }
    m_style.WritePage(*m_page);
    // The foot page is written after the main page, once DoNewPage has advanced the page counter.
    if (footPage) {
        m_report.DoNewPage();
        m_style.WritePage(*footPage);
    }
}
