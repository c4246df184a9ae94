// The cost of keeping years of books, on the sets of TenYearSets.h (1, 3 or 10 closed years).
// Over the wire to VornServerAll in a process of its own (SQLite files), timed: opening the
// set, the current month's trial balance and balance sheet, the cash journal of the month, a
// ledger of one subject over every year (each archive logged in to as a client does), the
// month's payroll saved and allocated, the depreciation run, backup and restore; the year close
// is timed while the set is made (the close of the N-th year). Each figure is reported as
// min / median / max over the rounds.
//
// The sets are made once and kept under TEN_YEARS_CACHE (default: ten_years_cache beside this
// program); each run works on a copy, removed at its end. Remove the cache when done.
//
//   build/release/bench/bench_ten_years [--benchmark_filter=...]   (TEN_YEARS=1,3,10 by default)

#include "BenchClient.h"
#include "BenchMain.h"
#include "DepreciationRun.h"
#include "TenYearSets.h"

#include "KnownIds.h"

#include <QApplication>
#include <QFileInfo>
#include <functional>

namespace {

using namespace tenyears;

// The rest of an answer's rows, fetched in packets as a window scrolls to the end.
qsizetype allRows(wire::WireClient &client, wire::Answer a)
{
    qsizetype rows = a.packet ? a.packet->rows.size() : 0;
    while (a.more) {
        a = client.getRecords(QStringLiteral("DataSetProvider"), a.ownerData, {}, 5000);
        rows += a.packet->rows.size();
    }
    return rows;
}

// A set of n closed years copied from the cache and served, with clients logged in to the live
// set and to each year's archive.
struct Served {
    explicit Served(int years) : years(years)
    {
        folder = workingCopy(years, QStringLiteral("run"));
        process = std::make_unique<FolderServer>(folder);
        logIn(live, process->port(), kSet);
        server::DataFolder storage(folder);
        const server::Database db = storage.openAccountSet(kSet);
        year = setYear(db);
        subject = db.query(QStringLiteral("SELECT AccountID FROM AAAAAHO GROUP BY AccountID ORDER BY count(*) DESC LIMIT 1"))
                      .rows[0][0]
                      .toString();
        for (int y = year - years; y < year; ++y) {
            archives.push_back(std::make_unique<wire::WireClient>());
            logIn(*archives.back(), process->port(), kSet + QStringLiteral("_%1").arg(y));
        }
        checkBooks(live);
        if (!ConnectAsAdministrator(dm, process->port(), kSet))
            throw std::runtime_error("no login");
        dm.SetOperator(knownid::kAdministrator, QStringLiteral("系统管理员"), true);
    }
    ~Served()
    {
        archives.clear();
        live.close();
        process.reset();
        QDir(folder).removeRecursively();
    }
    int years, year = 0;
    QString folder, subject;
    std::unique_ptr<FolderServer> process;
    wire::WireClient live;
    std::vector<std::unique_ptr<wire::WireClient>> archives;
    TDataModule1 dm;
};

// One served set at a time: the benchmarks of a count of years run together.
Served &served(int years)
{
    static std::unique_ptr<Served> current;
    if (!current || current->years != years) {
        current.reset();
        current = std::make_unique<Served>(years);
    }
    return *current;
}

// Runs step once a round and reports its times; a false step fails the benchmark.
void rounds(benchmark::State &state, const std::function<bool()> &step)
{
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = step();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ms.back() / 1000);
        if (!ok)
            state.SkipWithError("the step failed");
    }
    std::sort(ms.begin(), ms.end());
    state.counters["min_ms"] = ms.front();
    state.counters["med_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["years"] = double(state.range(0));
}

void BM_OpenSet(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        wire::WireClient client;
        logIn(client, s.process->port(), kSet);
        return client.isOpen();
    });
}

void BM_TrialBalanceOfTheMonth(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        const wire::Answer a = callProcedure(s.live, QStringLiteral("AAAABGN"),
                                         {{QStringLiteral("@prm_SPeriod"), 1}, {QStringLiteral("@prm_EPeriod"), 1},
                                          {QStringLiteral("@prm_Class"), 5}, {QStringLiteral("@prm_Visible"), 1}},
                                         true);
        return allRows(s.live, a) > 0;
    });
}

