// The salary formula engine over a payroll: a 30-line method with nested IF / ELSE IF
// blocks, run once per employee as the salary sheet does (Params, Calculate, Results).
// Target: 10,000 employees under 100 ms (Release).
//
//   build/release/bench/bench_salary

#include "SalaryFormula.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The salary method run per employee: base wage, piece wage and years of service pick the
// allowance and bonus through the nested IF / ELSE IF branches, and the totals follow from them.
const char *const kMethod =
    "基本 = 基本工资\n"
    "计件 = 计件工资\n"
    "工龄 = 工龄年数(1)\n"
    "IF 基本 >= 10000\n"
    "  岗位津贴 = 基本 * 0.12\n"
    "  IF 工龄 > 10 && 计件 > 0\n"
    "    奖金 = 2000 + 计件 * 0.1\n"
    "  ELSE IF 工龄 > 5\n"
    "    奖金 = 1500\n"
    "  ELSE\n"
    "    奖金 = 1000\n"
    "  END\n"
    "ELSE IF 基本 >= 5000\n"
    "  岗位津贴 = 600\n"
    "  IF 工龄 > 5\n"
    "    奖金 = 800\n"
    "  ELSE\n"
    "    奖金 = 400\n"
    "  END\n"
    "ELSE\n"
    "  岗位津贴 = 300\n"
    "  奖金 = 计件 / 4\n"
    "END\n"
    "工龄工资 = 工龄 * 50\n"
    "应发 = 基本 + 计件 + 岗位津贴 + 奖金 + 工龄工资\n"
    "社保 = (基本 + 岗位津贴) * (0.08 + 0.02 + 0.005)\n"
    "公积金 = 基本 * 0.07\n"
    "扣款合计 = 社保 + 公积金\n"
    "实发 = 应发 - 扣款合计\n"
    "日薪 = 实发 / 21.75\n";

void SalaryPayroll(benchmark::State &state)
{
    const int employees = int(state.range(0));
    std::vector<long double> base(employees), piece(employees), years(employees);
    for (int i = 0; i < employees; ++i) {
        // Base wages fall in 2000..17999; for i = 100, 2000 + 13700 = 15700, piece 450, years 0,
        // which reaches the branch giving 奖金 = 1000.
        base[i] = 2000 + (i * 137) % 16000;
        piece[i] = (i % 3) * 450;
        years[i] = i % 20;
    }
    TCale engine;
    engine.Source.AddText(QString::fromUtf8(kMethod));
    // Turns the first string parameter into the index into the base, piece and years vectors.
    const auto row = [](const TCaleStringList &params) { return params[0].toInt(); };
    engine.RegisterFunction(QStringLiteral("基本工资"), [&](const TCaleStringList &p, std::span<const long double>) { return base[row(p)]; });
    engine.RegisterFunction(QStringLiteral("计件工资"), [&](const TCaleStringList &p, std::span<const long double>) { return piece[row(p)]; });
    engine.RegisterFunction(QStringLiteral("工龄年数"), [&](const TCaleStringList &p, std::span<const long double>) { return years[row(p)]; });
    long double total = 0;
    for (auto _ : state) {
        for (int i = 0; i < employees; ++i) {
            // Cleared so that each Calculate sees only this employee's index as its parameter.
            engine.Params.Clear();
            engine.Params.Add(QString::number(i));
            engine.Calculate();
            // Every result is summed so that the work cannot be dropped.
            for (const TResult &r : engine.Results)
                total += r.GetValue();
        }
    }
    benchmark::DoNotOptimize(total);
    // Counted per employee, so the rate reads as employees per second.
    state.SetItemsProcessed(state.iterations() * employees);
}
// The argument is the employee count read by state.range(0).
BENCHMARK(SalaryPayroll)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
