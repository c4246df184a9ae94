// 现金日记账 listed for a month of 5,000 entries, each taken from one of the month's
// vouchers, on loopback (server in this process), as the journal window reads it: the
// balance before the month (GetCashierBalance) and the month's rows with their running
// balances (AAAABIW) into the client's data set. The rows are checked: all of them, the last
// running balance to the cent.
//
// Also the month's opening after years of the journal (2,000 entries a month, 1 or 10 years
// before the current one, carried as the year close carries them), in paired rounds against
// the same reading with the carried figures taken away (every entry since the cashier started
// summed, as before the carry): GetCashierBalance at the day before the year and the
// journal's first month (AAAABIW) of 2,000 entries.
//
//   build/release/bench/bench_cashier_journal

#include "BenchClient.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "InProcessServer.h"
#include "WireBench.h"

#include "CashierSubsystem.h"
#include "Database.h"
#include "PairedRounds.h"
#include "QueryDataSet.h"
#include "SetParameters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <optional>

namespace {

constexpr int kEntries = 5000;
const QString kCash = QStringLiteral("0000100003");

// The books opened and the cashier started in the month.
void startCashier(const server::Database &db, int month)
{
    const server::SetParameters parameters(db);
    parameters.write(QStringLiteral("INIOVER"), 1);
    parameters.write(QStringLiteral("RPOpenMonth"), month);
    parameters.write(QStringLiteral("RPInitOver"), 1);
}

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
        startCashier(db, 3);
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

// A set whose cash journal holds 2,000 entries a month over `years` years before the current
// one and January of the current year, the years carried.
struct Years {
    InProcessServer server{QStringLiteral("Bench"), QString(), 0};
    wire::WireClient client;
    QString yearStart, lastDay;
    QList<QVariantList> carried;

    explicit Years(int years)
    {
        const int year = QDate::currentDate().year();
        yearStart = QDate(year, 1, 1).toString(Qt::ISODate);
        lastDay = QDate(year, 1, 31).toString(Qt::ISODate);
        const server::Database db = server.storage().openAccountSet(QStringLiteral("Bench"));
        {
            server::Transaction step(db, server::Transaction::Write);
            startCashier(db, 1);
            server::ServerWrite serverRows(db);
            // Month m (0 the first of the oldest year, years * 12 the current January), day i % 28.
            for (int m = 0; m <= years * 12; ++m) {
                const QDate first = QDate(year - years, 1, 1).addMonths(m);
                db.execute(QStringLiteral("%1 INSERT INTO AAAAAHX (Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, "
                                          "PersonID, Summary, DebitTotal, LendTotal, OperatorID) "
                                          "SELECT %2, '%3' || substr('0' || (i % 28 + 1), -2), i / 28 + 1, 0, ?, '5001', '00000', "
                                          "'收付款 ' || i, CASE WHEN i % 2 = 0 THEN %4 ELSE 0 END, "
                                          "CASE WHEN i % 2 = 1 THEN %4 ELSE 0 END, '00000' FROM n")
                               .arg(numberRows(db, QStringLiteral("n"), 0, 1999))
                               .arg(first.month())
                               .arg(first.toString(QStringLiteral("yyyy-MM-")))
                               .arg(moneyOfUnits(db, QStringLiteral("((1 + i % 997) * 10000)"))),
                           {kCash});
            }
            server::carryJournals(db);
            step.commit();
        }
        carried = db.query(QStringLiteral("SELECT Kind, AccountID, CarriedBefore, Balance FROM JournalCarry")).rows;
        if (carried.isEmpty())
            qFatal("nothing carried");
        LogInToBench(client, server.port());
    }

    // The carried figures taken away or put back, as the server's own write.
    void setCarried(bool on)
    {
        const server::Database db = server.storage().openAccountSet(QStringLiteral("Bench"));
        server::Transaction step(db, server::Transaction::Write);
        server::ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM JournalCarry"));
        if (on)
            for (const QVariantList &row : carried)
                db.execute(QStringLiteral("INSERT INTO JournalCarry (Kind, AccountID, CarriedBefore, Balance) VALUES (?, ?, ?, ?)"), row);
        step.commit();
    }

    // The window's first month: its opening and its rows; the opening in cents, nothing when
    // the month is not listed whole.
    std::optional<qint64> firstMonth()
    {
        const wire::OperationCall balance = client.invoke(
            QStringLiteral("GetCashierBalance"),
            {{"Kind", 0}, {"SubjectID", kCash}, {"Date", QDate::fromString(yearStart, Qt::ISODate).addDays(-1).toString(Qt::ISODate)}});
        const wire::Answer a =
            callProcedure(client, QStringLiteral("AAAABIW"), cashJournalQuery(kCash, yearStart, lastDay), true);
        const bool whole = a.packet && a.packet->rows.size() == 2000;
        client.closeRows(QStringLiteral("DataSetProvider"));
        if (!whole || balance.value("Result").toInt() != 0)
            return std::nullopt;
        return Decimal::parse(balance.value("Balance").toString()).value_or(Decimal()).rescaled(2).units();
    }
};

void BM_FirstMonthAfterYears(benchmark::State &state)
{
    Years years(int(state.range(0)));
    PairedRounds paired;
    for (auto _ : state) {
        QElapsedTimer clock;
        years.setCarried(true);
        clock.start();
        const std::optional<qint64> carried = years.firstMonth();
        const double oursMs = double(clock.nsecsElapsed()) / 1e6;
        years.setCarried(false);
        clock.restart();
        const std::optional<qint64> summed = years.firstMonth();
        const double anchorMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(oursMs / 1000);
        paired.Add(oursMs, anchorMs);
        if (!carried || carried != summed)
            state.SkipWithError("the carried opening differs from the plain sum");
    }
    paired.Report(state);
    state.counters["years"] = double(state.range(0));
}
BENCHMARK(BM_FirstMonthAfterYears)->Arg(1)->Arg(10)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QApplication>(argc, argv);
}