void BM_BalanceSheetOfTheMonth(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        s.live.invoke(QStringLiteral("ComputeStatement"), {{"Key", -100}, {"Kind", 0}, {"Month", 1}, {"YearMode", 0}});
        return s.live.dataRequest(QStringLiteral("QueryProvider")).rows.size() > 30;
    });
}

void BM_CashJournalOfTheMonth(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    const QString first = monthStart(s.year, 1), last = QDate(s.year, 1, 31).toString(Qt::ISODate);
    rounds(state, [&] {
        const wire::OperationCall balance =
            s.live.invoke(QStringLiteral("GetCashierBalance"),
                          {{"Kind", 0}, {"SubjectID", kCash}, {"Date", QDate(s.year - 1, 12, 31).toString(Qt::ISODate)}});
        const wire::Answer a = callProcedure(s.live, QStringLiteral("AAAABIW"), cashJournalQuery(kCash, first, last), true);
        // The journal comes whole: the month's entries are its first screen.
        const bool shown = a.packet && a.packet->rows.size() == kJournalEntriesPerMonth;
        s.live.closeRows(QStringLiteral("DataSetProvider"));
        return shown && balance.value("Result").toInt() == 0;
    });
}

QVariantMap ledgerQuery(const QString &subject)
{
    return {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@SAtypeId"), subject},
            {QStringLiteral("@EAtypeId"), QString(30, u'1')}, {QStringLiteral("@StartPeriod"), 1},
            {QStringLiteral("@EndPeriod"), 12},             {QStringLiteral("@lAccounte"), 0}};
}

// The ledger window's first screen of the live year.
void BM_LedgerFirstScreen(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        const wire::Answer a = callProcedure(s.live, QStringLiteral("AAAABGJ"), ledgerQuery(s.subject), true, 100);
        const bool shown = a.packet && a.packet->rows.size() == 100;
        s.live.closeRows(QStringLiteral("DataSetProvider"));
        return shown;
    });
}

// The subject's ledger of every year: each closed year's archive and the live year, whole.
void BM_LedgerOfEveryYear(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        qsizetype lines = 0;
        for (const auto &archive : s.archives)
            lines += allRows(*archive, callProcedure(*archive, QStringLiteral("AAAABGJ"), ledgerQuery(s.subject), true, 100));
        lines += allRows(s.live, callProcedure(s.live, QStringLiteral("AAAABGJ"), ledgerQuery(s.subject), true, 100));
        state.counters["lines"] = double(lines);
        return lines > qsizetype(s.years) * kLinesPerYear / 5;
    });
}

// The month's payroll saved, then allocated; the allocation undone outside the time.
void BM_PayrollSaveAndAllocation(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    const QString first = monthStart(s.year, 1);
    const QString handler = QStringLiteral("%1").arg(20000, 5, 10, QLatin1Char('0'));
    std::vector<double> allocation;
    rounds(state, [&] {
        if (savePayroll(s.live, first) != 0)
            return false;
        QElapsedTimer clock;
        clock.start();
        const wire::OperationCall allocated = s.live.invoke(
            QStringLiteral("AllocatePayroll"),
            {{"FirstDay", first}, {"VoucherDate", QDate(s.year, 1, 28).toString(Qt::ISODate)}, {"Handler", handler}});
        allocation.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (allocated.value("Result").toInt() != 0)
            return false;
        return s.live.invoke(QStringLiteral("UndoPayrollAllocation"), {{"FirstDay", first}}).value("Result").toInt() == 0;
    });
    std::sort(allocation.begin(), allocation.end());
    if (!allocation.empty()) {
        state.counters["alloc_min_ms"] = allocation.front();
        state.counters["alloc_med_ms"] = allocation[allocation.size() / 2];
        state.counters["alloc_max_ms"] = allocation.back();
    }
}

