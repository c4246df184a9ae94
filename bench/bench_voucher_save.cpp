// Four-line vouchers saved per second through the wire (head, four lines, finish) on one
// connection and on eight, against a real server on loopback (run in this process). At the
// end the file is checked against what was sent: every voucher there with its four lines,
// balanced, numbered uniquely, and the debit total to the cent.
//
//   build/release/bench/bench_voucher_save

#include "BenchMain.h"
#include "InProcessServer.h"
#include "KnownIds.h"
#include "WireBench.h"

#include <QCoreApplication>
#include <QDate>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Unused"), 1);
    return server;
}

// What the benchmark saved: vouchers and the sum of their debit amounts in cents.
std::atomic<qint64> savedVouchers{0};
std::atomic<qint64> savedDebitCents{0};

class VoucherWriter {
public:
    VoucherWriter()
    {
        LogInToBench(m_client, loopback().port());
        // The window's line data set fetches its parameters once.
        m_line = m_client.getParams(QStringLiteral("DataSetProvider"), m_lineOwner);
    }

    void save(int seed)
    {
        const QString date = QDate(QDate::currentDate().year(), 1, 15).toString(Qt::ISODate);
        QVariantList head{0, date, 0, 0, 1000, QString(), 1, 0, QStringLiteral("F"), QStringLiteral("F"), 0,
                          QString(), QString(), knownid::kAdministrator, 3, 0, QVariant(), QVariant()};
        const qint64 id = m_client.invoke(QStringLiteral("SaveVoucherHead"), head).result.toLongLong();
        const qint64 cents = (1 + seed % 1000) * 100 + seed % 100;
        const double a = cents / 100.0;
        const QList<std::pair<QString, std::pair<double, double>>> lines{
            {QStringLiteral("0000100003"), {a, 0}}, {QStringLiteral("0000100003"), {a, 0}},
            {QStringLiteral("0000300001"), {0, a}}, {QStringLiteral("0000300001"), {0, a}}};
        for (const auto &[subject, amounts] : lines) {
            set(QStringLiteral("@BillID"), id);
            set(QStringLiteral("@AccountID"), subject);
            set(QStringLiteral("@debittotal"), amounts.first);
            set(QStringLiteral("@lendtotal"), amounts.second);
            m_client.execute(QStringLiteral("DataSetProvider"), m_lineOwner, m_line);
        }
        QVariantList finish{id, 0, 0, QString()};
        if (m_client.invoke(QStringLiteral("FinishVoucher"), finish, {3}).result.toInt() != 0)
            throw std::runtime_error(finish[3].toString().toStdString());
        ++savedVouchers;
        savedDebitCents += 2 * cents;
    }

private:
    void set(const QString &name, const QVariant &value)
    {
        for (wire::Param &p : m_line)
            if (p.name == name)
                p.value = value;
    }

    wire::WireClient m_client;
    const QVariant m_lineOwner = wire::procedureOwnerData(QStringLiteral("AAAABFN"));
    QList<wire::Param> m_line;
};

void BM_SaveFourLineVoucher(benchmark::State &state)
{
    loopback();
    VoucherWriter writer;
    int seed = int(state.thread_index()) * 1000000;
    for (auto _ : state)
        writer.save(seed++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveFourLineVoucher)->UseRealTime()->Threads(1)->Threads(8);

// The file holds exactly what the clients were told was saved.
void verifySavedVouchers()
{
    const StoredVouchers stored = ReadStoredVouchers(loopback().accountSetPath(QStringLiteral("Bench")));
    const auto &[vouchers, wrong, doubled, debitCents] = stored;
    const bool exact = vouchers == savedVouchers && wrong == 0 && doubled == 0 && debitCents == savedDebitCents;
    std::printf("%s: %lld vouchers saved, %lld in the file, %lld unbalanced or incomplete, %lld numbers doubled, "
                "debit %lld cents of %lld sent\n",
                exact ? "verified" : "MISMATCH", qlonglong(savedVouchers), qlonglong(vouchers), qlonglong(wrong),
                qlonglong(doubled), qlonglong(debitCents), qlonglong(savedDebitCents));
    if (!exact)
        std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QCoreApplication>(argc, argv, nullptr, verifySavedVouchers);
}
