// The voucher window end to end on loopback (server in this process): opening it on a stored
// 10-line voucher until painted; saving a 10-line voucher from it (checks, number check, head,
// lines, finish); moving to the next voucher until painted; and the same opening and saving
// for a voucher of 500 lines.
//
//   build/release/bench/bench_voucher_window

#include "BenchClient.h"
#include "BenchMain.h"
#include "BenchVouchers.h"
#include "InProcessServer.h"

#include "KnownIds.h"
#include "SharedLookups.h"
#include "VoucherGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>

namespace {

struct Books {
    InProcessServer server{QStringLiteral("Vch"), QStringLiteral("Unused"), 1};
    TDataModule1 dm;
    int tenLines = 0, fiveHundredLines = 0;

    Books()
    {
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Vch")))
            qFatal("no server");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
        dm.SetRightsString(QString(500, QLatin1Char('1')));
        LoadDefaultSubjectIDs();
        fiveHundredLines = Save(500);
        // Ten-line vouchers on both sides of the measured one, so moving meets only those.
        for (int i = 0; i < 10; ++i)
            Save(10);
        tenLines = Save(10);
        for (int i = 0; i < 10; ++i)
            Save(10);
    }

    static std::unique_ptr<TfrmBill_AccountForm> WindowWithLines(int lines) { return BenchVoucherWindow(lines); }
    static void Fill(TfrmBill_AccountForm &w, int lines) { FillBenchVoucher(w, lines); }
    static int Save(int lines) { return SaveBenchVoucher(lines); }
};

Books &books()
{
    static Books b;
    return b;
}

double Ms(const QElapsedTimer &clock) { return double(clock.nsecsElapsed()) / 1e6; }

// What the user waits for: the pending layout and the paint of the window.
void Painted(QWidget &w)
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    w.repaint();
}

TfrmBill_AccountForm *OpenedWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TfrmBill_AccountForm *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void CloseQuietly(TfrmBill_AccountForm *w)
{
    w->Mode = u'I';
    w->close();
    QApplication::processEvents();
}

void Open(benchmark::State &state, int id, int lines)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ShowVoucherForm(1000, id, u'D', u'E');
        TfrmBill_AccountForm *w = OpenedWindow();
        if (!w || w->normal_grid->RowCount() != lines) {
            state.SkipWithError("voucher not shown");
            return;
        }
        Painted(*w);
        state.SetIterationTime(Ms(clock) / 1e3);
        CloseQuietly(w);
    }
}

void BM_OpenTenLineVoucher(benchmark::State &state) { Open(state, books().tenLines, 10); }
BENCHMARK(BM_OpenTenLineVoucher)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenFiveHundredLineVoucher(benchmark::State &state) { Open(state, books().fiveHundredLines, 500); }
BENCHMARK(BM_OpenFiveHundredLineVoucher)->UseManualTime()->Unit(benchmark::kMillisecond);

void Save(benchmark::State &state, int lines)
{
    books();
    for (auto _ : state) {
        state.PauseTiming();
        auto w = Books::WindowWithLines(lines);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        w->TakeEdits();
        if (w->CheckVoucherEntries() || !w->SaveVoucher())
            state.SkipWithError("voucher not saved");
        state.SetIterationTime(Ms(clock) / 1e3);
    }
}

void BM_SaveTenLineVoucher(benchmark::State &state) { Save(state, 10); }
BENCHMARK(BM_SaveTenLineVoucher)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveFiveHundredLineVoucher(benchmark::State &state) { Save(state, 500); }
BENCHMARK(BM_SaveFiveHundredLineVoucher)->UseManualTime()->Unit(benchmark::kMillisecond);

// 下张凭证 and 上张凭证 in turn on an unchanged stored voucher, each until painted.
void BM_MoveToNextVoucher(benchmark::State &state)
{
    ShowVoucherForm(1000, books().tenLines, u'D', u'E');
    TfrmBill_AccountForm *w = OpenedWindow();
    int direction = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int before = w->Head.BillID;
        w->MoveTo(direction);
        Painted(*w);
        state.SetIterationTime(Ms(clock) / 1e3);
        if (w->Head.BillID == before || w->Head.BillID == 0)
            state.SkipWithError("did not move");
        direction = 1 - direction;
    }
    CloseQuietly(w);
}
BENCHMARK(BM_MoveToNextVoucher)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
