// Balances from the period balance table: one subject's figures (AAAABEM's reading) and a
// trial-balance-style scan over every leaf of the year, with 50,000 and 500,000 posted
// lines. Neither reads the lines, so both stay flat as the lines grow.
//
//   build/release/bench/bench_voucher_balances

#include "BenchMain.h"
#include "DataFolder.h"
#include "Database.h"
#include "SubjectBalance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

// An account set holding `lines` posted lines over the leaves of the standard chart, ten
// departments and twelve periods, posted into the period balance table as posting does.
struct PostedSet {
    explicit PostedSet(int lines) : folder(dir.path())
    {
        folder.prepare();
        folder.createAccountSet(QStringLiteral("Bench"), QStringLiteral("基准账套"));
        db = folder.openAccountSet(QStringLiteral("Bench"));
        server::ServerWrite serverRows(db);
        db.executeScript(QStringLiteral(
            "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
            "WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
            "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1) "
            "INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
            "SELECT i, '2026-01-15', i % 12 + 1, 1, i, 2, '00000', '00002', '00002' FROM v;"
            "WITH RECURSIVE l(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM l WHERE i < %2 - 1) "
            "INSERT INTO AAAAAHO (BillID, Period, AccountID, PROJECTID, DEBITTOTAL, LENDTOTAL) "
            "SELECT i / 4 + 1, (i / 4 + 1) % 12 + 1, (SELECT SelfID FROM leaf WHERE n = (i * 7919) % (SELECT count(*) FROM leaf)), "
            "printf('%05d', i % 10), CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END, "
            "CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END FROM l;"
            "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
            "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
            "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;")
                                 .arg(lines / 4)
                                 .arg(lines));
    }
    QTemporaryDir dir;
    server::DataFolder folder;
    server::Database db;
};

PostedSet &postedSet(int lines)
{
    static std::map<int, std::unique_ptr<PostedSet>> sets;
    auto &set = sets[lines];
    if (!set)
        set = std::make_unique<PostedSet>(lines);
    return *set;
}

void BM_OneSubjectBalance(benchmark::State &state)
{
    const server::Database &db = postedSet(int(state.range(0))).db;
    for (auto _ : state)
        benchmark::DoNotOptimize(server::subjectFigures(db, QStringLiteral("0000100003"), {}, 12, false));
}
BENCHMARK(BM_OneSubjectBalance)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// Every leaf's opening, year debit and year credit: what a trial balance reads.
void BM_TrialBalanceScan(benchmark::State &state)
{
    const server::Database &db = postedSet(int(state.range(0))).db;
    for (auto _ : state) {
        const wire::DataPacket rows = db.query(QStringLiteral(
            "SELECT s.SelfID, s.DEBITTTL00 - s.LENDTTL00, coalesce(sum(b.Debit), 0), coalesce(sum(b.Credit), 0) "
            "FROM AAAAAGE s LEFT JOIN PeriodBalance b ON b.AccountID = s.SelfID AND b.Period <= 12 "
            "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) GROUP BY s.SelfID"));
        benchmark::DoNotOptimize(rows);
        state.counters["leaves"] = double(rows.rows.size());
    }
}
BENCHMARK(BM_TrialBalanceScan)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
