// 分组报表 generation: the distinct values of the group key in ascending order, each with
// a group head, one detail row per record of the group and a group foot. The template's
// group block stays at the bottom of the page as the pattern every group copies.

#include "ZrStyleWork.h"

namespace {

// Holds the state of one generation run. The constructor binds the style, report, binding and
// working copy, and the destructor undoes what the run did to the binding and the counters.
class TGroupGenerator
{
public:
    // The key formula is GroupExpr when UseExpression is 1. Otherwise it is the binding name and
    // the group field joined by a dot, so DataName "Orders" and GroupField "Customer" give
    // "Orders.Customer".
    TGroupGenerator(TZrStyleGroup &style, TZrReport &report, TZrDataItem &binding)
        : m_style(style), m_report(report), m_binding(binding), m_ds(*binding.DataSet()), m_work(style, report),
          m_keyFormula(style.UseExpression == 1 ? style.GroupExpr : style.DataName + QLatin1Char('.') + style.GroupField)
    {
    }
    // The destructor runs after every exit from Run, including the early returns on a missing
    // band, no key values or a cancel. Each path therefore leaves the binding unfiltered, without
    // its cached filter or remembered position, and removes both counters.
    ~TGroupGenerator()
    {
        m_style.HideProgress();
        m_binding.ClearFilter();
        m_binding.ClearFilterCache();
        m_binding.ForgetPosition();
        ZrDataRecNo().RemoveCounter(m_binding.DispName());
        ZrDataRecNo().RemoveCounter(m_keyFormula);
    }

    void Run();

private:
    void LoadPage();
    void CollectGroupValues();
    void PlaceGroupCopy();
    // Example: with a bottom of 1000, a foot height of 40 and a printable bottom of 970, 1000 - 40
    // + 15 = 975 is at least 970, so the next group goes on a new page.
    bool FullForNewGroup() const { return m_work.Bottom() - m_footHeight + 15 >= m_work.PrintableBottom(); }
    bool FullInsideGroup() const;
    void EvaluatePageFoot();
    // False when the user cancelled after the page was written.
    bool NewPage(bool betweenGroups);
    // The counter is looked up by name on each call instead of being kept as a reference.
    TZrDataRecNoItem &RecordCounter() { return ZrDataRecNo().GetCounter(m_binding.DispName()); }

