// The subject summary and the multi-column book end to end over loopback against
// VornServerAll in a process of its own, on a year of 100,000 posted lines of which 20,000
// fall in period 3: the subject summary of that month with its rows fetched (target under
// 200 ms), and the multi-column book of a 40-column scheme over the year, its columns, its
// two groups of twenty columns and its openings fetched (target under 500 ms).
//
//   build/release/bench/bench_subject_books

#include "BenchMain.h"
#include "BookBenchServer.h"
#include "KnownIds.h"

#include <QCoreApplication>
#include <memory>

namespace {

constexpr int kLines = 100000;
constexpr int kMonthLines = 20000;
constexpr int kColumns = 40;
constexpr int kScheme = 1;

// Four lines a voucher; the first vouchers' lines fill period 3, the rest spread over the
// other eleven periods. The scheme's columns are the chart's first forty leaves.
void fill(server::Database &db)
{
    server::ServerWrite serverRows(db);
    db.executeScript(QStringLiteral(
        "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
        "WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
        "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1 / 4) "
        "INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE, AdjunctCount) "
        "SELECT i, '', CASE WHEN i <= %2 / 4 THEN 3 WHEN i % 11 + 1 >= 3 THEN i % 11 + 2 ELSE i % 11 + 1 END, 1, i, 2, "
        "'00000', '00002', '00002', i % 3 FROM v;"
        "UPDATE AAAAAHR SET \"DATE\" = '2026-' || substr('0' || Period, -2) || '-' || substr('0' || (BillID % 28 + 1), -2);"
        "WITH RECURSIVE l(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM l WHERE i < %1 - 1) "
        "INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, COMMENT, DEBITTOTAL, LENDTOTAL) "
        "SELECT i / 4 + 1, 0, '', (SELECT SelfID FROM leaf WHERE n = (i * 7919) % (SELECT count(*) FROM leaf)), '摘要', "
        "CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END, CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END FROM l;"
        "UPDATE AAAAAHO SET Period = (SELECT Period FROM AAAAAHR h WHERE h.BillID = AAAAAHO.BillID), "
        "\"DATE\" = (SELECT \"DATE\" FROM AAAAAHR h WHERE h.BillID = AAAAAHO.BillID);"
        "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
        "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
        "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;"
        "INSERT INTO ASONCOLNDX (ORDERID, SelfID, DIRECTION) SELECT %3, min(SelfID), 'd' FROM leaf WHERE n >= %4;"
        "INSERT INTO ASONCOL (ORDERID, Position, SelfID) SELECT %3, n, SelfID FROM leaf WHERE n < %4;"
        "UPDATE AAAAAHJ SET Value = '12' WHERE Name = 'period';")
                         .arg(kLines)
                         .arg(kMonthLines)
                         .arg(kScheme)
                         .arg(kColumns));
}

struct Bench : BookBenchServer {
    Bench() : BookBenchServer(fill) {}
};

Bench &bench()
{
    static std::unique_ptr<Bench> b;
    if (!b)
        b = std::make_unique<Bench>();
    return *b;
}

// The window's query: period 3, every subject down to the fourth level, all vouchers, with
// the rows and the voucher counts fetched.
void BM_SubjectSummaryMonth(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        const wire::Answer a = b.client
                                   .invoke(QStringLiteral("PrepareSubjectSummary"), {{"OperatorID", knownid::kAdministrator},
                                                                                     {"ZeroFilter", 2},
                                                                                     {"PeriodNo", 3},
                                                                                     {"SubjectLevel", 3},
                                                                                     {"PostState", 2}})
                                   .answer();
        const wire::DataPacket rows = b.client.dataRequest(QStringLiteral("QueryProvider"));
        const QList<wire::Param> counts = b.client.getParams(QStringLiteral("QueryProvider"), QVariant());
        if (!a.ok() || rows.rows.isEmpty() || counts.value(0).value.toInt() != kMonthLines / 4)
            state.SkipWithError("summary missing");
        state.counters["rows"] = double(rows.rows.size());
    }
}

void BM_SubjectSummaryMonthBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(
            QStringLiteral("SELECT l.AccountID, sum(l.DEBITTOTAL), sum(l.LENDTOTAL) FROM AAAAAHO l JOIN AAAAAHR h "
                           "ON h.BillID = l.BillID WHERE h.Draft = 2 AND h.Period = 3 GROUP BY l.AccountID")));
}

// The whole book over the year as the window reads it: its columns, both groups of twenty
// columns and the openings of the subject and every column.
void BM_MultiColumnBookYear(benchmark::State &state)
{
    Bench &b = bench();
    const auto read = [&b](const QString &object, int group) {
        return b.call(QStringLiteral("AAAABGU"),
                      {{QStringLiteral("@cMode"), QStringLiteral("R")},
                       {QStringLiteral("@DbName"), object},
                       {QStringLiteral("@lSPeriod"), 1},
                       {QStringLiteral("@lEPeriod"), 12},
                       {QStringLiteral("@lOrderIdNdx"), kScheme},
                       {QStringLiteral("@lOrderId"), kScheme},
                       {QStringLiteral("@DidTimes"), group}},
                      true);
    };
    for (auto _ : state) {
        const wire::Answer columns = read(QStringLiteral("ASONCOL"), 0);
        qsizetype rows = 0;
        for (int group = 0; group < kColumns / 20; ++group) {
            const wire::Answer a = read(QStringLiteral("CW_ASONCOLNDX"), group);
            rows += a.packet ? a.packet->rows.size() : 0;
        }
        const wire::Answer openings = read(QStringLiteral("CW_ASONCOLQC"), 0);
        if (rows == 0 || !columns.packet || columns.packet->rows.size() != kColumns || !openings.packet
            || openings.packet->rows.size() != kColumns + 1)
            state.SkipWithError("book missing");
        state.counters["rows"] = double(rows);
    }
}

} // namespace

BENCHMARK(BM_SubjectSummaryMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubjectSummaryMonthBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiColumnBookYear)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
