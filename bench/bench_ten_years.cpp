// The cost of keeping years of books: a set that closed 1, 3 or 10 years through the server's
// own year close, each year with 500,000 posted voucher lines, 2,000 entries a month in each of
// the cash and the bank journal and the payroll of 500 employees saved every month, over
// 2,000 asset cards; the live set then in January of the next year with its month of lines.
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
#include "BenchFill.h"
#include "BenchMain.h"
#include "BookBenchServer.h"
#include "DepreciationRun.h"
#include "WireBench.h"

#include "DataFolder.h"
#include "Database.h"
#include "KnownIds.h"
#include "SetParameters.h"
#include "WireClient.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kLinesPerYear = 500000;
constexpr int kJournalEntriesPerMonth = 2000;
constexpr int kEmployees = 500;
constexpr int kAssetCards = 2000;
constexpr int kFirstEmployee = 5001;
const QString kSet = QStringLiteral("Bench");
const QString kCash = QStringLiteral("0000100003");

QString cacheRoot()
{
    const QString given = qEnvironmentVariable("TEN_YEARS_CACHE");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/ten_years_cache") : given;
}

QList<int> yearCounts()
{
    QList<int> counts;
    for (const QString &n : qEnvironmentVariable("TEN_YEARS", QStringLiteral("1,3,10")).split(u',', Qt::SkipEmptyParts))
        counts << n.toInt();
    std::sort(counts.begin(), counts.end());
    return counts;
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to}) == 0;
}

// A client logged in to a set as the administrator; calls take as long as they take.
void logIn(wire::WireClient &client, quint16 port, const QString &set)
{
    LogInToBench(client, port, set);
    client.setTimeout(-1);
}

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

int setYear(const server::Database &db)
{
    return QDate::fromString(db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 1")).rows[0][0].toString(),
                             Qt::ISODate)
        .year();
}

// The set's people, payroll set-up and asset cards, made once before the first year.
void fillCompany(const server::Database &db)
{
    server::ServerWrite serverRows(db);
    const auto plainLeaf = [&db](const char *root, int skip) {
        return db
            .query(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE SelfID LIKE '%1%' AND CHECKDEP = 0 AND CHECKETYPE = 0 AND "
                                  "CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 AND CheckJtype = 0 "
                                  "AND Deleted = 0 AND NodeSum = 0 ORDER BY SelfID LIMIT 1 OFFSET %2")
                       .arg(QLatin1String(root))
                       .arg(skip))
            .rows[0][0]
            .toString();
    };
    const QString payable =
        db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'")).rows[0][0].toString();
    db.executeScript(
        QStringLiteral(
            "UPDATE AAAAADG SET Incumbency = 0;"
            "UPDATE AAAAAIR SET AccountID = '%1' WHERE Id = 0; UPDATE AAAAAIR SET AccountID = '%2' WHERE Id IN (3, 6);"
            "UPDATE AAAAAIR SET AccountID = '%3' WHERE type = 'I';"
            "INSERT INTO AAAAAHJ (Name, Value) SELECT 'PayAllotSetup', '1' WHERE NOT EXISTS "
            "(SELECT 1 FROM AAAAAHJ WHERE Name = 'PayAllotSetup');"
            "UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'PayAllotSetup';"
            "%4 INSERT INTO AAAAADG (SelfID, ParentID, IndexID, LongName, CodeName, BranchID, Emolument, Incumbency, NodeIndex, "
            "NodeSum, Deleted) SELECT CAST(20000 + i AS TEXT), '00000', %5 + i, '职员' || i, 'E' || i, '', 3000 + i % 97 * 50, "
            "1, 1, 0, 0 FROM n;"
            "%4 INSERT INTO AAAAAIU (PersonID, AccountID) SELECT CAST(20000 + i AS TEXT), '%6' FROM n;")
            .arg(plainLeaf("00002", 1), plainLeaf("00002", 2), payable, numberRows(db, QStringLiteral("n"), 0, kEmployees - 1))
            .arg(kFirstEmployee)
            .arg(plainLeaf("00004", 0)));
    db.executeScript(
        QStringLiteral(
            "%1 INSERT INTO AAAAAID (CodeName, LongName, OriTotal, Hisdep, Netvalue, Pvalue, Deptype, Pmonth, Amonth, DepatypeID, "
            "\"Date\", Period, isStart, IsBaseInfo, deleted, DoFixDep) "
            "SELECT 'B' || (100000 + i), '资产' || i, (120000 + i % 97 * 1200) * 10000, 0, (120000 + i % 97 * 1200) * 10000, 0, "
            "CASE i % 3 WHEN 0 THEN '平均年限法' WHEN 1 THEN '双倍余额递减法' ELSE '年数总和法' END, 600, 0, '0000400007', "
            "date((SELECT StartDate FROM AAAAAGH WHERE period = 1), '-1 day'), 0, 0, 0, 0, 1 FROM n;")
            .arg(numberRows(db, QStringLiteral("n"), 1, kAssetCards)));
    const server::SetParameters parameters(db);
    for (const char *name : {"INIOVER", "OpenPeriod", "period", "RPInitOver", "RPOpenMonth"})
        parameters.write(QString::fromLatin1(name), 1);
}

