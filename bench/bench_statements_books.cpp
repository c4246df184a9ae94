// Statements over the books end to end over loopback against VornServerAll in a process of
// its own: the balance sheet and the profit statement of a 500,000-line year computed on the
// server (ComputeStatement: the figures of every subject from the books, then every cell),
// beside the trial balance of the same file, and the session's figures prepared as the
// statement window prepares them. With --backend postgresql the set is a database of a
// throw-away PostgreSQL cluster.
//
//   build/release/bench/bench_statements_books [--backend sqlite|postgresql|both, default sqlite]

#include "BenchBackends.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "PostedYear.h"
#include "StatementDefinitions.h"

#include <QCoreApplication>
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
    };
    for (const auto &[name, function] : benchmarks)
        for (const BenchBackend &backend : backends)
            benchmark::RegisterBenchmark((std::string(name) + '/' + backend.name).c_str(), function, backend)
                ->Unit(benchmark::kMillisecond);
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
