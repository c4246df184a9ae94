// 主细报表 generation: one document per master record, its master band filled from the
// master record, one detail row per detail record below it and the detail totals after the
// last row; a master record whose rows run over a page continues without its master band.

#include "ZrStyleWork.h"

namespace {

// Holds one master-detail run. The destructor clears the detail filter and removes both counters
// on every exit from Run.
class TMdGenerator
{
public:
    TMdGenerator(TZrStylerMD &style, TZrReport &report, TZrDataItem &master, TZrDataItem &detail)
        : m_style(style), m_report(report), m_master(master), m_detail(detail), m_work(style, report)
    {
    }
    ~TMdGenerator()
    {
        m_style.HideProgress();
        m_detail.ClearFilter();
        m_detail.ClearFilterCache();
        m_master.ForgetPosition();
        ZrDataRecNo().RemoveCounter(m_detail.DispName());
        ZrDataRecNo().RemoveCounter(m_master.DispName());
    }

    void Run();

private:
    void LoadPage();
    void SelectDetails();
    bool FillDetails();
    bool NextMasterPage();
    TZrDataRecNoItem &DetailCounter() { return ZrDataRecNo().GetCounter(m_detail.DispName()); }
    TZrDataRecNoItem &MasterCounter() { return ZrDataRecNo().GetCounter(m_master.DispName()); }
    void NextDetail()
    {
        m_detail.NextRecord();
        DetailCounter().IncCounter();
    }

    TZrStylerMD &m_style;
    TZrReport &m_report;
    TZrDataItem &m_master, &m_detail;
    TZrWorkCopy m_work;
    TZrBand m_reportHead, m_pageHead, m_masterBand, m_detailBand, m_totals, m_pageFoot, m_reportFoot;
    // m_masterKey is the master's linking field index, -1 when unknown. m_detailKey is the
    // detail's linking field name, empty when unknown.
    int m_masterKey = -1;
    QString m_detailKey;
};

void TMdGenerator::LoadPage()
{
    m_work.Load();
    m_reportHead = m_work.Band("表头");
    m_pageHead = m_work.Band("页头");
    m_masterBand = m_work.Band("主项");
    m_detailBand = m_work.Band("细项");
    m_totals = m_work.Band("细项合计");
    m_pageFoot = m_work.Band("页尾");
    m_reportFoot = m_work.Band("表尾");
}

// The detail records whose linking field shows the master record's linking value; all of
// them when either linking field is unknown.
void TMdGenerator::SelectDetails()
{
    if (m_masterKey < 0 || m_detailKey.isEmpty())
        return;
    const QString value = m_master.DataSet()->DisplayText(m_masterKey);
    // The filter formula is the detail binding's name, a dot, the field name and a trailing "$",
    // compared with the master's display text. For example, binding "Lines" and field "OrderNo"
    // give "Lines.OrderNo$".
    m_detail.SetFilter(m_work.Page().Parser(), m_detail.DispName() + QLatin1Char('.') + m_detailKey + QLatin1Char('$'),
                       TZrVariant(value));
}

// False when the user cancelled after a page was written.
bool TMdGenerator::FillDetails()
{
    TZrReport &page = m_work.Page();
    m_detail.DataSet()->Open();
    m_detail.FirstRecord();
    DetailCounter().SetCounter(1);
    // Without a detail band the loop does not run, and only the totals are evaluated.
    while (m_detailBand.Present() && !m_detail.AtEnd()) {
        if (m_work.Bottom() + m_detailBand.Height() > m_work.PrintableBottom()) {
            m_style.ProcessMessages();
            m_style.StepProgress();
            m_style.ProcessMessages();
            // The band itself takes the record as the page's last row.
            m_work.Evaluate(m_detailBand);
            m_work.Evaluate(m_pageFoot);
            // Continuation pages drop the master band, so a master's rows go on directly under the
            // page head.
            const auto load = [this] {
                LoadPage();
                m_work.Delete(m_masterBand);
            };
            if (!m_work.TurnPage(load, m_reportHead, m_pageHead, m_reportFoot))
                return false;
            // This moves past the record the band took on the previous page. If that was the last
            // detail record, the loop ends without copying another row.
            NextDetail();
            if (m_detail.AtEnd())
                break;
        }
        const int lines = m_detailBand.LineCount();
        page.CopyLinesAbove(m_detailBand.FirstIndex(), m_detailBand.LastIndex());
        const int first = m_detailBand.FirstIndex() - lines;
        page.EvaluateLines(first, first + lines - 1);
        NextDetail();
    }
    // The totals follow the last row. The pattern detail band is then removed so that it is not
    // printed.
    m_work.Evaluate(m_totals);
    m_work.Delete(m_detailBand);
    return true;
}

bool TMdGenerator::NextMasterPage()
{
    m_style.StepProgress();
    // Each master after the first starts on a new page, and the current page's foot is evaluated
    // first.
    m_work.Evaluate(m_pageFoot);
    m_master.RememberPosition();
    return m_work.TurnPage([this] { LoadPage(); }, m_reportHead, m_pageHead, m_reportFoot);
}

void TMdGenerator::Run()
{
    TZrDataSet &masters = *m_master.DataSet();
    TZrDataSet &details = *m_detail.DataSet();
    DetailCounter().SetCounter(1);
    MasterCounter().SetCounter(1);
    // The detail key is used only when it is set and found, and it is stored as the data set's
    // field name. The master key stays -1 when it is not set or not found.
    const int detailKey = details.FindField(m_style.DetailKey);
    if (!m_style.DetailKey.isEmpty() && detailKey >= 0)
        m_detailKey = details.FieldName(detailKey);
    if (!m_style.MasterKey.isEmpty())
        m_masterKey = masters.FindField(m_style.MasterKey);

    LoadPage();
    m_report.ClearPages();
    m_report.DoNewPage();
    m_work.Evaluate(m_reportHead);
    m_work.Evaluate(m_pageHead);
    m_work.KeepReportFoot(m_reportFoot);

    masters.Open();
    int records = 0;
    // Progress is shown when there are more than 10 master records. Counting stops at 11.
    for (masters.First(); !masters.Eof() && records <= 10; masters.Next())
        ++records;
    masters.First();
    if (records > 10)
        m_style.ShowProgress();
    while (!masters.Eof()) {
        m_work.Evaluate(m_masterBand);
        SelectDetails();
        if (!FillDetails())
            return;
        masters.Next();
        MasterCounter().IncCounter();
        // No page is turned after the last master. Its page foot is evaluated after the loop.
        if (masters.Eof())
            break;
        if (!NextMasterPage())
            return;
    }
    m_work.Evaluate(m_pageFoot);
    m_master.ForgetPosition();
    m_work.WriteLastPages();
}

} // namespace

void TZrStylerMD::Generate()
{
    TZrReport *report = Report();
    if (!report || !BandsValid())
        return;
    TZrDataItem *detail = ZrFindBinding(*report, DetailDataName);
    TZrDataItem *master = ZrFindBinding(*report, MasterDataName);
    // Both bindings must be found by name, or nothing is generated.
    if (!detail || !master)
        return;
    TMdGenerator(*this, *report, *master, *detail).Run();
}
