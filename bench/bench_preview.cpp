// The print preview of a generated 10,000-record list report (about 200 pages): the window
// showing its first page, paging to another page, and a zoom change, each with the page
// painted (grabbed, so that it is painted whether or not a screen shows it).
// Targets: first page under 300 ms, paging under 30 ms, zoom change under 50 ms.
//
//   build/release/bench/bench_preview

#include "BenchMain.h"

// The list report the engine's tests print.
#include "../tests/reportengine/ListReport.h"

#include "Fonts.h"
#include "ZrReportCtrl.h"
#include "Zr_Preview.h"

#include <QApplication>

namespace {

constexpr int Records = 10000;

// Generated once for all benchmarks and left to the end of the process.
ListReport &Generated()
{
    static ListReport *list = [] {
        auto *l = new ListReport(Records);
        l->report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页 共&[总页数]页"));
        l->report.Prepare();
        return l;
    }();
    return *list;
}

void BM_PreviewFirstPage(benchmark::State &state)
{
    ListReport &list = Generated();
    for (auto _ : state) {
        TZrPreviewForm form;
        form.show();
        form.ShowReport(&list.report);
        benchmark::DoNotOptimize(form.ReportCtrlView->grab());
        QApplication::processEvents();
    }
    state.counters["pages"] = list.report.PageCount();
}

void BM_Paging(benchmark::State &state)
{
    ListReport &list = Generated();
    TZrPreviewForm form;
    form.show();
    form.ShowReport(&list.report);
    int page = 1;
    for (auto _ : state) {
        page = (page + 36) % list.report.PageCount() + 1;
        form.GoToPage(page);
        benchmark::DoNotOptimize(form.ReportCtrlView->grab());
    }
}

void BM_ZoomChange(benchmark::State &state)
{
    ListReport &list = Generated();
    TZrPreviewForm form;
    form.show();
    form.ShowReport(&list.report);
    bool small = false;
    for (auto _ : state) {
        small = !small;
        form.ApplyZoomText(small ? QStringLiteral("75%") : QStringLiteral("150%"));
        benchmark::DoNotOptimize(form.ReportCtrlView->grab());
    }
}

BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Paging)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ZoomChange)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv) { return RunBenchmarks<QApplication>(argc, argv, InstallFontSubstitutes); }