// The depreciation run of January as the list window makes it: the list with each card's
// amount, one staged row per card in batches, then the voucher. Once per set copy: a period
// is depreciated once.
void BM_DepreciationRun(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        MakeCurrent(s.dm);
        const int staged = stageDepreciation(s.dm, 1, 4321);
        state.counters["cards"] = staged;
        return staged == kAssetCards && makeDepreciationVoucher(s.dm, QDate(s.year, 1, 31), 4321) >= 1;
    });
}

int g_backups = 0;

void BM_Backup(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    rounds(state, [&] {
        return s.live
                   .invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                {"DBName", kSet},
                                                                {"FileName", QStringLiteral("t%1").arg(g_backups++)},
                                                                {"Kind", QStringLiteral("Backup")}})
                   .value("Result")
                   .toInt() == 0;
    });
}

void BM_Restore(benchmark::State &state)
{
    Served &s = served(int(state.range(0)));
    s.live.invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                       {"DBName", kSet},
                                                       {"FileName", QStringLiteral("r")},
                                                       {"Kind", QStringLiteral("Backup")}});
    const QString folder = s.live.invoke(QStringLiteral("GetServerFolder"), {{"Kind", 0}}).value("Folder").toString();
    int copies = 0;
    rounds(state, [&] {
        return s.live
                   .invoke(QStringLiteral("RestoreAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                 {"DBName", QStringLiteral("Copy%1").arg(copies++)},
                                                                 {"FilePath", folder + QStringLiteral("\\Backup\\r")},
                                                                 {"Caption", QStringLiteral("副本")},
                                                                 {"Kind", QStringLiteral("Backup")}})
                   .value("Result")
                   .toInt() == 0;
    });
    // The restore reads the whole file and checks the pages in use: a year close leaves a
    // year of lines as free pages, so the two grow apart.
    state.counters["file_mb"] = double(QFileInfo(s.folder + QStringLiteral("/Backup/r.bak")).size()) / 1e6;
    const server::Database db = server::DataFolder(s.folder).openAccountSet(kSet);
    const auto pragma = [&db](const char *name) {
        return db.query(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).rows[0][0].toDouble();
    };
    state.counters["used_mb"] = (pragma("page_count") - pragma("freelist_count")) * pragma("page_size") / 1e6;
}

// The close of the n-th year, timed while the set was made (one round).
void BM_YearClose(benchmark::State &state)
{
    served(int(state.range(0)));
    const double ms = YearSets().closeMs(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
    state.counters["med_ms"] = ms;
    state.counters["years"] = double(state.range(0));
}

} // namespace

int main(int argc, char **argv)
{
    const std::pair<const char *, void (*)(benchmark::State &)> benchmarks[] = {
        {"BM_OpenSet", BM_OpenSet},
        {"BM_TrialBalanceOfTheMonth", BM_TrialBalanceOfTheMonth},
        {"BM_BalanceSheetOfTheMonth", BM_BalanceSheetOfTheMonth},
        {"BM_CashJournalOfTheMonth", BM_CashJournalOfTheMonth},
        {"BM_LedgerFirstScreen", BM_LedgerFirstScreen},
        {"BM_LedgerOfEveryYear", BM_LedgerOfEveryYear},
        {"BM_PayrollSaveAndAllocation", BM_PayrollSaveAndAllocation},
        {"BM_Backup", BM_Backup},
        {"BM_Restore", BM_Restore},
        {"BM_DepreciationRun", BM_DepreciationRun},
        {"BM_YearClose", BM_YearClose},
    };
    // By count of years, so that each set is copied and served once.
    for (int years : yearCounts())
        for (const auto &[name, function] : benchmarks) {
            const bool once = std::string(name) == "BM_DepreciationRun" || std::string(name) == "BM_YearClose";
            const bool heavy = std::string(name) == "BM_Backup" || std::string(name) == "BM_Restore"
                               || std::string(name) == "BM_LedgerOfEveryYear";
            benchmark::RegisterBenchmark(name, function)
                ->Arg(years)
                ->Iterations(once ? 1 : heavy ? 3 : 9)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    return RunBenchmarks<QApplication>(argc, argv);
}
