// The auxiliary books end to end: the client's call of AAAABGC through its data module to a
// server on loopback, the rows decoded into the client's data set. The customer list of a
// subject over 20,000 customers with 200,000 posted lines (target under 300 ms), and the
// detail book of one customer with 10,000 of those lines (target under 200 ms).
//
//   build/release/bench/bench_auxiliary_books

#include "AssistantLayouts.h"
#include "BenchClient.h"
#include "BenchMain.h"
#include "Database.h"
#include "InProcessServer.h"
#include "TsqlEngine.h"

#include <QApplication>
#include <memory>
#include <stdexcept>

namespace {

// Twenty thousand customers, two hundred thousand lines, and ten thousand of those lines for the
// first customer.
constexpr int kUnits = 20000;
constexpr int kLines = 200000;
constexpr int kLinesOfTheFirst = 10000;

// Writes its rows straight into the set's database, then logs the data module in through the
// server, so every benchmark reads the same finished year.
struct AuxiliarySet {
    AuxiliarySet() : server(QStringLiteral("Bench"), QStringLiteral("BenchRows"), 1)
    {
        server::Database db;
        db.open(server.accountSetPath(QStringLiteral("Bench")), false);
        tsql::install(db);
        server::ServerWrite serverRows(db);
        // The first leaf subject, one with no child subjects and a code longer than five
        // characters; it is marked for customers, and all lines are posted to it.
        subject = db.query(QStringLiteral("SELECT min(SelfID) FROM AAAAAGE s WHERE length(SelfID) > 5 AND NOT EXISTS "
                                          "(SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"))
                      .rows[0][0]
                      .toString();
        // 20,000 customers under one class; the first one has 10,000 lines, the rest share the others.
        db.executeScript(QStringLiteral(
            "UPDATE AAAAAGE SET CHECKCLIENT = 1 WHERE SelfID = '%1';"
            "INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName) VALUES ('00001', '00000', '01', '客户');"
            "WITH RECURSIVE u(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM u WHERE i < %2 - 1) "
            "INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName) "
            "SELECT printf('00001%05d', i), '00001', printf('01%05d', i), '客户' || i FROM u;"
            "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %3 / 2) "
            "INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
            "SELECT i, printf('2026-%02d-15', i % 12 + 1), i % 12 + 1, 1, i, 2, '00000', '00002', '00002' FROM v;"
            "WITH RECURSIVE l(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM l WHERE i < %3 - 1) "
            "INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, ClientID, COMMENT, DEBITTOTAL, LENDTOTAL) "
            "SELECT i / 2 + 1, (i / 2 + 1) % 12 + 1, printf('2026-%02d-15', (i / 2 + 1) % 12 + 1), '%1', "
            "printf('00001%05d', CASE WHEN i < %4 THEN 0 ELSE 1 + i % (%2 - 1) END), '销售', "
            "CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END, CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END FROM l;"
            "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
            "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
            "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;")
                             .arg(subject)
                             .arg(kUnits)
                             .arg(kLines)
                             .arg(kLinesOfTheFirst));
        // The client logs in only after the rows, and the period balances summed from them, are in
        // place.
        if (!ConnectAsAdministrator(dm, server.port(), QStringLiteral("Bench")))
            throw std::runtime_error("no login");
    }
    // Declared first, so the server exists before the constructor's body asks for its port and
    // account set path.
    InProcessServer server;
    TDataModule1 dm;
    QString subject;
};

// Made by main's setup before any benchmark runs and reset by its teardown afterwards.
std::unique_ptr<AuxiliarySet> theSet;

// Conditions covering periods 1 to 12, every period the script writes (i % 12 + 1), on the
// customer dimension of the chosen subject.
TAuxConditions customers()
{
    TAuxConditions c;
    c.Dimension = u'C';
    c.SubjectId = theSet->subject;
    c.FirstPeriod = 1;
    c.LastPeriod = 12;
    return c;
}

// Each iteration fills a new data set, so the rows counter shows one listing and not a running
// total.
void BM_CustomerBalanceList(benchmark::State &state)
{
    for (auto _ : state) {
        TQueryDataSet ds;
        if (!QueryAuxBook(customers(), QStringLiteral("KX"), QString(), ds))
            state.SkipWithError("refused");
        state.counters["rows"] = ds.RecordCount();
    }
}
BENCHMARK(BM_CustomerBalanceList)->Unit(benchmark::kMillisecond);

void BM_DetailBookOfOneCustomer(benchmark::State &state)
{
    for (auto _ : state) {
        TQueryDataSet ds;
        if (!QueryAuxBook(customers(), QStringLiteral("KXM"), QStringLiteral("'0000100000'"), ds))
            state.SkipWithError("refused");
        state.counters["rows"] = ds.RecordCount();
    }
}
BENCHMARK(BM_DetailBookOfOneCustomer)->Unit(benchmark::kMillisecond);

} // namespace

// The set is built before the benchmarks and dropped after them.
int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(
        argc, argv, [] { theSet = std::make_unique<AuxiliarySet>(); }, [] { theSet.reset(); });
}
