// The books end to end over loopback against VornServerAll in a process of its own, each
// beside the bare SQL of the same question on the same file: a subject with 100,000 lines in
// the year (the subsidiary ledger's first screen and its whole year), the general ledger of
// every subject over twelve periods, the trial balance of a 500,000-line year, and the bank
// journal of a month with 5,000 lines. With --backend postgresql the set is a database of a
// throw-away PostgreSQL cluster; with both, each benchmark runs on each engine (its name ends
// in the engine's), and the trial balance also in turns on the two (PostgreSQL over SQLite).
//
//   build/release/bench/bench_books [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "PairedRounds.h"
#include "PostedYear.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <memory>

namespace {

constexpr int kLines = 500000;
constexpr int kSubjectLines = 100000;
constexpr int kBankLines = 5000;
// The subsidiary ledger's subject (100,000 lines: a leaf, as lines are posted to leaves)
// and the bank subject (5,000 lines in period 3): the chart's first two leaves.
QString kSubject, kBank;

// The books' year: kLines lines, kSubjectLines of them on kSubject.
void fill(server::Database &db)
{
    const PostedYear year = fillPostedYear(db, kLines, kBankLines);
    kSubject = year.subject;
    kBank = year.bank;
}

struct Bench : BookBenchServer {
    explicit Bench(const BenchBackend &backend) : BookBenchServer(fill, backend.connection())
    {
        for (const QVariantList &r : file.query(QStringLiteral("SELECT SelfID FROM AAAAAGE ORDER BY CodeName")).rows)
            subjects << r[0].toString();
    }
    // The opening figures of a subject before its first period, as the ledger reads them.
    void opening(const QString &subject)
    {
        call(QStringLiteral("AAAABEM"),
             {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")}, {QStringLiteral("@prm_atypeid"), subject},
              {QStringLiteral("@prm_enddate"), QStringLiteral("2025-12-31")}},
             false);
    }
    QStringList subjects;
};

// A set per backend, made at its first use.
Bench &bench(const BenchBackend &backend)
{
    static std::map<std::string, std::unique_ptr<Bench>> benches;
    std::unique_ptr<Bench> &b = benches[backend.name];
    if (!b)
        b = std::make_unique<Bench>(backend);
    return *b;
}

QVariantMap ledgerQuery(const QString &mode, const QString &subject, int first, int last)
{
    return {{QStringLiteral("@cMode"), mode},         {QStringLiteral("@SAtypeId"), subject},
            {QStringLiteral("@EAtypeId"), QString(30, u'1')}, {QStringLiteral("@StartPeriod"), first},
            {QStringLiteral("@EndPeriod"), last},      {QStringLiteral("@lAccounte"), 0}};
}

// The ledger window's opening figures, then its first screen of lines; the rest left on the
// server is dropped.
void BM_LedgerFirstScreen(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state) {
        b.opening(kSubject);
        const wire::Answer a = b.call(QStringLiteral("AAAABGJ"), ledgerQuery(QStringLiteral("D"), kSubject, 1, 12), true, 100);
        if (!a.packet || a.packet->rows.size() != 100)
            state.SkipWithError("first screen missing");
        b.client.closeRows(QStringLiteral("DataSetProvider"));
    }
}

// The whole year as the window fetches it: the first screen, then packets of 5,000 lines.
void BM_LedgerWholeYear(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state) {
        b.opening(kSubject);
        wire::Answer a = b.call(QStringLiteral("AAAABGJ"), ledgerQuery(QStringLiteral("D"), kSubject, 1, 12), true, 100);
        qsizetype rows = a.packet->rows.size();
        while (a.more) {
            a = b.client.getRecords(QStringLiteral("DataSetProvider"), a.ownerData, {}, 5000);
            rows += a.packet->rows.size();
        }
        if (rows < kSubjectLines)   // the spread lines may fall on it too
            state.SkipWithError("rows missing");
        state.counters["lines"] = double(rows);
    }
}

// The same lines straight from the file: the first screen, then the whole year.
const QString kLedgerSql = QStringLiteral(
    "SELECT l.Period, h.\"DATE\", h.VoucherNo, l.COMMENT, l.DEBITTOTAL, l.LENDTOTAL, h.BillID "
    "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 AND h.ACCOUNTE <> '' "
    "AND l.AccountID = ? AND l.Period BETWEEN 1 AND 12 ORDER BY l.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial");

void BM_LedgerFirstScreenBareSql(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(kLedgerSql + QStringLiteral(" LIMIT 100"), {kSubject}));
}

void BM_LedgerWholeYearBareSql(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(kLedgerSql, {kSubject}));
}

