// A full-height sheet (rows by 10 columns) exported as an .xls file, against xls_c_writer,
// a plain C writer of the same cells. Each side runs as a process of its own, so the
// figures are whole processes: wall time, CPU time and peak resident memory. The peak
// comes from /usr/bin/time: a child spawned straight from this process would count this
// process's own pages in its peak.
// Run by hand from a Release build:
//   bench_xls [ROUNDS]            the table for 16,384, 32,768 and 65,536 rows
//   bench_xls --write ROWS FILE   one export, as the table runs it

#include "wawXLSWorkbook.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCols = 10;

void fill(TwawXLSWorkbook &wb, int rows)
{
    TwawXLSWorksheet *sheet = wb.AddSheet();
    for (int c = 0; c < kCols; ++c)
        sheet->Col(c)->Width = 3000;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            TwawXLSRange *range = sheet->AddRange(c, r, c, r);
            if (c % 2 == 0)
                range->SetValue(QString(u"科目" % QString::number(r) % u'-' % QString::number(c)));
            else
                range->SetValue(r * 10.0 + c + 0.25);
            TwawCellStyle style;
            style.Borders[wawEdgeBottom].LineStyle = 1;
            style.Font.Bold = r == 0;
            range->SetStyle(style);
        }
    }
}

int writeOne(int rows, const QString &path)
{
    TwawXLSWorkbook wb;
    fill(wb, rows);
    QString error;
    if (!wb.SaveAsXLS(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

struct Run {
    double wallMs = 0, cpuMs = 0, peakMb = 0;
    qint64 fileBytes = 0;
};

Run runProcess(const std::vector<QByteArray> &command, const QString &output, const QString &peakFile)
{
    std::vector<QByteArray> args{"/usr/bin/time", "-f", "%M", "-o", peakFile.toLocal8Bit()};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.wallMs = timer.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", command[0].constData());
        std::exit(1);
    }
    // The times of a waited-for child include those of its own waited-for children.
    auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    QFile peak(peakFile);
    run.peakMb = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toDouble() / 1024.0 : 0;
    run.fileBytes = QFileInfo(output).size();
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int compare(const QString &self, int rounds)
{
    const QString cWriter = QFileInfo(self).dir().filePath(QStringLiteral("xls_c_writer"));
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xls")), floor = dir.filePath(QStringLiteral("c.xls"));
    const QString peak = dir.filePath(QStringLiteral("peak"));
    std::printf("%7s | %28s | %28s | %s\n", "rows", "ours: wall cpu ms, peak MB", "C: wall cpu ms, peak MB",
                "wall ratio min/median/max");
    std::vector<double> ourMedians;
    for (int rows : {16384, 32768, 65536}) {
        const QByteArray n = QByteArray::number(rows);
        std::vector<double> ourWall, ourCpu, ourPeak, cWall, cCpu, cPeak, ratio;
        qint64 ourBytes = 0, cBytes = 0;
        for (int i = 0; i < rounds; ++i) {
            const Run a = runProcess({self.toLocal8Bit(), "--write", n, ours.toLocal8Bit()}, ours, peak);
            const Run b = runProcess({cWriter.toLocal8Bit(), n, floor.toLocal8Bit()}, floor, peak);
            ourWall.push_back(a.wallMs);
            ourCpu.push_back(a.cpuMs);
            ourPeak.push_back(a.peakMb);
            cWall.push_back(b.wallMs);
            cCpu.push_back(b.cpuMs);
            cPeak.push_back(b.peakMb);
            ratio.push_back(a.wallMs / b.wallMs);
            ourBytes = a.fileBytes;
            cBytes = b.fileBytes;
        }
        ourMedians.push_back(median(ourWall));
        std::printf("%7d | %8.1f %8.1f %9.1f | %8.1f %8.1f %9.1f | %.2f / %.2f / %.2f\n", rows, median(ourWall),
                    median(ourCpu), median(ourPeak), median(cWall), median(cCpu), median(cPeak),
                    *std::min_element(ratio.begin(), ratio.end()), median(ratio),
                    *std::max_element(ratio.begin(), ratio.end()));
        std::printf("        | file %lld bytes (C: %lld)\n", static_cast<long long>(ourBytes),
                    static_cast<long long>(cBytes));
    }
    std::printf("ours per doubling of rows: %.2f, %.2f\n", ourMedians[1] / ourMedians[0], ourMedians[2] / ourMedians[1]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--write")
        return writeOne(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    return compare(QCoreApplication::applicationFilePath(), rounds);
}
