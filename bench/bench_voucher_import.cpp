// A voucher interface file of 5,000 four-line vouchers (20,000 lines) imported whole through
// the wire in one call and one transaction, against a real server on loopback (run in this
// process). Each run imports a new range of numbers; at the end the file is checked against
// what was sent: every voucher there with its four lines, balanced, and the debit total to
// the cent.
//
//   build/release/bench/bench_voucher_import

#include "BenchMain.h"
#include "Database.h"
#include "InProcessServer.h"
#include "InterfaceLines.h"
#include "TsqlEngine.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kVouchers = 5000;

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Unused"), 1);
    return server;
}

qint64 importedVouchers = 0;
qint64 importedDebitCents = 0;

// The import list of a file: numbers from first on, four lines each, in January.
QString fileRows(int first, qint64 &debitCents)
{
    const QString date = QDate(QDate::currentDate().year(), 1, 20).toString(Qt::ISODate);
    QList<QStringList> rows;
    rows.reserve(kVouchers * 4);
    for (int n = first; n < first + kVouchers; ++n) {
        const qint64 cents = (1 + n % 1000) * 100 + n % 100;
        const QString amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        for (const auto &[code, debit] : {std::pair{"1001", true}, std::pair{"1001", true}, std::pair{"5001", false},
                                          std::pair{"5001", false}}) {
            QStringList f(kInterfaceFields);
            f[0] = date;
            f[1] = QStringLiteral("记");
            f[2] = QString::number(n);
            f[3] = QStringLiteral("1");
            f[4] = QStringLiteral("导入的销售收入");
            f[5] = QString::fromLatin1(code);
            f[6] = debit ? amount : QStringLiteral("0");
            f[7] = debit ? QStringLiteral("0") : amount;
            f[11] = QStringLiteral("外来制单人");
            rows << f;
        }
        debitCents += 2 * cents;
    }
    return JoinImportRows(rows);
}

void BM_ImportFiveThousandVouchers(benchmark::State &state)
{
    wire::WireClient client;
    if (!client.open(QStringLiteral("127.0.0.1"), loopback().port()))
        throw std::runtime_error("no server");
    QVariantList product{QStringLiteral("CW"), 0};
    client.invoke(QStringLiteral("OpenProductSession"), product, {1});
    QVariantList set{QStringLiteral("Bench"), 0, QStringLiteral("CW9.23")};
    client.invoke(QStringLiteral("OpenAccountSet"), set, {1});
    const QVariant login = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), login);
    params[1].value = QStringLiteral("00000");
    client.execute(QStringLiteral("DataSetProvider"), login, params);
    int first = 1;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 cents = 0;
        QVariantList args{fileRows(first, cents), QString(), QString()};
        state.ResumeTiming();
        const int result = client.invoke(QStringLiteral("ImportVouchers"), args, {2}).result.toInt();
        if (result != kVouchers)
            throw std::runtime_error(args[2].toString().toStdString());
        importedVouchers += result;
        importedDebitCents += cents;
        first += kVouchers;
    }
    state.SetItemsProcessed(state.iterations() * kVouchers);
}
BENCHMARK(BM_ImportFiveThousandVouchers)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The file holds exactly what the imports answered.
void verifyImportedVouchers()
{
    server::Database db;
    db.open(loopback().accountSetPath(QStringLiteral("Bench")), false);
    tsql::install(db);
    const auto scalar = [&db](const char *sql) { return db.query(QString::fromLatin1(sql)).rows.value(0).value(0); };
    const qint64 vouchers = scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2").toLongLong();
    const qint64 wrong = scalar("SELECT count(*) FROM (SELECT h.BillID FROM AAAAAHR h LEFT JOIN AAAAAHO l ON l.BillID = h.BillID "
                                "GROUP BY h.BillID HAVING count(l.BillID) <> 4 OR sum(l.DEBITTOTAL) <> sum(l.LENDTOTAL))")
                              .toLongLong();
    // Money columns keep units of 1/10000.
    const qint64 debitCents = scalar("SELECT coalesce(sum(DEBITTOTAL), 0) FROM AAAAAHO").toLongLong() / 100;
    const bool exact = vouchers == importedVouchers && wrong == 0 && debitCents == importedDebitCents;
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
