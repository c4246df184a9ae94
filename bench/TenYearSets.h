#pragma once
// The ten-years bench's sets: a set that closed 1, 3 or 10 years through the server's own year
// close, each year with 500,000 posted voucher lines, 2,000 entries a month in each of the cash
// and the bank journal and the payroll of 500 employees saved every month, over 2,000 asset
// cards; the live set then in January of the next year with its month of lines. Made once
// into TEN_YEARS_CACHE (default: ten_years_cache beside the program); the benches work on
// copies. Header-only: each benchmark is its own program.

#include "BenchFill.h"
#include "BookBenchServer.h"
#include "WireBench.h"

#include "DataFolder.h"
#include "Database.h"
#include "SetParameters.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tenyears {


inline constexpr int kLinesPerYear = 500000;
inline constexpr int kJournalEntriesPerMonth = 2000;
inline constexpr int kEmployees = 500;
inline constexpr int kAssetCards = 2000;
inline constexpr int kFirstEmployee = 5001;
inline const QString kSet = QStringLiteral("Bench");
inline const QString kCash = QStringLiteral("0000100003");

inline QString cacheRoot()
{
    const QString given = qEnvironmentVariable("TEN_YEARS_CACHE");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/ten_years_cache") : given;
}

inline QList<int> yearCounts()
{
    QList<int> counts;
    for (const QString &n : qEnvironmentVariable("TEN_YEARS", QStringLiteral("1,3,10")).split(u',', Qt::SkipEmptyParts))
        counts << n.toInt();
    std::sort(counts.begin(), counts.end());
    return counts;
}

inline bool copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to}) == 0;
}

// A client logged in to a set as the administrator; calls take as long as they take.
inline void logIn(wire::WireClient &client, quint16 port, const QString &set)
{
    LogInToBench(client, port, set);
    client.setTimeout(-1);
}

inline int setYear(const server::Database &db)
{
    return QDate::fromString(db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 1")).rows[0][0].toString(),
                             Qt::ISODate)
        .year();
}

// The set's people, payroll set-up and asset cards, made once before the first year.
inline void fillCompany(const server::Database &db)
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
inline void fillMonths(const server::Database &db, int first, int last, int lines, qint64 firstId, const QString &subject)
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
inline int savePayroll(wire::WireClient &client, const QString &firstDay)
{
    QString values;
    for (int i = 0; i < kEmployees; ++i)
        values += QStringLiteral("%1\t1=%2\t3=%3\n").arg(kFirstEmployee + i).arg(500 + i % 13 * 25).arg(240 + i % 7 * 10);
    return client
        .invoke(QStringLiteral("SavePayrollSheet"), {{"FirstDay", firstDay}, {"Values", values}, {"ComputeTax", 1}})
        .value("Result")
        .toInt();
}

inline QString monthStart(int year, int month)
{
    return QDate(year, month, 1).toString(Qt::ISODate);
}

// The server's own check of the books (内部检查): every posted voucher balanced, the period
// balances those of the posted lines.
inline void checkBooks(wire::WireClient &client)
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

// A working copy of the set of n closed years (made into the cache first when missing), in
// the cache's folder of that name: its folder.
inline QString workingCopy(int years, const QString &name)
{
    YearSets sets;
    sets.make();
    const QString folder = cacheRoot() + QLatin1Char('/') + name;
    if (!copyFolder(sets.folder(years), folder))
        throw std::runtime_error("the set was not copied");
    return folder;
}

} // namespace tenyears