    TZrStyleGroup &m_style;
    TZrReport &m_report;
    TZrDataItem &m_binding;
    TZrDataSet &m_ds;
    TZrWorkCopy m_work;
    const QString m_keyFormula;
    // The distinct key values, kept in ascending order by CollectGroupValues.
    std::vector<TZrVariant> m_values;
    // m_block runs from the group head's first line to the group foot's last line, or to the
    // detail band's last line when there is no foot.
    TZrBand m_reportHead, m_pageHead, m_groupHead, m_detail, m_groupFoot, m_pageFoot, m_reportFoot, m_block;
    // The group head, detail band and group foot of the copy the current group fills.
    TZrBand m_copyHead, m_copyDetail, m_copyFoot;
    // The bookmarks of the records placed on the current page. They are filled only when a page
    // foot exists, and EvaluatePageFoot empties them.
    std::vector<TZrBookmark> m_pageRecords;
    // These are set from the template in Run. m_detailHeight is then reset from each group copy.
    int m_blockHeight = 0, m_detailHeight = 0, m_footHeight = 0;
};

// The bands are re-read by name after every Load because they refer to lines of the freshly loaded
// page. The block starts as the group head and is stretched to cover the rest of the group's
// pattern.
void TGroupGenerator::LoadPage()
{
    m_work.Load();
    m_reportHead = m_work.Band("表头");
    m_pageHead = m_work.Band("页头");
    m_groupHead = m_work.Band("组头");
    m_detail = m_work.Band("明细");
    m_groupFoot = m_work.Band("组尾");
    m_pageFoot = m_work.Band("页尾");
    m_reportFoot = m_work.Band("表尾");
    m_block = m_groupHead;
    if (m_groupFoot.Present())
        m_block.Last = m_groupFoot.Last;
    else if (m_detail.Present())
        m_block.Last = m_detail.Last;
}

// Distinct key values in ascending order; a new value goes after every value not greater.
void TGroupGenerator::CollectGroupValues()
{
    // A blank key formula leaves m_values empty, and Run then returns before clearing the report's
    // pages.
    if (m_keyFormula.trimmed().isEmpty())
        return;
    TZrParser &parser = m_work.Page().Parser();
    for (m_ds.First(); !m_ds.Eof(); m_ds.Next()) {
        const TZrVariant value = parser.Calculate(m_keyFormula);
        // Equal values are skipped here, so each key appears once however many records share it.
        if (std::find(m_values.begin(), m_values.end(), value) != m_values.end())
            continue;
        // A value is inserted before the first stored value that compares greater. Example: with
        // 1, 3, 5 stored, the value 4 goes before 5, giving 1, 3, 4, 5.
        const auto at = std::find_if(m_values.begin(), m_values.end(),
                                     [&value](const TZrVariant &v) { return ZrOps::Compare(v, value) > 0; });
        m_values.insert(at, value);
    }
}

// A copy of the template block directly above it becomes the current group copy.
void TGroupGenerator::PlaceGroupCopy()
{
    TZrReport &page = m_work.Page();
    // The first index and line count of the template block are read before the copy, while the
    // block is still at its old place.
    const int first = m_block.FirstIndex(), count = m_block.LineCount();
    // Offsets of the template's bands inside the block, taken before the copy moves it.
    const auto offsets = [first](const TZrBand &band) {
        // An absent band maps to the pair (-1, -2). Only the foot is tested for this afterwards,
        // and it becomes an empty band.
        return band.Present() ? std::pair(band.FirstIndex() - first, band.LastIndex() - first) : std::pair(-1, -2);
    };
    const auto head = offsets(m_groupHead), detail = offsets(m_detail), foot = offsets(m_groupFoot);
    page.CopyLinesAbove(first, m_block.LastIndex());
    const int copyFirst = m_block.FirstIndex() - count;
    m_copyHead = TZrBand::Of(page, copyFirst + head.first, copyFirst + head.second);
    m_copyDetail = TZrBand::Of(page, copyFirst + detail.first, copyFirst + detail.second);
    m_copyFoot = foot.first < 0 ? TZrBand() : TZrBand::Of(page, copyFirst + foot.first, copyFirst + foot.second);
}

// Never full when the page overflows even without the next row: it is not broken again.
bool TGroupGenerator::FullInsideGroup() const
{
    // The template block stays at the page bottom, so its height is left out of the content.
    // Example: printable bottom 900, block 100, detail 20. A bottom of 1015 gives content 915,
    // which is over 900, and 895, which is within it, so the page is full. A bottom of 1040 gives
    // 940 and 920, both over 900, so the page is not broken again.
    const int content = m_work.Bottom() - m_blockHeight;
    return content > m_work.PrintableBottom() && content - m_detailHeight <= m_work.PrintableBottom();
}

// Aggregates of the page foot run over the records placed on this page.
void TGroupGenerator::EvaluatePageFoot()
{
    if (!m_pageFoot.Present())
        return;
    // The page's bookmarks are swapped in as the filter list, so the foot's aggregates see only
    // this page's records. The group's list is then swapped back, the returned page list is
    // emptied for the next page, and the filter place is restored.
    const int place = m_binding.FilterIndex();
    std::vector<TZrBookmark> group = m_binding.SwapFilterList(std::move(m_pageRecords));
    m_work.Evaluate(m_pageFoot);
    m_pageRecords = m_binding.SwapFilterList(std::move(group));
    m_pageRecords.clear();
    m_binding.GoToFilterIndex(place);
}

// Between groups, only the template block is removed, and the finished group stays on the page.
// Inside a group, the unfinished copy's detail and foot are removed too, because the group goes on
// in a fresh copy on the next page. On that page the copy's head is evaluated between groups or
// when GroupHeadOnNewPage is 1, and deleted otherwise.
bool TGroupGenerator::NewPage(bool betweenGroups)
{
    m_style.StepProgress();
    m_work.Delete(m_block);
    if (!betweenGroups) {
        m_work.Delete(m_copyDetail);
        m_work.Delete(m_copyFoot);
    }
    EvaluatePageFoot();
    m_binding.RememberPosition();
    const bool turned = m_work.TurnPage(
        [&] {
            LoadPage();
            PlaceGroupCopy();
            if (betweenGroups || m_style.GroupHeadOnNewPage == 1)
                m_work.Evaluate(m_copyHead);
            else
                m_work.Delete(m_copyHead);
        },
        m_reportHead, m_pageHead, m_reportFoot);
    m_style.ProcessMessages();
    return turned;
}

void TGroupGenerator::Run()
{
    RecordCounter().SetCounter(1);
    LoadPage();
    // Without a detail band, or below without a group head or key values, the run returns before
    // ClearPages, so the report's pages are left as they were.
    if (!m_detail.Present())
        return;
    m_ds.Open();
    CollectGroupValues();
    if (!m_groupHead.Present() || m_values.empty())
        return;
    m_report.ClearPages();
    m_report.DoNewPage();
    m_work.Evaluate(m_reportHead);
    m_work.Evaluate(m_pageHead);
    m_work.KeepReportFoot(m_reportFoot);

    int records = 0;
    // The records are counted only up to 251, enough to decide whether more than 250 call for the
    // progress display without walking a large data set in full.
    for (m_ds.First(); !m_ds.Eof() && records <= 250; m_ds.Next())
        ++records;
    m_ds.First();
    if (records > 250)
        m_style.ShowProgress();
    m_blockHeight = m_block.Height();
    m_detailHeight = m_detail.Height();
    m_footHeight = m_groupFoot.Height();
    // The group counter is keyed by the formula text. It is 1 for the first group and is raised
    // after each group foot, but not for groups skipped as empty.
    TZrDataRecNoItem &groupCounter = ZrDataRecNo().GetCounter(m_keyFormula);
    groupCounter.SetCounter(1);
    TZrParser &parser = m_work.Page().Parser();
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_binding.ClearFilter();
        // Only records whose key equals this value pass the filter. A value that matches none is
        // skipped before any copy is placed.
        m_binding.SetFilterEqual(parser, m_keyFormula, m_values[i]);
        if (m_binding.FilterCount() == 0)
            continue;
        m_binding.FirstRecord();
        // NewPagePerGroup does not apply to the first group, which follows the report and page
        // heads on the first page.
        if (FullForNewGroup() || (m_style.NewPagePerGroup == 1 && i > 0)) {
            if (!NewPage(true))
                return;
        } else {
            PlaceGroupCopy();
        }
        m_detailHeight = m_copyDetail.Height();
        m_work.Evaluate(m_copyHead);
        RecordCounter().SetCounter(1);
        // Fullness is checked before each row, so a row that overflows the page is moved only with
        // the next check. Each row copies the copy's detail lines above themselves and evaluates
        // the new lines, and the copy's own detail band stays below them as the pattern.
        while (!m_binding.AtEnd()) {
            if (FullInsideGroup() && !NewPage(false))
                return;
            if (m_pageFoot.Present())
                m_pageRecords.push_back(m_ds.GetBookmark());
            TZrReport &page = m_work.Page();
            const int lines = m_copyDetail.LineCount();
            page.CopyLinesAbove(m_copyDetail.FirstIndex(), m_copyDetail.LastIndex());
            const int first = m_copyDetail.FirstIndex() - lines;
            page.EvaluateLines(first, first + lines - 1);
            m_binding.NextRecord();
            RecordCounter().IncCounter();
            m_style.ProcessMessages();
        }
        // The pattern detail of the finished copy is removed before its foot is evaluated.
        m_work.Delete(m_copyDetail);
        m_work.Evaluate(m_copyFoot);
        groupCounter.IncCounter();
    }
    // After the last group, the template block is removed from the last page, and that page's foot
    // is evaluated over its records.
    m_work.Delete(m_block);
    EvaluatePageFoot();
    m_binding.ClearFilterCache();
    m_binding.ClearFilter();
    m_binding.ForgetPosition();
    m_work.WriteLastPages();
}

} // namespace

void TZrStyleGroup::Generate()
{
    TZrReport *report = Report();
    if (!report || !BandsValid())
        return;
    // The run needs a report with valid bands and a binding with the style's DataName. The
    // generator is a temporary, so its destructor's cleanup runs at the end of this statement.
    TZrDataItem *binding = ZrFindBinding(*report, DataName);
    if (!binding)
        return;
    binding->Reset();
    TGroupGenerator(*this, *report, *binding).Run();
}