void BM_GeneralLedgerEverySubject(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        for (const QString &s : b.subjects)
            benchmark::DoNotOptimize(
                b.call(QStringLiteral("AAAABGQ"), {{QStringLiteral("@cMode"), QStringLiteral("C")}, {QStringLiteral("@szAtypeid"), s}}, true));
    state.counters["subjects"] = double(b.subjects.size());
}

void BM_GeneralLedgerEverySubjectBareSql(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        for (const QString &s : b.subjects)
            benchmark::DoNotOptimize(b.file.query(
                QStringLiteral("SELECT Period, sum(Debit), sum(Credit), sum(DebitQty), sum(CreditQty) FROM PeriodBalance "
                               "WHERE AccountID LIKE ? GROUP BY Period"),
                {s + u'%'}));
}

// The trial balance of the year, every level of subjects, as the window asks for it.
wire::Answer trialBalance(Bench &b)
{
    return b.call(QStringLiteral("AAAABGN"),
                  {{QStringLiteral("@prm_SPeriod"), 1}, {QStringLiteral("@prm_EPeriod"), 12},
                   {QStringLiteral("@prm_Class"), 5}, {QStringLiteral("@prm_Visible"), 1}},
                  true);
}

void BM_TrialBalance(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(trialBalance(b));
}

void BM_TrialBalanceBareSql(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(QStringLiteral(
            "SELECT AccountID, Period, sum(Debit), sum(Credit) FROM PeriodBalance GROUP BY AccountID, Period")));
}

void BM_BankJournalMonth(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    QVariantMap q = ledgerQuery(QStringLiteral("E"), kBank, 3, 3);
    q.insert(QStringLiteral("@lAbolish"), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.call(QStringLiteral("AAAABGJ"), q, true));
}

void BM_BankJournalMonthBareSql(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(
            QStringLiteral("SELECT h.BillID, h.\"DATE\", l.AccountID, l.COMMENT, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l "
                           "JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.BillID IN (SELECT BillID FROM AAAAAHO WHERE "
                           "AccountID = ? AND Period = 3) ORDER BY h.\"DATE\", h.VoucherNo, l.BillSerial"),
            {kBank}));
}

// The trial balance from the PostgreSQL set's server and from the SQLite one in turns, a
// pair a round: ours_ms (PostgreSQL), anchor_ms (SQLite) and their ratio, each min/med/max.
void BM_TrialBalancePaired(benchmark::State &state, const BenchBackend &sqlite, const BenchBackend &postgres)
{
    Bench &onSqlite = bench(sqlite), &onPostgres = bench(postgres);
    qsizetype rows[2] = {};
    const auto timed = [](Bench &b, qsizetype &rowCount) {
        QElapsedTimer clock;
        clock.start();
        const wire::Answer a = trialBalance(b);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        rowCount = a.packet ? a.packet->rows.size() : -1;
        return ms;
    };
    PairedRounds rounds;
    for (auto _ : state) {
        const double ours = timed(onPostgres, rows[1]);
        rounds.Add(ours, timed(onSqlite, rows[0]));
    }
    // The same sets answer the same lines.
    if (rows[0] != rows[1] || rows[0] <= 0)
        state.SkipWithError("the engines' trial balances differ in their lines");
    rounds.Report(state);
    state.counters["lines"] = double(rows[0]);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<BenchBackend> backends = takeBackends(argc, argv);
    using Benchmark = void (*)(benchmark::State &, const BenchBackend &);
    const std::pair<const char *, Benchmark> benchmarks[] = {
        {"BM_LedgerFirstScreen", BM_LedgerFirstScreen},
        {"BM_LedgerFirstScreenBareSql", BM_LedgerFirstScreenBareSql},
        {"BM_LedgerWholeYear", BM_LedgerWholeYear},
        {"BM_LedgerWholeYearBareSql", BM_LedgerWholeYearBareSql},
        {"BM_GeneralLedgerEverySubject", BM_GeneralLedgerEverySubject},
        {"BM_GeneralLedgerEverySubjectBareSql", BM_GeneralLedgerEverySubjectBareSql},
        {"BM_TrialBalance", BM_TrialBalance},
        {"BM_TrialBalanceBareSql", BM_TrialBalanceBareSql},
        {"BM_BankJournalMonth", BM_BankJournalMonth},
        {"BM_BankJournalMonthBareSql", BM_BankJournalMonthBareSql},
    };
    for (const auto &[name, function] : benchmarks)
        for (const BenchBackend &backend : backends)
            benchmark::RegisterBenchmark((std::string(name) + '/' + backend.name).c_str(), function, backend)
                ->Unit(benchmark::kMillisecond);
    if (backends.size() == 2)
        benchmark::RegisterBenchmark("BM_TrialBalancePaired", BM_TrialBalancePaired, backends[0], backends[1])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(9);
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
