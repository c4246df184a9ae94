#pragma once
// What the label, master-detail, group and cross-tab generators share: a working copy of
// the report reloaded from its template bytes, bands that follow their lines while copies
// are inserted, the kept report foot and the writing of the last pages.

#include "ZrReportClass.h"
#include "ZrStyle.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

// A band of the working copy, held by its first and last line so that it keeps its lines
// while other lines are inserted above it.
struct TZrBand
{
    TZrReportLine *First = nullptr, *Last = nullptr;
    bool Present() const { return First && Last; }
    int FirstIndex() const { return First->Index(); }
    int LastIndex() const { return Last->Index(); }
    int LineCount() const { return Present() ? LastIndex() - FirstIndex() + 1 : 0; }
    int Height() const { return Present() ? Last->GetRect().Bottom - First->GetRect().Top + 1 : 0; }
    // The band of lines first .. last of page (absent when out of range).
    static TZrBand Of(const TZrReport &page, int first, int last);
};

// The bottom of the page's last line; 0 for a page without lines.
int ZrLastBottom(const TZrReport &page);
// The report's binding of that display name (without regard to case) that has a data set;
// nullptr when none.
TZrDataItem *ZrFindBinding(TZrReport &report, const QString &name);

class TZrWorkCopy
{
public:
    TZrWorkCopy(TZrStyle &style, TZrReport &report);
    ~TZrWorkCopy();
    TZrWorkCopy(const TZrWorkCopy &) = delete;
    TZrWorkCopy &operator=(const TZrWorkCopy &) = delete;

    TZrReport &Page() { return *m_page; }
    TZrReport &Report() { return m_report; }
    // A fresh template copy: page copy and generating, sub-pages freed, the report's data
    // sets and variables.
    void Load();
    // Page height less the bottom margin, in pixels.
    int PrintableBottom() const { return m_page->PageHeight - m_page->MarginPixels.Bottom; }
    int Bottom() const { return ZrLastBottom(*m_page); }
    TZrBand Band(const char *name) const;
    void Evaluate(const TZrBand &band);
    void Delete(TZrBand &band);
    // Takes the report-foot lines into the keep list, freeing lines kept before.
    void KeepReportFoot(TZrBand &foot);
    // Writes the finished page (its page foot evaluated by the caller) and begins the next:
    // `load` loads a fresh copy and reads its bands into the three given here; the report
    // head goes, the report foot is kept and the page head is evaluated on the new page
    // number. False when the user cancelled after the page was written.
    bool TurnPage(const std::function<void()> &load, TZrBand &reportHead, TZrBand &pageHead, TZrBand &reportFoot);
    // Ends the generation: the kept report foot goes below the page, or to a page of its
    // own when it does not fit; then the page and that foot page are written. `expand`
    // prepares appended foot lines (first, last) before they are evaluated.
    void WriteLastPages(const std::function<void(int, int)> &expand = {});

    // Loads the template into another report the same way.
    void LoadInto(TZrReport &page);

private:
    int KeptHeight() const;

    TZrStyle &m_style;
    TZrReport &m_report;
    QByteArray m_template;
    std::unique_ptr<TZrReport> m_page;
    std::vector<TZrReportLine *> m_keep;
};
