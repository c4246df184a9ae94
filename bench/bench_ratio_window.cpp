// The financial analysis windows (财务常用指标分析) over a 500,000-line year on a child server
// over loopback: each of the ten sheets opened as the menu opens it, its months from January to
// December and the year computed, then its quarters; BM_TenSheets times the ten one after the
// other, each run after a commit to the set, the counters give each sheet's own median.
//
//   build/release/bench/bench_ratio_window

#include "BenchClient.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "PostedYear.h"

#include "StringExGrid.h"
#include "uMessageForm.h"
#include "uUserFinanceReportAnalyse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace {

constexpr int kLines = 500000;

// The menu's sheets: function and sheet number.
constexpr std::pair<int, int> kSheets[] = {{435, -5}, {436, -4}, {437, -3}, {438, -2}, {439, -1},
                                           {440, -10}, {441, -9}, {442, -8}, {443, -7}, {444, -6}};

struct Books : BookBenchServer {
    Books()
        : BookBenchServer([](server::Database &db) {
              fillPostedYear(db, kLines, 5000);
              server::ServerWrite serverRows(db);
              db.executeScript(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'OpenPeriod')"));
          })
    {
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Bench")))
            qFatal("no server");
    }
    TDataModule1 dm;
};

Books &books()
{
    static Books b;
    return b;
}

// The sheet's window opened, computed and shown by quarter; the figures it shows.
int OpenSheet(int function, int sheet)
{
    TMessageFormScript quiet({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
    std::unique_ptr<TfrmFAReport> w(ShowFinanceAnalysis(function, sheet));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->tbQuarterClick();
    int shown = 0;
    for (int row = 1; row < w->MainGrid->RowCount(); ++row)
        shown += w->MainGrid->Cells(13, row).isEmpty() ? 0 : 1;
    return quiet.Shown.isEmpty() ? shown : -1;
}

void BM_TenSheets(benchmark::State &state)
{
    // A commit before each run, as a posting would make one: the server works the
    // statements out anew instead of answering from those kept by the run before.
    {
        server::ServerWrite serverRows(books().file);
        books().file.executeScript(QStringLiteral("UPDATE AAAAAHJ SET Value = Value WHERE Name = 'OpenPeriod'"));
    }
    std::vector<std::vector<double>> each(std::size(kSheets));
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kSheets); ++i) {
            QElapsedTimer clock;
            clock.start();
            const int shown = OpenSheet(kSheets[i].first, kSheets[i].second);
            each[i].push_back(double(clock.nsecsElapsed()) / 1e6);
            if (shown <= 0)
                state.SkipWithError("a sheet showed no December figures or a message");
        }
    }
    for (size_t i = 0; i < each.size(); ++i) {
        std::sort(each[i].begin(), each[i].end());
        state.counters["sheet" + std::to_string(-kSheets[i].second) + "_ms"] = each[i][each[i].size() / 2];
    }
}
BENCHMARK(BM_TenSheets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
