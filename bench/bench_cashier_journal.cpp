// 现金日记账 listed for a month of 5,000 entries, each taken from one of the month's
// vouchers, on loopback (server in this process), as the journal window reads it: the
// balance before the month (GetCashierBalance) and the month's rows with their running
// balances (AAAABIW) into the client's data set. The rows are checked: all of them, the last
// running balance to the cent.
//
//   build/release/bench/bench_cashier_journal

#include "BenchClient.h"
#include "BenchMain.h"
#include "InProcessServer.h"
#include "WireBench.h"

#include "Database.h"
#include "QueryDataSet.h"
#include "SetParameters.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

constexpr int kEntries = 5000;
const QString kCash = QStringLiteral("0000100003");

struct Month {
    InProcessServer server{QStringLiteral("Bench"), QString(), 0};
    TDataModule1 dm;
    wire::WireClient balances;
    QString before, first, last;
    qint64 endCents = 0;

    Month()
    {
        const int year = QDate::currentDate().year();
        before = QDate(year, 2, 28 + QDate::isLeapYear(year)).toString(Qt::ISODate);
        first = QDate(year, 3, 1).toString(Qt::ISODate);
        last = QDate(year, 3, 31).toString(Qt::ISODate);
        wire::WireClient importer;
        LogInToBench(importer, server.port());
        qint64 voucherCents = 0;
        const wire::OperationCall import = importer.invoke(
            QStringLiteral("ImportVouchers"), {{"Lines", FourLineVoucherFile(1, kEntries, 3, voucherCents)},
                                                                                                           {"Again", QString()}});
        if (import.result().toInt() != kEntries)
            qFatal("import refused: %s", qPrintable(import.value("Message").toString()));
        fillJournal();
        LogInToBench(balances, server.port());
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Bench")))
            qFatal("no server");
    }

    // The cashier started in March with an opening of 1,000.00; entry i spread over the
    // month's days, taking voucher i, a receipt or a payment by turns.
    void fillJournal()
    {
        const server::Database db = server.storage().openAccountSet(QStringLiteral("Bench"));
        server::Transaction step(db, server::Transaction::Write);
        const server::SetParameters parameters(db);
        parameters.write(QStringLiteral("INIOVER"), 1);
        parameters.write(QStringLiteral("RPOpenMonth"), 3);
        parameters.write(QStringLiteral("RPInitOver"), 1);
        server::ServerWrite serverRows(db);
        db.execute(QStringLiteral("INSERT INTO AAAAAHV (Kind, AccountID, DebitTotal) VALUES (0, ?, %1)")
                       .arg(moneyOfUnits(db, QStringLiteral("10000000"))),
                   {kCash});
        const QString units = QStringLiteral("((1 + n.i % 997) * 10000 + n.i % 100 * 100)");
        endCents = 100000;
        for (int i = 0; i < kEntries; ++i) {
            const qint64 cents = (1 + i % 997) * 100 + i % 100;
            endCents += i % 2 == 0 ? cents : -cents;
        }
        db.execute(QStringLiteral("%1, vouchers AS (SELECT BillID, row_number() OVER (ORDER BY BillID) - 1 AS i FROM AAAAAHR) "
                                  "INSERT INTO AAAAAHX (Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, PersonID, "
                                  "Summary, DebitTotal, LendTotal, OperatorID) "
                                  "SELECT 3, %2, n.i / 31 + 1, v.BillID, ?, '5001', '00000', '收付款 ' || n.i, "
                                  "CASE WHEN n.i % 2 = 0 THEN %3 ELSE 0 END, CASE WHEN n.i % 2 = 1 THEN %3 ELSE 0 END, '00000' "
                                  "FROM n JOIN vouchers v ON v.i = n.i")
                       .arg(numberRows(db, QStringLiteral("n"), 0, kEntries - 1), dayOf(db, QStringLiteral("n.i % 31")),
                            moneyOfUnits(db, units)),
                   {kCash});
        step.commit();
    }

    // The March day of a number 0..30 as "YYYY-MM-DD".
    QString dayOf(const server::Database &db, const QString &number) const
    {
        const QString month = first.left(8);
        if (db.engine() == server::Database::Engine::PostgreSQL)
            return QStringLiteral("'%1' || lpad(CAST(%2 + 1 AS text), 2, '0')").arg(month, number);
        return QStringLiteral("'%1' || substr('0' || (%2 + 1), -2)").arg(month, number);
    }
};

Month &month()
{
    static Month m;
    return m;
}

void BM_ListCashJournalOfAMonth(benchmark::State &state)
{
    Month &m = month();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const wire::OperationCall balance = m.balances.invoke(
            QStringLiteral("GetCashierBalance"), {{"SubjectID", kCash},
                                                                                                                 {"Date", m.before},
                                                                                                                 {"Balance", 0.0}});
        TQueryDataSet list;
        const int result = list.CallProcedure(QStringLiteral("AAAABIW"),
                                              {{QStringLiteral("@Type"), 0},
                                               {QStringLiteral("@SubjectID"), kCash},
                                               {QStringLiteral("@StartDate"), m.first},
                                               {QStringLiteral("@EndDate"), m.last},
                                               {QStringLiteral("@InState"), 2},
                                               {QStringLiteral("@RangeType"), 0},
                                               {QStringLiteral("@RangeStart"), m.first},
                                               {QStringLiteral("@RangeEnd"), m.last},
                                               {QStringLiteral("@StartTotal"), 0.0},
                                               {QStringLiteral("@EndTotal"), 0.0},
                                               {QStringLiteral("@Direction"), 2}},
                                              TProcedureMode::Open);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        list.Last();
        if (result != 0 || balance.value("Result").toInt() != 0 || list.RecordCount() != kEntries
            || list.FieldByName(QStringLiteral("BalanceTotal")).AsCurrency().rescaled(2).units() != m.endCents
            || list.FieldByName(QStringLiteral("BillID")).AsLargeInt() == 0)
            state.SkipWithError("the month is not listed whole");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ListCashJournalOfAMonth)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QApplication>(argc, argv);
}
