// A month's salary sheet of 2,000 employees with 30 wage items on a child server over the
// wire, as the sheet's save sends it: every employee's typed values, the formula run over
// every row by the server, the income tax computed, and the month written in one
// transaction. Each run starts from a freshly filled set.
// Target: under 1 s (Release).
//
//   build/release/bench/bench_salary_sheet

#include "BenchClient.h"
#include "BenchMain.h"
#include "ChildServer.h"
#include "TsqlEngine.h"

#include <QApplication>

namespace {

constexpr int kItems = 30;   // the income tax, 19 incomes and 10 deductions

// The employees (each with a base wage), the items with taxable flags and the books opened
// in period 1.
void fillPayroll(const ChildServer &child, int employees)
{
    server::Database db;
    db.open(child.accountSetPath(QStringLiteral("Bench")), false);
    tsql::install(db);
    server::ServerWrite serverRows(db);
    QString items;
    for (int i = 1; i < kItems; ++i)
        items += QStringLiteral("INSERT INTO AAAAAIR (Id, orderid, ShortName, type, Tax) VALUES (%1, %1, '项目%1', '%2', %3);")
                     .arg(i)
                     .arg(i < 20 ? QStringLiteral("I") : QStringLiteral("D"))
                     .arg(i % 3 == 0 ? 0 : 1);
    db.executeScript(QStringLiteral(
        "DELETE FROM AAAAAIR WHERE Id <> 0; %2"
        "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < %1) "
        "INSERT INTO AAAAADG (SelfID, ParentID, IndexID, LongName, CodeName, Emolument, Incumbency, NodeIndex) "
        "SELECT printf('%05d', 10000 + i), '00000', 10000 + i, '职员' || i, 'E' || i, 3000 + i % 97 * 250, 1, 1 FROM v;"
        "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period', 'OpenPeriod');")
                         .arg(employees)
                         .arg(items));
}

QString typedValues(int employees)
{
    QString text;
    for (int e = 1; e <= employees; ++e) {
        text += QString::number(10000 + e);
        for (int i = 1; i < kItems; ++i)
            text += QStringLiteral("\t%1=%2.%3").arg(i).arg((e * 7 + i * 13) % 900).arg(i % 100, 2, 10, QLatin1Char('0'));
        text += u'\n';
    }
    return text;
}

const QString kFormula = QStringLiteral("项目1=基本工资()*0.1\n项目2=计件工资()+200\nIF 基本工资() > 20000\n项目3=500\nELSE\n项目3=300\nEND\n");

void BM_SaveSalarySheet(benchmark::State &state)
{
    const int employees = int(state.range(0));
    const QString values = typedValues(employees);
    const QString firstDay = QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate);
    for (auto _ : state) {
        state.PauseTiming();
        auto child = std::make_unique<ChildServer>(QStringLiteral("Bench"), QString(), 0);
        fillPayroll(*child, employees);
        TDataModule1 dm;
        if (!ConnectAsAdministrator(dm, child->port(), QStringLiteral("Bench")))
            state.SkipWithError("no login");
        state.ResumeTiming();
        int result = 0;
        QString message;
        dm.GetAppServer().SavePayrollSheet(firstDay, values, kFormula, 1, result, message);
        state.PauseTiming();
        if (result != 0)
            state.SkipWithError(qPrintable(message));
        child.reset();
        state.ResumeTiming();
    }
    state.counters["employees"] = double(employees);
}
BENCHMARK(BM_SaveSalarySheet)->Arg(2000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