// Posted vouchers of four lines (two balanced pairs) on the plain balance-sheet leaves over
// the periods first..last, with ids from firstId, and the period balances posting writes; a
// fifth of the lines on the subject the ledger reads. The cash and the bank journals take
// their entries of each month.
void fillMonths(const server::Database &db, int first, int last, int lines, qint64 firstId, const QString &subject)
{
    server::ServerWrite serverRows(db);
    const int months = last - first + 1;
    const int vouchers = lines / 4;
    const QString periodOfVoucher = QStringLiteral("%1 + (i - 1) * %2 / %3").arg(first).arg(months).arg(vouchers);
    db.executeScript(
        QStringLiteral(
            "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
            "WHERE length(SelfID) > 5 AND substr(SelfID, 1, 5) NOT IN ('00003', '00004') AND CHECKDEP = 0 AND CHECKETYPE = 0 "
            "AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 AND CheckJtype = 0 AND Deleted = 0 "
            "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
            "CREATE TEMP TABLE pd AS SELECT period, StartDate FROM AAAAAGH;"
            "%1 INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
            "SELECT %2 + i, date(pd.StartDate, '+' || (i % 28) || ' days'), pd.period, 1, i, 2, '00000', '00002', '00002' "
            "FROM v JOIN pd ON pd.period = %3;")
            .arg(numberRows(db, QStringLiteral("v"), 1, vouchers))
            .arg(firstId - 1)
            .arg(periodOfVoucher));
    db.executeScript(
        QStringLiteral(
            "%1 INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, COMMENT, DEBITTOTAL, LENDTOTAL) "
            "SELECT h.BillID, h.Period, h.\"DATE\", CASE WHEN i % 5 = 0 THEN '%2' ELSE leaf.SelfID END, '摘要', "
            "CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END, CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END "
            "FROM l JOIN AAAAAHR h ON h.BillID = %3 + i / 4 JOIN leaf ON leaf.n = (i * 7919) % (SELECT count(*) FROM leaf) "
            "ORDER BY i;"
            "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
            "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
            "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;")
            .arg(numberRows(db, QStringLiteral("l"), 0, lines - 1), subject)
            .arg(firstId));
    const QString bank = db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE SelfID LIKE '00001%' AND SelfID <> '%1' AND "
                                                 "NodeSum = 0 AND length(SelfID) = 10 ORDER BY SelfID LIMIT 1")
                                      .arg(kCash))
                             .rows[0][0]
                             .toString();
    for (const auto &[table, account] : {std::pair{QStringLiteral("AAAAAHX"), kCash}, std::pair{QStringLiteral("AAAAAHU"), bank}})
        db.executeScript(QStringLiteral("%1 INSERT INTO %2 (Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, "
                                        "PersonID, Summary, DebitTotal, LendTotal, OperatorID) "
                                        "SELECT pd.period, date(pd.StartDate, '+' || (i % 28) || ' days'), i / 28 + 1, 0, '%3', "
                                        "'5001', '00000', '收付款 ' || i, CASE WHEN i % 2 = 0 THEN (1 + i % 997) * 10000 ELSE 0 END, "
                                        "CASE WHEN i % 2 = 1 THEN (1 + i % 997) * 10000 ELSE 0 END, '00000' "
                                        "FROM n JOIN pd ON pd.period BETWEEN %4 AND %5;")
                             .arg(numberRows(db, QStringLiteral("n"), 0, kJournalEntriesPerMonth - 1), table, account)
                             .arg(first)
                             .arg(last));
    db.executeScript(QStringLiteral("DROP TABLE leaf; DROP TABLE pd;"));
}

// The month's payroll as the sheet window saves it: two typed items for every employee.
int savePayroll(wire::WireClient &client, const QString &firstDay)
{
    QString values;
    for (int i = 0; i < kEmployees; ++i)
        values += QStringLiteral("%1\t1=%2\t3=%3\n").arg(kFirstEmployee + i).arg(500 + i % 13 * 25).arg(240 + i % 7 * 10);
    return client
        .invoke(QStringLiteral("SavePayrollSheet"), {{"FirstDay", firstDay}, {"Values", values}, {"ComputeTax", 1}})
        .value("Result")
        .toInt();
}

