// 凭证序时簿 opened on a month of 5,000 four-line vouchers (20,000 rows) on loopback (server
// in this process): the listing asked with the month's dates, the rows filled, the window
// shown and painted. The rows are checked against the month: every line listed, the debit
// total to the cent as the list shows it.
//
//   build/release/bench/bench_audit_list

#include "BenchClient.h"
#include "BenchMain.h"
#include "InProcessServer.h"
#include "KnownIds.h"
#include "WireBench.h"

#include "StringExGrid.h"
#include "uCheckEAForm.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>

namespace {

constexpr int kVouchers = 5000;

struct Month {
    InProcessServer server{QStringLiteral("Bench"), QStringLiteral("Unused"), 1};
    TDataModule1 dm;
    qint64 debitCents = 0;
    QString first, last;

    Month()
    {
        wire::WireClient importer;
        LogInToBench(importer, server.port());
        const wire::OperationCall import = importer.invoke(
            QStringLiteral("ImportVouchers"), {{"Lines", FourLineVoucherFile(1, kVouchers, 3, debitCents)},
                                                                                                           {"Again", QString()}});
        if (import.result().toInt() != kVouchers)
            qFatal("import refused: %s", qPrintable(import.value("Message").toString()));
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Bench")))
            qFatal("no server");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
        const int year = QDate::currentDate().year();
        first = QDate(year, 3, 1).toString(Qt::ISODate);
        last = QDate(year, 3, 31).toString(Qt::ISODate);
    }
};

Month &month()
{
    static Month m;
    return m;
}

// The debit column summed as shown, in cents.
qint64 ListedDebitCents(const TCheckEAForm &w)
{
    qint64 cents = 0;
    for (int row = 1; row < w.MainGrid->RowCount(); ++row) {
        const QString text = w.MainGrid->Cells(TCheckEAForm::colDebit, row);
        if (!text.isEmpty())
            cents += qRound64(text.toDouble() * 100);
    }
    return cents;
}

void BM_OpenAuditListOnAMonth(benchmark::State &state)
{
    Month &m = month();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<TCheckEAForm>();
        w->FirstDate = m.first;
        w->LastDate = m.last;
        w->WithAudited = true;
        w->resize(1200, 700);
        const bool listed = w->ListVouchers();
        w->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        w->MainGrid->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!listed || w->BillIdOf(kVouchers * 4) == 0 || ListedDebitCents(*w) != m.debitCents)
            state.SkipWithError("the month is not listed whole");
        w.reset();   // closing is not part of opening
    }
    state.SetItemsProcessed(state.iterations() * kVouchers);
}
BENCHMARK(BM_OpenAuditListOnAMonth)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QApplication>(argc, argv);
}
