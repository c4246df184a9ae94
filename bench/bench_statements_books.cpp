// Statements over the books end to end over loopback against VornServerAll in a process of
// its own: the balance sheet and the profit statement of a 500,000-line year computed on the
// server (ComputeStatement: the figures of every subject from the books, then every cell),
// beside the trial balance of the same file, the session's figures prepared as the
// statement window prepares them, and the cash-flow statement's items of the year and of a
// month from the kept cash-flow rows, paired round by round with the same worked out from
// every voucher (the rows marked stale, the road every statement took before they were kept),
// and what keeping one voucher's rows adds to its posting. With --backend postgresql the set is a database of a
// throw-away PostgreSQL cluster.
//
//   build/release/bench/bench_statements_books [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "CashFlowRows.h"
#include "PairedRounds.h"
#include "PostedYear.h"
#include "StatementDefinitions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <memory>

namespace {

constexpr int kLines = 500000;

struct Bench : BookBenchServer {
    explicit Bench(const BenchBackend &backend)
        : BookBenchServer([](server::Database &db) { fillPostedYear(db, kLines, 5000); }, backend.connection())
    {
        QList<ChartLine> lines, profitAndLoss;
        for (const QVariantList &r : file.query(QStringLiteral("SELECT SelfID, CodeName, DIRECTION FROM AAAAAGE WHERE "
                                                               "length(SelfID) = 10 AND Deleted = 0 ORDER BY SelfID")).rows) {
            const ChartLine l{r[0].toString(), r[1].toString(), r[2].toString().trimmed() == QLatin1String("l")};
            lines << l;
            if (l.selfId.startsWith(QLatin1String("00003")) || l.selfId.startsWith(QLatin1String("00004")))
                profitAndLoss << l;
        }
        balanceSheet = rowsText(statementdefs::balanceSheetRows(lines));
        profit = rowsText(statementdefs::profitRows(profitAndLoss));
    }
    static QString rowsText(const QList<QStringList> &rows)
    {
        QStringList text;
        for (const QStringList &r : rows)
            text << r.join(QLatin1Char('\t'));
        return text.join(QLatin1Char('\n'));
    }
    // The computed rows of a month; empty when the call failed or reported an error.
    qsizetype compute(const QString &rows, int kind, int month)
    {
        const wire::OperationCall computed =
            client.invoke(QStringLiteral("ComputeStatement"), {{"Rows", rows}, {"Kind", kind}, {"Month", month}});
        if (!computed.answer().ok() || !computed.value("Errors").toString().isEmpty())
            return 0;
        return client.dataRequest(QStringLiteral("QueryProvider")).rows.size();
    }
    QString balanceSheet, profit;
};

Bench &bench(const BenchBackend &backend)
{
    static std::map<std::string, std::unique_ptr<Bench>> benches;
    std::unique_ptr<Bench> &b = benches[backend.name];
    if (!b)
        b = std::make_unique<Bench>(backend);
    return *b;
}

void BM_BalanceSheet(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        if (b.compute(b.balanceSheet, -1, 12) == 0)
            state.SkipWithError("balance sheet not computed");
}

void BM_ProfitStatement(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        if (b.compute(b.profit, -2, 6) == 0)
            state.SkipWithError("profit statement not computed");
}

// The window's preparation (opening, month, statement balances) and its read of the rows.
void BM_PrepareAndReadSubjects(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state) {
        b.client.invoke(QStringLiteral("PrepareBalanceData"), {{"KindLetter", QStringLiteral("B")}});
        b.client.invoke(QStringLiteral("PrepareMonthBalances"), {{"Month", 12}});
        const qint64 rows = b.client.invoke(QStringLiteral("PrepareStatementSubjects"), {}).value("Result").toLongLong();
        if (b.client.dataRequest(QStringLiteral("QueryProvider")).rows.size() != rows || rows <= 0)
            state.SkipWithError("rows missing");
    }
}

// The cash-flow items of the year and of June as the statement window prepares them; the rows
// of both, for the two roads to be compared.
QList<QVariantList> cashFlowItems(Bench &b)
{
    QList<QVariantList> rows;
    for (const auto &[first, last] : {std::pair(QString(), QString()), std::pair(QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"))}) {
        b.client.invoke(QStringLiteral("PrepareCashFlowAmounts"), {{"FirstDay", first}, {"LastDay", last}});
        b.client.invoke(QStringLiteral("PrepareStatementCashFlowItems"), {});
        rows += b.client.dataRequest(QStringLiteral("QueryProvider")).rows;
    }
    return rows;
}

void markCashFlowRows(Bench &b, bool stale)
{
    server::ServerWrite serverRows(b.file);
    b.file.execute(QStringLiteral("UPDATE CashFlowAssignedState SET Stale = ?"), {stale ? 1 : 0});
}

void BM_CashFlowStatement(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    PairedRounds rounds;
    const auto timed = [&](bool stale, QList<QVariantList> &rows) {
        markCashFlowRows(b, stale);
        QElapsedTimer clock;
        clock.start();
        rows = cashFlowItems(b);
        return double(clock.nsecsElapsed()) / 1e6;
    };
    for (auto _ : state) {
        QList<QVariantList> stored, workedOut;
        const double ours = timed(false, stored), anchor = timed(true, workedOut);
        state.SetIterationTime(ours / 1000);
        rounds.Add(ours, anchor);
        if (stored != workedOut || stored.isEmpty())
            state.SkipWithError("the kept rows and the vouchers give other figures");
    }
    markCashFlowRows(b, false);
    rounds.Report(state);
}

// One posted cash voucher's rows written anew, as its posting writes them, in a transaction
// taken back.
void BM_KeepOneVouchersRows(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    const qint64 voucher =
        b.file.query(QStringLiteral("SELECT BillID FROM CashFlowAssigned ORDER BY BillID LIMIT 1 OFFSET 5000")).rows.value(0).value(0).toLongLong();
    if (voucher == 0)
        state.SkipWithError("no kept rows");
    for (auto _ : state) {
        server::Transaction write(b.file, server::Transaction::Write);
        server::storeCashFlowRows(b.file, voucher);
    }
}

void BM_TrialBalance(benchmark::State &state, const BenchBackend &backend)
{
    Bench &b = bench(backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.call(QStringLiteral("AAAABGN"),
                                        {{QStringLiteral("@prm_SPeriod"), 1}, {QStringLiteral("@prm_EPeriod"), 12},
                                         {QStringLiteral("@prm_Class"), 5}, {QStringLiteral("@prm_Visible"), 1}},
                                        true));
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<BenchBackend> backends = takeBackends(argc, argv);
    using Benchmark = void (*)(benchmark::State &, const BenchBackend &);
    const std::pair<const char *, Benchmark> benchmarks[] = {
        {"BM_BalanceSheet", BM_BalanceSheet},
        {"BM_ProfitStatement", BM_ProfitStatement},
        {"BM_PrepareAndReadSubjects", BM_PrepareAndReadSubjects},
        {"BM_TrialBalance", BM_TrialBalance},
        {"BM_CashFlowStatement", BM_CashFlowStatement},
        {"BM_KeepOneVouchersRows", BM_KeepOneVouchersRows},
    };
    for (const auto &[name, function] : benchmarks)
        for (const BenchBackend &backend : backends) {
            auto *registered = benchmark::RegisterBenchmark((std::string(name) + '/' + backend.name).c_str(), function, backend)
                                   ->Unit(benchmark::kMillisecond);
            if (function == BM_CashFlowStatement)
                registered->UseManualTime()->Iterations(7);
        }
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
