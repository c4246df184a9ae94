// Period end on a child server over the wire: the year close of a set holding 100,000
// posted vouchers with 500,000 lines (backup, archive, balances carried into the new year,
// the year's vouchers removed), and the carry-forward of a month whose income and expense
// sit on 200 leaves. Each run starts from a freshly filled set.
//
//   build/release/bench/bench_period_end

#include "BenchClient.h"
#include "BenchMain.h"
#include "SocketConnection.h"
#include "ChildServer.h"
#include "TsqlEngine.h"

#include <QApplication>

namespace {

// Posted vouchers of five lines each (four debits, one credit of their sum) over the leaves
// chosen by `leaves` (a condition on s), ten departments, in the given periods, written into
// the period balance table as posting does. Amounts are in the money columns' units (1/10000).
void fillPostedVouchers(const server::Database &db, int vouchers, const QString &leaves, int periods)
{
    // The object stays alive until the function returns, so every statement of the script below
    // runs while it exists.
    server::ServerWrite serverRows(db);
    db.executeScript(QStringLiteral(
        "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
        "WHERE length(SelfID) > 5 AND %3 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
        "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1) "
        "INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
        "SELECT i, (SELECT StartDate FROM AAAAAGH WHERE period = i % %2 + 1), i % %2 + 1, 1, i, 2, '00000', '00002', '00002' FROM v;"
        "WITH RECURSIVE l(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM l WHERE i < %1 * 5 - 1) "
        "INSERT INTO AAAAAHO (BillID, Period, AccountID, PROJECTID, DEBITTOTAL, LENDTOTAL) "
        "SELECT i / 5 + 1, (i / 5 + 1) % %2 + 1, (SELECT SelfID FROM leaf WHERE n = (i * 7919) % (SELECT count(*) FROM leaf)), "
        "printf('%05d', i % 10), CASE WHEN i % 5 < 4 THEN 1234500 + (i / 5) % 1000 * 100 ELSE 0 END, "
        "CASE WHEN i % 5 = 4 THEN 4 * (1234500 + (i / 5) % 1000 * 100) ELSE 0 END FROM l;"
        "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
        "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
        "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;"
        "DROP TABLE leaf;")
                         .arg(vouchers)
                         .arg(periods)
                         .arg(leaves));
}

// Opens the child's "Bench" set file directly rather than over the wire, and installs tsql on that
// connection before any script uses it.
server::Database openSet(const ChildServer &child)
{
    server::Database db;
    db.open(child.accountSetPath(QStringLiteral("Bench")), false);
    tsql::install(db);
    return db;
}

// Only CloseYear is timed. The server start, the fill and the teardown all run with timing paused,
// so each repetition closes a freshly filled year.
void BM_YearClose(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto child = std::make_unique<ChildServer>(QStringLiteral("Bench"), QStringLiteral("BenchPad"), 1);
        {
            const server::Database db = openSet(*child);
            // Leaves whose first five characters are 00003 or 00004 are left out, and the vouchers
            // are spread over all 12 periods.
            fillPostedVouchers(db, int(state.range(0)), QStringLiteral("substr(s.SelfID, 1, 5) NOT IN ('00003', '00004')"), 12);
            server::ServerWrite serverRows(db);
            // These options mark the set as being at period 12 with its opening work done.
            db.executeScript(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'CheckOut12');"
                                            "UPDATE AAAAAHJ SET Value = '12' WHERE Name = 'period';"));
        }
        TDataModule1 dm;
        if (!ConnectAsAdministrator(dm, child->port(), QStringLiteral("Bench")))
            state.SkipWithError("no login");
        state.ResumeTiming();
        // Starts at -1 so a call that never writes result counts as refused. Only 0 is taken as
        // success.
        int result = -1;
        dm.GetAppServer().CloseYear(0, result);
        state.PauseTiming();
        if (result != 0)
            state.SkipWithError("the year close was refused");
        // Destroying the child here keeps server shutdown outside the measured time.
        child.reset();
        state.ResumeTiming();
    }
    // Five lines per voucher, so 100000 vouchers give 500,000 lines.
    state.counters["lines"] = double(state.range(0) * 5);
}
// One iteration per repetition because every iteration rebuilds the set from scratch. Real time is
// used because the work happens in the server process.
BENCHMARK(BM_YearClose)->Arg(100000)->Iterations(1)->Repetitions(2)->Unit(benchmark::kSecond)->UseRealTime();

// Times only the stored procedure call. The set gets 200 new leaves and 5,000 vouchers, all in
// period 1.
void BM_CarryForward(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto child = std::make_unique<ChildServer>(QStringLiteral("Bench"), QStringLiteral("BenchPad"), 1);
        {
            const server::Database db = openSet(*child);
            server::ServerWrite serverRows(db);
            // 100 income and 100 expense leaves.
            db.executeScript(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, DIRECTION) "
                "SELECT '0000300004' || printf('%05d', i), '0000300004', '5301' || printf('%03d', i), '收入' || i, 'l' FROM n "
                "UNION ALL SELECT '0000400009' || printf('%05d', i), '0000400009', '5711' || printf('%03d', i), '支出' || i, 'd' FROM n;"
                "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period');"));
            // With periods = 1, i % 1 + 1 is always 1, so all 25,000 lines fall in period 1 on the
            // 200 new leaves.
            fillPostedVouchers(db, 5000, QStringLiteral("s.ParentID IN ('0000300004', '0000400009')"), 1);
        }
        TDataModule1 dm;
        if (!ConnectAsAdministrator(dm, child->port(), QStringLiteral("Bench")))
            state.SkipWithError("no login");
        TQueryDataSet ds;
        ds.SetProcedureName(QStringLiteral("AAAABFT"));
        // The parameters must be fetched before ParamByName can find @lAccount and @ErrorMessage.
        ds.FetchProcedureParams();
        ds.Params.ParamByName(QStringLiteral("@lAccount")).SetAsInteger(1);
        ds.Params.ParamByName(QStringLiteral("@ErrorMessage")).SetAsString(QString());
        state.ResumeTiming();
        ds.Execute();
        state.PauseTiming();
        // The first parameter carries the outcome, and zero or less is treated as a refusal.
        if (ds.Params[0].AsInteger() <= 0)
            state.SkipWithError("the carry-forward was refused");
        child.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CarryForward)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
