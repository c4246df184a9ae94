// 标签报表 generation: the template evaluated once and cut into pages by height.

#include "ZrStyleWork.h"

void TZrStyleLabel::Generate()
{
    TZrReport *report = Report();
    if (!report)
        return;
    TZrWorkCopy work(*this, *report);
    work.Load();
    TZrReport &copy = work.Page();
    copy.SetState(rsGenerating);
    report->ClearPages();
    report->DoNewPage();
    copy.EvaluateAll();
    // Each page's lines go into a shell that carries the template's paper and settings.
    TZrReport shell;
    work.LoadInto(shell);
    for (bool taken = true; taken;) {
        taken = false;
        const int last = copy.LineCount() - 1;
        int index = 0;
        while (index < last && copy.Line(index)->GetRect().Bottom + 2 <= work.PrintableBottom())
            ++index;
        // A page is cut only when at least two lines fit and some line is left over.
        if (index > 1 && index < last) {
            std::vector<TZrReportLine *> lines;
            copy.DetachLines(0, index - 1, &lines);
            shell.DeleteLines(0, shell.LineCount() - 1);
            shell.AppendLines(lines);
            WritePage(shell);
            report->DoNewPage();
            taken = true;
        }
    }
    if (copy.LineCount() > 0) {
        copy.SetState(0);
        WritePage(copy);
    }
}
