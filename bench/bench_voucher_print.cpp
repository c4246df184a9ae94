// 凭证连续打印 end to end on loopback (server in this process): a month's 1,000 vouchers of
// ten lines, each read from the server, laid out with the voucher window's default print
// layout and printed, one page each, into one PDF.
//
//   build/release/bench/bench_voucher_print

#include "BenchClient.h"
#include "BenchMain.h"
#include "BenchVouchers.h"
#include "InProcessServer.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "PrintButton.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "UFromPrint.h"
#include "ZrPrinter.h"
#include "uDataModule1.h"
#include "uprintcountForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

constexpr int kVouchers = 1000;

struct Books {
    // One server per process, made with the Books the first time books() is called; every round
    // prints from the same 1,000 saved vouchers.
    InProcessServer server{QStringLiteral("Prn"), QStringLiteral("Unused"), 1};
    TDataModule1 dm;
    QTemporaryDir files;
    int period = 0;

    Books()
    {
        // Without a connection nothing can be saved or printed, so the process stops here.
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Prn")))
            qFatal("no server");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
        // A rights string of 500 '1' characters, one per right.
        dm.SetRightsString(QString(500, QLatin1Char('1')));
        LoadDefaultSubjectIDs();
        SetWinPrintFileName(files.filePath(QStringLiteral("WinPrint.Dat")));
        InstallFormPrintBridge();
        int last = 0;
        // Only the last voucher's BillID is kept; its period below is the one the form is set to
        // print.
        for (int i = 0; i < kVouchers; ++i)
            last = SaveBenchVoucher(10);
        TClientDataSet *ds = dm.QueryDataSet2;
        if (!OpenSqlIntoDataSet(QStringLiteral("SELECT Period FROM AAAAAHR WHERE BillID = %1").arg(last), ds))
            qFatal("no period");
        period = ds->FieldByName(QStringLiteral("Period")).AsInteger();
        ds->Close();
    }
};

Books &books()
{
    static Books b;
    return b;
}

void ContinuousPrinting(benchmark::State &state)
{
    Books &b = books();
    const QString pdf = b.files.filePath(QStringLiteral("run.pdf"));
    // Pointing the printer at a file makes it write a PDF; the name is cleared again after the
    // loop.
    ZrPrinter().OutputFileName = pdf;
    for (auto _ : state) {
        TprintcountForm form;
        form.LoadVoucherTypes();
        // The period combo is indexed from zero, so period 1 is index 0.
        form.cbPeriod->setCurrentIndex(b.period - 1);
        form.edFrom->setText(QStringLiteral("1"));
        form.edTo->setText(QString::number(kVouchers));
        // A round counts only when all 1,000 vouchers are reported printed and the PDF exists;
        // otherwise the benchmark reports an error and stops.
        if (form.PrintVouchers() != kVouchers || !QFileInfo::exists(pdf)) {
            state.SkipWithError("vouchers not printed");
            break;
        }
    }
    ZrPrinter().OutputFileName.clear();
    state.counters["vouchers"] = kVouchers;
}
// One iteration, since a single run prints the whole month.
BENCHMARK(ContinuousPrinting)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
