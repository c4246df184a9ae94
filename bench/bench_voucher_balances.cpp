// Balances from the period balance table: one subject's figures (AAAABEM's reading), a
// trial-balance-style scan over every leaf of the year, with 50,000 and 500,000 posted lines,
// and the balance figures asked for every subject of the chart at once: dbo.AAAAAOJ and
// dbo.AAAAAOA in one client query, AAAABEM's reading one subject after another, each timed in
// turn with the one GROUP BY statement that computes the same figures from the same rows.
// Before each round a commit on the set, so that every round reads anew as it would after
// another client's voucher. The paired benchmarks show both sides' min/median/max in ms of
// CPU time and the ratio of the medians as counters.
//
//   build/release/bench/bench_voucher_balances

#include "BalanceFunctions.h"
#include "BenchMain.h"
#include "DataFolder.h"
#include "Database.h"
#include "SubjectBalance.h"
#include "TsqlEngine.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
            "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;"
            "UPDATE AAAAAGE SET DEBITTTL00 = 100000 * (length(SelfID) + rowid % 7) WHERE SelfID IN (SELECT SelfID FROM leaf);")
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

// A commit on the set, as another client's would be: figures worked out before it are not
// those of the set any more.
void commitElsewhere(const server::Database &db)
{
    server::ServerWrite serverRows(db);
    server::Transaction write(db, server::Transaction::Write);
    db.execute(QStringLiteral("UPDATE AAAAAHJ SET Value = Value WHERE Name = 'period'"));
    write.commit();
}

