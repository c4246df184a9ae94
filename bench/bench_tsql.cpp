// The T-SQL layer: translation time of the client's common shapes, and the cost of
// running them through tsql::run (translation cached) against the same queries written
// by hand in SQLite SQL on the same connection, through the storage's statements.
// Target: under 5% overhead.
// BM_Sum: SUM over a million amounts, exact (decimal(18,2), scaled integers) against the
// same amounts in a REAL column, as all amounts were kept before.
// BM_GroupBySubject: GROUP BY subject over a million voucher lines whose subject column
// has the Chinese case-blind collation, against the same column in binary order
// (target: at most 1.3 times).
//
// Every case starts alike: its data built, the heap trimmed, the query run once, then
// timed; run one case per process with --benchmark_filter for figures free of the others.
// Under callgrind each case also dumps the instructions of one run of its own
// (bench/tsql_instructions.sh runs each case in a fresh process that way).
//
//   build/release/bench/bench_tsql

#include "Database.h"
#include "Translator.h"
#include "TsqlEngine.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string>
#include <valgrind/callgrind.h>

namespace {

struct Shape {
    const char *tsql;
    const char *sqlite;
};

const Shape kShapes[] = {
    {"select * from AAAAAGE where SelfID= '01234'", "SELECT * FROM AAAAAGE WHERE SelfID = '01234'"},
    {"Select SelfID,LongName,CodeName from AAAAAGE where NodeCount = 0 and deleted = 0 order by CodeName",
     "SELECT SelfID, LongName, CodeName FROM AAAAAGE WHERE NodeCount = 0 AND Deleted = 0 ORDER BY CodeName"},
    {"Select ISNULL(SUM(c.debitqty), 0) as debitqty , ISNULL(SUM(c.lendqty), 0) as lendqty From AAAAAHO c,AAAAAGE d "
     "Where c.AccountID = d.SelfID and len(d.CodeName) >= 4 and c.AccountID like '01%' Group By c.AccountID ",
     "SELECT ifnull(sum(c.debitqty), 0) AS debitqty, ifnull(sum(c.lendqty), 0) AS lendqty FROM AAAAAHO c, AAAAAGE d "
     "WHERE c.AccountID = d.SelfID AND length(rtrim(d.CodeName)) >= 4 AND c.AccountID LIKE '01%' GROUP BY c.AccountID"},
};

class Fixture {
public:
    Fixture()
    {
        db.open(QStringLiteral(":memory:"), true);
        tsql::install(db);
        db.executeScript(QStringLiteral("CREATE TABLE AAAAAGE (SelfID TEXT COLLATE CHINESE_PRC_CI_AS PRIMARY KEY, CodeName TEXT COLLATE CHINESE_PRC_CI_AS,"
             " LongName TEXT COLLATE CHINESE_PRC_CI_AS, NodeCount INTEGER, Deleted INTEGER);"
             "CREATE TABLE AAAAAHO (BillID INTEGER, AccountID TEXT COLLATE CHINESE_PRC_CI_AS, debitqty REAL, lendqty REAL);"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
             "INSERT INTO AAAAAGE SELECT printf('%05d', i), printf('1%03d', i % 1000), '科目' || i, i % 2, 0 FROM n;"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
             "INSERT INTO AAAAAHO SELECT i / 5, printf('%05d', i % 2000), i % 7, i % 3 FROM n;"));
    }
    server::Database db;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The same start for every case: heap trimmed, one run untimed; under callgrind one
// more run counted on its own.
template <class Run>
void warmUp(const char *benchmark, const benchmark::State &state, Run run)
{
    malloc_trim(0);
    run();
    if (RUNNING_ON_VALGRIND) {
        CALLGRIND_ZERO_STATS;
        run();
        CALLGRIND_DUMP_STATS_AT((std::string(benchmark) + '/' + std::to_string(state.range(0))).c_str());
    }
}

// What a hand-written server does with a query: prepare, step, keep the values and
// the column names for the data packet.
size_t runByHand(const server::Database &db, const char *sql)
{
    server::Statement st(db, QByteArray(sql));
    QList<QVariantList> rows;
    QStringList names;
    const int cols = st.columnCount();
    for (int i = 0; i < cols; ++i) names << st.columnName(i);
    while (st.step()) {
        QVariantList row;
        row.reserve(cols);
        for (int i = 0; i < cols; ++i) row << st.value(i);
        rows << row;
    }
    return size_t(rows.size() + names.size());
}

void BM_Translate(benchmark::State &state)
{
    const QString text = QString::fromUtf8(kShapes[state.range(0)].tsql);
    for (auto _ : state) benchmark::DoNotOptimize(tsql::translate(text));
}
BENCHMARK(BM_Translate)->DenseRange(0, 2);

void BM_Tsql(benchmark::State &state)
{
    const QString text = QString::fromUtf8(kShapes[state.range(0)].tsql);
    auto run = [&] { benchmark::DoNotOptimize(tsql::run(fixture().db, text, tsql::Access::ReadOnly)); };
    warmUp(__func__, state, run);
    for (auto _ : state) run();
}
BENCHMARK(BM_Tsql)->DenseRange(0, 2);

void BM_ByHand(benchmark::State &state)
{
    const char *sql = kShapes[state.range(0)].sqlite;
    auto run = [&] { benchmark::DoNotOptimize(runByHand(fixture().db, sql)); };
    warmUp(__func__, state, run);
    for (auto _ : state) run();
}
BENCHMARK(BM_ByHand)->DenseRange(0, 2);

// A million amounts, each once exact and once as a double.
const server::Database &amounts()
{
    static server::Database db = [] {
        server::Database d;
        d.open(QStringLiteral(":memory:"), true);
        tsql::install(d);
        d.executeScript(QStringLiteral(
            "CREATE TABLE Amounts (Id INTEGER PRIMARY KEY, Exact DECIMAL(18,2), Binary REAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO Amounts SELECT i, (i * 7919) % 10000000 - 2000000, ((i * 7919) % 10000000 - 2000000) / 100.0 FROM n;"));
        return d;
    }();
    return db;
}

void BM_Sum(benchmark::State &state)
{
    const QString text = state.range(0) ? QStringLiteral("select sum(Exact) from Amounts")
                                         : QStringLiteral("select sum(Binary) from Amounts");
    state.SetLabel(state.range(0) ? "exact decimal(18,2)" : "REAL");
    auto run = [&] { benchmark::DoNotOptimize(tsql::run(amounts(), text, tsql::Access::ReadOnly)); };
    warmUp(__func__, state, run);
    for (auto _ : state) run();
}
BENCHMARK(BM_Sum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A million voucher lines over 2,000 subjects ("1002" and four digits, as ids are).
const server::Database &voucherLines()
{
    static server::Database db = [] {
        server::Database d;
        d.open(QStringLiteral(":memory:"), true);
        tsql::install(d);
        d.executeScript(QStringLiteral(
            "CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Subject TEXT COLLATE CHINESE_PRC_CI_AS, SubjectBinary TEXT,"
            " Debit DECIMAL(18,2));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "INSERT INTO Lines SELECT i, printf('1002%04d', (i * 7919) % 2000), printf('1002%04d', (i * 7919) % 2000),"
            " i % 100000 FROM n;"));
        return d;
    }();
    return db;
}

void BM_GroupBySubject(benchmark::State &state)
{
    const QString text = state.range(0) ? QStringLiteral("select Subject, sum(Debit) from Lines group by Subject")
                                         : QStringLiteral("select SubjectBinary, sum(Debit) from Lines group by SubjectBinary");
    state.SetLabel(state.range(0) ? "collated" : "binary");
    auto run = [&] { benchmark::DoNotOptimize(tsql::run(voucherLines(), text, tsql::Access::ReadOnly)); };
    warmUp(__func__, state, run);
    for (auto _ : state) run();
}
BENCHMARK(BM_GroupBySubject)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
