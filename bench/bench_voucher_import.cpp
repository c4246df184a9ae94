// A voucher interface file of 10,000 four-line vouchers (40,000 lines) imported whole through
// the wire in one call and one transaction, against a real server on loopback (run in this
// process). Each run imports a new range of numbers; at the end the file is checked against
// what was sent: every voucher there with its four lines, balanced, and the debit total to
// the cent.
//
//   build/release/bench/bench_voucher_import

#include "BenchMain.h"
#include "InProcessServer.h"
#include "WireBench.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kVouchers = 10000;

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Unused"), 1);
    return server;
}

qint64 importedVouchers = 0;
qint64 importedDebitCents = 0;

void BM_ImportTenThousandVouchers(benchmark::State &state)
{
    wire::WireClient client;
    LogInToBench(client, loopback().port());
    int first = 1;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 cents = 0;
        wire::OperationCall import = wire::OperationCall::named(
            QStringLiteral("ImportVouchers"), {{"Lines", FourLineVoucherFile(first, kVouchers, 1, cents)}, {"Again", QString()}});
        state.ResumeTiming();
        const int result = client.invoke(import).result.toInt();
        if (result != kVouchers)
            throw std::runtime_error(import.value("Message").toString().toStdString());
        importedVouchers += result;
        importedDebitCents += cents;
        first += kVouchers;
    }
    state.SetItemsProcessed(state.iterations() * kVouchers);
}
BENCHMARK(BM_ImportTenThousandVouchers)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The file holds exactly what the imports answered.
void verifyImportedVouchers()
{
    const StoredVouchers stored = ReadStoredVouchers(loopback().accountSetPath(QStringLiteral("Bench")));
    const auto &[vouchers, wrong, doubled, debitCents] = stored;
    const bool exact = vouchers == importedVouchers && wrong == 0 && doubled == 0 && debitCents == importedDebitCents;
    std::printf("%s: %lld vouchers imported, %lld in the file, %lld unbalanced or incomplete, debit %lld cents of %lld sent\n",
                exact ? "verified" : "MISMATCH", qlonglong(importedVouchers), qlonglong(vouchers), qlonglong(wrong),
                qlonglong(debitCents), qlonglong(importedDebitCents));
    if (!exact)
        std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QCoreApplication>(argc, argv, nullptr, verifyImportedVouchers);
}
