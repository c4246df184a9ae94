// The books end to end over loopback against VornServerAll in a process of its own, each
// beside the bare SQL of the same question on the same file: a subject with 100,000 lines in
// the year (the subsidiary ledger's first screen and its whole year), the general ledger of
// every subject over twelve periods, the trial balance of a 500,000-line year, and the bank
// journal of a month with 5,000 lines.
//
//   build/release/bench/bench_books

#include "BenchMain.h"
#include "BookBenchServer.h"

#include <QCoreApplication>
#include <memory>

namespace {

constexpr int kLines = 500000;
constexpr int kSubjectLines = 100000;
constexpr int kBankLines = 5000;
// The subsidiary ledger's subject (100,000 lines: a leaf, as lines are posted to leaves)
// and the bank subject (5,000 lines in period 3): the chart's first two leaves.
QString kSubject, kBank;

// 500,000 posted lines: 100,000 on one subject over the year, 5,000 on the bank in period
// 3, the rest spread over the leaves; posted into the period balance table as posting does.
// (No "%0Nd" in the SQL: QString::arg would take it for a place marker.)
void fill(server::Database &db)
{
    server::ServerWrite serverRows(db);
    const wire::DataPacket leaves = db.query(QStringLiteral(
        "SELECT SelfID FROM AAAAAGE s WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = "
        "s.SelfID) ORDER BY SelfID LIMIT 2"));
    kSubject = leaves.rows[0][0].toString();
    kBank = leaves.rows[1][0].toString();
    db.executeScript(QStringLiteral(
        "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
        "WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
        "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1) "
        "INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
        "SELECT i, '2026-' || substr('0' || (((i - 1) * 12 / %1) + 1), -2) || '-' || substr('0' || (i % 28 + 1), -2), "
        "((i - 1) * 12 / %1) + 1, 1, i, 2, '00000', "
        "'00002', '00002' FROM v;"
        "WITH RECURSIVE l(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM l WHERE i < %2 - 1) "
        "INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, COMMENT, DEBITTOTAL, LENDTOTAL) "
        "SELECT i / 4 + 1, ((i / 4) * 12 / %1) + 1, "
        "'2026-' || substr('0' || (((i / 4) * 12 / %1) + 1), -2) || '-' || substr('0' || ((i / 4 + 1) % 28 + 1), -2), "
        "CASE WHEN i % 5 = 0 THEN '%3' ELSE (SELECT SelfID FROM leaf WHERE n = (i * 7919) % (SELECT count(*) FROM leaf)) END, "
        "'摘要', CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END, CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END FROM l;"
        "UPDATE AAAAAHO SET AccountID = '%4' WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO WHERE Period = 3 "
        "AND AccountID <> '%3' LIMIT %5);"
        "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
        "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
        "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;"
        "UPDATE AAAAAHJ SET Value = '12' WHERE Name = 'period';")
                         .arg(kLines / 4)
                         .arg(kLines)
                         .arg(kSubject, kBank)
                         .arg(kBankLines));
}

struct Bench : BookBenchServer {
    Bench() : BookBenchServer(fill)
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

Bench &bench()
{
    static std::unique_ptr<Bench> b;
    if (!b)
        b = std::make_unique<Bench>();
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
void BM_LedgerFirstScreen(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        b.opening(kSubject);
        const wire::Answer a = b.call(QStringLiteral("AAAABGJ"), ledgerQuery(QStringLiteral("D"), kSubject, 1, 12), true, 100);
        if (!a.packet || a.packet->rows.size() != 100)
            state.SkipWithError("first screen missing");
        b.client.closeRows(QStringLiteral("DataSetProvider"));
    }
}

// The whole year as the window fetches it: the first screen, then packets of 5,000 lines.
void BM_LedgerWholeYear(benchmark::State &state)
{
    Bench &b = bench();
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

void BM_LedgerFirstScreenBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(kLedgerSql + QStringLiteral(" LIMIT 100"), {kSubject}));
}

void BM_LedgerWholeYearBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(kLedgerSql, {kSubject}));
}

void BM_GeneralLedgerEverySubject(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        for (const QString &s : b.subjects)
            benchmark::DoNotOptimize(
                b.call(QStringLiteral("AAAABGQ"), {{QStringLiteral("@cMode"), QStringLiteral("C")}, {QStringLiteral("@szAtypeid"), s}}, true));
    state.counters["subjects"] = double(b.subjects.size());
}

void BM_GeneralLedgerEverySubjectBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        for (const QString &s : b.subjects)
            benchmark::DoNotOptimize(b.file.query(
                QStringLiteral("SELECT Period, sum(Debit), sum(Credit), sum(DebitQty), sum(CreditQty) FROM PeriodBalance "
                               "WHERE AccountID LIKE ? GROUP BY Period"),
                {s + u'%'}));
}

void BM_TrialBalance(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.call(QStringLiteral("AAAABGN"),
                                        {{QStringLiteral("@prm_SPeriod"), 1}, {QStringLiteral("@prm_EPeriod"), 12},
                                         {QStringLiteral("@prm_Class"), 5}, {QStringLiteral("@prm_Visible"), 1}},
                                        true));
}

void BM_TrialBalanceBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(QStringLiteral(
            "SELECT AccountID, Period, sum(Debit), sum(Credit) FROM PeriodBalance GROUP BY AccountID, Period")));
}

void BM_BankJournalMonth(benchmark::State &state)
{
    Bench &b = bench();
    QVariantMap q = ledgerQuery(QStringLiteral("E"), kBank, 3, 3);
    q.insert(QStringLiteral("@lAbolish"), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.call(QStringLiteral("AAAABGJ"), q, true));
}

void BM_BankJournalMonthBareSql(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.file.query(
            QStringLiteral("SELECT h.BillID, h.\"DATE\", l.AccountID, l.COMMENT, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l "
                           "JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.BillID IN (SELECT BillID FROM AAAAAHO WHERE "
                           "AccountID = ? AND Period = 3) ORDER BY h.\"DATE\", h.VoucherNo, l.BillSerial"),
            {kBank}));
}

} // namespace

BENCHMARK(BM_LedgerFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerFirstScreenBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerWholeYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerWholeYearBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralLedgerEverySubject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralLedgerEverySubjectBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankJournalMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankJournalMonthBareSql)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
