// Writing a full-height sheet (65,536 rows by 10 columns) as an .xls file.
// Run by hand from a Release build; the counters give the file size and the peak
// resident memory, which should grow linearly with the cells.

#include "BenchMain.h"
#include "wawXLSWorkbook.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

void fill(TwawXLSWorkbook &wb, int rows)
{
    TwawXLSWorksheet *sheet = wb.AddSheet();
    for (int c = 0; c < 10; ++c)
        sheet->Col(c)->Width = 3000;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 10; ++c) {
            TwawXLSRange *range = sheet->AddRange(c, r, c, r);
            if (c % 2 == 0)
                range->SetValue(QStringLiteral("科目%1-%2").arg(r).arg(c));
            else
                range->SetValue(r * 10.0 + c + 0.25);
            range->Borders[wawEdgeBottom].LineStyle = 1;
            range->Font.Bold = r == 0;
        }
    }
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Fill and write together: what an export costs.
void BM_FillAndSaveXls(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.xls");
    for (auto _ : state) {
        TwawXLSWorkbook wb;
        fill(wb, int(state.range(0)));
        QString error;
        if (!wb.SaveAsXLS(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["cells"] = double(state.range(0) * 10);
    state.counters["file_MB"] = QFileInfo(path).size() / 1048576.0;
    state.counters["peak_RSS_MB"] = peakMegabytes();
}
BENCHMARK(BM_FillAndSaveXls)->Arg(16384)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond);

// The writer alone on a filled workbook.
void BM_SaveXls(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.xls");
    TwawXLSWorkbook wb;
    fill(wb, int(state.range(0)));
    for (auto _ : state) {
        QString error;
        if (!wb.SaveAsXLS(path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["cells"] = double(state.range(0) * 10);
}
BENCHMARK(BM_SaveXls)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