QString monthStart(int year, int month)
{
    return QDate(year, month, 1).toString(Qt::ISODate);
}

// The server's own check of the books (内部检查): every posted voucher balanced, the period
// balances those of the posted lines.
void checkBooks(wire::WireClient &client)
{
    const wire::OperationCall check = client.invoke(QStringLiteral("OpenQuery"), {{"Sql", QStringLiteral("Exec AAAABFE 2")}});
    if (!check.answer().ok() || check.value("Result").toInt() < 0
        || !client.dataRequest(QStringLiteral("QueryProvider")).rows.isEmpty())
        throw std::runtime_error("the books do not pass the server's check");
}

// What a set of n closed years holds, made once into the cache: the folder of a set that
// closed n years, in January of the year after.
class YearSets
{
public:
    QString folder(int years) const { return cacheRoot() + QStringLiteral("/years%1").arg(years); }
    double closeMs(int years) const
    {
        QFile f(folder(years) + QStringLiteral("/close_ms"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toDouble() : -1;
    }
    // Makes the sets not in the cache yet.
    void make()
    {
        const QList<int> counts = yearCounts();
        QList<int> missing;
        for (int n : counts)
            if (!QFile::exists(folder(n) + QStringLiteral("/close_ms")))
                missing << n;
        if (missing.isEmpty())
            return;
        const QString work = cacheRoot() + QStringLiteral("/making");
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        server::DataFolder storage(work);
        prepareBenchFolder(storage, kSet, QString(), 0);
        QString subject;
        {
            const server::Database db = storage.openAccountSet(kSet);
            fillCompany(db);
            subject = db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE length(SelfID) > 5 AND substr(SelfID, 1, 5) "
                                              "NOT IN ('00003', '00004') AND NodeSum = 0 ORDER BY SelfID LIMIT 1"))
                          .rows[0][0]
                          .toString();
        }
        auto running = std::make_unique<FolderServer>(work);
        for (int year = 1; year <= missing.last(); ++year) {
            wire::WireClient client;
            logIn(client, running->port(), kSet);
            int calendarYear = 0;
            {
                const server::Database db = storage.openAccountSet(kSet);
                calendarYear = setYear(db);
                fillMonths(db, 1, 12, kLinesPerYear, qint64(year) * 1000000, subject);
                for (int month = 1; month <= 12; ++month)
                    if (savePayroll(client, monthStart(calendarYear, month)) != 0)
                        throw std::runtime_error("the payroll was refused");
                server::ServerWrite serverRows(db);
                const server::SetParameters parameters(db);
                parameters.write(QStringLiteral("period"), 12);
                parameters.write(QStringLiteral("CheckOut12"), 1);
            }
            checkBooks(client);
            QElapsedTimer clock;
            clock.start();
            const wire::OperationCall close = client.invoke(QStringLiteral("CloseYear"), {{"Mode", 0}});
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (close.value("Result").toInt() != 0)
                throw std::runtime_error("the year close was refused");
            client.close();
            qInfo("year %d (%d) made and closed in %.0f ms", year, calendarYear, ms);
            if (!missing.contains(year))
                continue;
            running.reset();
            // The last set takes the working folder itself.
            const QString made = folder(year) + QStringLiteral(".making");
            const bool last = year == missing.last();
            if (last ? !QDir().rename(work, made) : !copyFolder(work, made))
                throw std::runtime_error("the set was not copied");
            {
                // January of the new year: its month of lines and entries.
                server::DataFolder copy(made);
                const server::Database live = copy.openAccountSet(kSet);
                fillMonths(live, 1, 1, kLinesPerYear / 12, qint64(year + 1) * 1000000, subject);
                QFile f(made + QStringLiteral("/close_ms"));
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray::number(ms));
                f.write("\n");
            }
            QDir(folder(year)).removeRecursively();
            QDir().rename(made, folder(year));
            if (!last)
                running = std::make_unique<FolderServer>(work);
        }
    }
};

// A set of n closed years copied from the cache and served, with clients logged in to the live
// set and to each year's archive.
struct Served {
    explicit Served(int years) : years(years)
    {
        YearSets sets;
        sets.make();
        folder = cacheRoot() + QStringLiteral("/run");
        if (!copyFolder(sets.folder(years), folder))
            throw std::runtime_error("the set was not copied");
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