void BM_OneSubjectBalance(benchmark::State &state)
{
    const server::Database &db = postedSet(int(state.range(0))).db;
    for (auto _ : state) {
        state.PauseTiming();
        commitElsewhere(db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(server::subjectFigures(db, QStringLiteral("0000100003"), {}, 12, false));
    }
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

// The subjects' figures over the chart, asked as the client asks them, and the one GROUP BY
// of the same figures, both in a read transaction after a commit. Each pair first checks that
// both answer the same figures.
constexpr int kLines = 50000;

// The upper end of the ids under s.SelfID, as the books search them.
const char *const kAbove = "substr(s.SelfID, 1, length(s.SelfID) - 1) || char(unicode(substr(s.SelfID, -1)) + 1)";
// Opening figure of s and everything under it.
const QString kOpening = QStringLiteral(
    "(SELECT coalesce(sum(c.DEBITTTL00 - c.LENDTTL00), 0) FROM AAAAAGE c WHERE c.SelfID >= s.SelfID AND c.SelfID < %1 "
    "AND NOT EXISTS (SELECT 1 FROM AAAAAGE k WHERE k.ParentID = c.SelfID))").arg(QLatin1String(kAbove));

wire::DataPacket readOnce(const server::Database &db, const QString &sql)
{
    server::Transaction read(db, server::Transaction::Read);
    wire::DataPacket rows = db.query(sql);
    read.commit();
    return rows;
}

QList<QVariantList> clientQuery(const server::Database &db, const QString &sql)
{
    server::Transaction read(db, server::Transaction::Read);
    tsql::BatchResult r = tsql::run(db, sql, tsql::Access::ReadOnly);
    read.commit();
    return r.rows ? r.rows->rows : QList<QVariantList>();
}

// Rows of a subject id and figures, the figures as text at four places (money units when
// they come as whole numbers), by id.
QMap<QString, QStringList> figuresById(const QList<QVariantList> &rows)
{
    QMap<QString, QStringList> out;
    for (const QVariantList &r : rows) {
        QStringList cells;
        for (qsizetype c = 1; c < r.size(); ++c) {
            const QVariant &v = r[c];
            cells << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().rescaled(4).toString()
                      : v.typeId() == QMetaType::LongLong              ? Decimal(v.toLongLong(), 4).toString()
                                                                        : v.toString());
        }
        out.insert(r[0].toString(), cells);
    }
    return out;
}

bool sameFigures(benchmark::State &state, const QList<QVariantList> &ours, const QString &groupBy)
{
    const QMap<QString, QStringList> a = figuresById(ours), b = figuresById(readOnce(postedSet(kLines).db, groupBy).rows);
    if (a.size() > 50 && a == b)
        return true;
    state.SkipWithError("the two sides answer different figures");
    return false;
}

// Figures before the fifteenth day of period 3: periods 1 and 2 whole, and the posted lines of
// period 3 dated up to the day before.
QString dayInPeriod3(int day)
{
    const wire::DataPacket p = readOnce(postedSet(kLines).db, QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 3"));
    return QDate::fromString(p.rows[0][0].toString(), Qt::ISODate).addDays(day - 1).toString(Qt::ISODate);
}

// The rows are summed by subject id in one pass, then each subject adds those of the ids under it.
QString beforeDateGroupBy(const QString &figures)
{
    return QStringLiteral(
               "SELECT s.SelfID, %1 FROM AAAAAGE s LEFT JOIN (SELECT AccountID, sum(Debit) AS Debit, sum(Credit) AS Credit "
               "FROM (SELECT AccountID, Debit, Credit FROM PeriodBalance WHERE Period <= 2 UNION ALL "
               "SELECT l.AccountID, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
               "WHERE h.Draft = 2 AND h.ACCOUNTE <> '' AND l.Period = 3 AND h.Period = 3 AND h.\"DATE\" <= '%2') "
               "GROUP BY AccountID) b ON b.AccountID >= s.SelfID AND b.AccountID < %3 GROUP BY s.SelfID")
        .arg(figures.arg(kOpening), dayInPeriod3(14), QLatin1String(kAbove));
}

// dbo.AAAAAOJ's eight figures of period 6 for every subject, as the balance window asks them
// for one.
QString functionQuery()
{
    QString sql = QStringLiteral("SELECT SelfID");
    for (const char *pair : {"0,0", "0,1", "1,2", "1,3", "2,2", "2,3", "2,0", "2,1"})
        sql += QStringLiteral(", dbo.AAAAAOJ(SelfID,%1,0,'06')").arg(QLatin1String(pair));
    return sql + QStringLiteral(" FROM AAAAAGE");
}

QString functionGroupBy()
{
    return QStringLiteral(
               "SELECT s.SelfID, %1 + coalesce(sum(CASE WHEN b.Period < 6 THEN b.Debit - b.Credit END), 0), "
               "-(%1 + coalesce(sum(CASE WHEN b.Period < 6 THEN b.Debit - b.Credit END), 0)), "
               "coalesce(sum(CASE WHEN b.Period = 6 THEN b.Debit END), 0), "
               "coalesce(sum(CASE WHEN b.Period = 6 THEN b.Credit END), 0), coalesce(sum(b.Debit), 0), "
               "coalesce(sum(b.Credit), 0), %1 + coalesce(sum(b.Debit - b.Credit), 0), "
               "-(%1 + coalesce(sum(b.Debit - b.Credit), 0)) FROM AAAAAGE s LEFT JOIN PeriodBalance b "
               "ON b.AccountID >= s.SelfID AND b.AccountID < %2 AND b.Period <= 6 GROUP BY s.SelfID")
        .arg(kOpening, QLatin1String(kAbove));
}

QString openingFunctionQuery()
{
    return QStringLiteral("SELECT SelfID, dbo.AAAAAOA(SelfID,0,0,0,'%1','%2') AS Debitqichu, "
                          "dbo.AAAAAOA(SelfID,0,1,0,'%1','%2') AS Lendqichu FROM AAAAAGE")
        .arg(dayInPeriod3(15), dayInPeriod3(28));
}

QString openingFunctionGroupBy()
{
    return beforeDateGroupBy(QStringLiteral("%1 + coalesce(sum(b.Debit - b.Credit), 0), -(%1 + coalesce(sum(b.Debit - b.Credit), 0))"));
}

QString balanceGroupBy()
{
    return beforeDateGroupBy(QStringLiteral("s.DIRECTION, CASE WHEN s.DIRECTION = 'l' THEN -1 ELSE 1 END * "
                                            "(%1 + coalesce(sum(b.Debit - b.Credit), 0)), coalesce(sum(b.Debit), 0), "
                                            "coalesce(sum(b.Credit), 0)"));
}

// The thread's CPU time: on a shared machine the wall time of a few milliseconds depends on
// when the scheduler lets the thread run.
double seconds(const std::function<void()> &run)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double start = now();
    run();
    return now() - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ours and the GROUP BY in turn, each after a commit, so that the machine's load falls on
// both alike; the time shown is ours.
void runPaired(benchmark::State &state, const std::function<qsizetype()> &ours, const QString &groupBy)
{
    const server::Database &db = postedSet(kLines).db;
    std::vector<double> a, b;
    for (auto _ : state) {
        commitElsewhere(db);
        qsizetype subjects = 0;
        a.push_back(seconds([&] { subjects = ours(); }));
        commitElsewhere(db);
        b.push_back(seconds([&] { readOnce(db, groupBy); }));
        state.SetIterationTime(a.back());
        state.counters["subjects"] = double(subjects);
    }
    const auto report = [&](const char *side, const std::vector<double> &t) {
        state.counters[std::string(side) + "_min"] = *std::min_element(t.begin(), t.end()) * 1e3;
        state.counters[std::string(side) + "_med"] = median(t) * 1e3;
        state.counters[std::string(side) + "_max"] = *std::max_element(t.begin(), t.end()) * 1e3;
    };
    report("ours", a);
    report("groupby", b);
    state.counters["ratio"] = median(a) / median(b);
}

void runClientQuery(benchmark::State &state, const QString &sql, const QString &groupBy)
{
    const server::Database &db = postedSet(kLines).db;
    server::registerBalanceFunctions();
    if (sameFigures(state, clientQuery(db, sql), groupBy))
        runPaired(state, [&] { return clientQuery(db, sql).size(); }, groupBy);
}

void BM_ChartAAAAAOJ(benchmark::State &state)
{
    runClientQuery(state, functionQuery(), functionGroupBy());
}

void BM_ChartAAAAAOA(benchmark::State &state)
{
    runClientQuery(state, openingFunctionQuery(), openingFunctionGroupBy());
}

// AAAABEM's reading (the subject's direction and its figures at the day, signed in its
// direction) for every subject in turn, each in a transaction of its own as each call runs.
QList<QVariantList> balancesOneByOne(const server::Database &db, const QStringList &subjects, const QString &day)
{
    QList<QVariantList> rows;
    for (const QString &subject : subjects) {
        server::Transaction read(db, server::Transaction::Read);
        const QString direction = server::ChartFigures::of(db)->direction(db, subject).value_or(QString());
        const server::SubjectFigures f = server::subjectFiguresAt(db, subject, {}, day, false);
        const Decimal balance = f.opening + f.debit - f.credit;
        rows.append({subject, direction, QVariant::fromValue(direction == QLatin1String("l") ? -balance : balance),
                     QVariant::fromValue(f.debit), QVariant::fromValue(f.credit)});
        read.commit();
    }
    return rows;
}

void BM_ChartAAAABEM(benchmark::State &state)
{
    const server::Database &db = postedSet(kLines).db;
    QStringList subjects;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE")).rows)
        subjects << r[0].toString();
    const QString day = dayInPeriod3(14);
    if (sameFigures(state, balancesOneByOne(db, subjects, day), balanceGroupBy()))
        runPaired(state, [&] { return balancesOneByOne(db, subjects, day).size(); }, balanceGroupBy());
}

// Rounds enough for a median on a loaded machine.
constexpr int kRounds = 25;
BENCHMARK(BM_ChartAAAAAOJ)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAAAAAOA)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAAAABEM)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
