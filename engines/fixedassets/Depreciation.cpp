/*
 * Picks a formula from the method name, then divides the depreciable remainder by a divisor built
 * from the months, or workload, still to go; the rate is the amount as a percentage of cost.
 */
#include "Depreciation.h"

#include <cmath>

namespace {

enum class Formula { None, StraightLine, DoubleDeclining, SumOfYears, Workload };

Formula FormulaOf(const QString &method, double pmonth)
{
    const QString sumOfYears = QStringLiteral("年数总和法");
    // The order matters: a one-year sum-of-years asset runs straight line.
    if (method == QStringLiteral("平均年限法(一)"))
        return Formula::StraightLine;
    if (pmonth == 12 && method == sumOfYears)
        return Formula::StraightLine;
    if (method == QStringLiteral("平均年限法(二)") || method == QStringLiteral("平均年限法"))
        return Formula::StraightLine;
    if (method == QStringLiteral("双倍余额递减法"))
        return Formula::DoubleDeclining;
    if (method == sumOfYears)
        return Formula::SumOfYears;
    if (method == QStringLiteral("工作量法"))
        return Formula::Workload;
    return Formula::None;
}

} // namespace

bool CalcMonthlyDepreciation(const QString &method, double &monthlyRate, double &monthlyAmount,
                             double oriTotal, double /*hisdep*/, double netValue, double /*pvalrate*/,
                             double pvalue, double pmonth, double amonth, double workload)
{
    monthlyRate = 0;
    monthlyAmount = 0;
    // Zero cost, zero life or nothing left to run returns false, with both outputs already zeroed.
    if (oriTotal == 0 || pmonth == 0 || pmonth <= amonth)
        return false;
    const double rest = netValue - pvalue; // the depreciable rest
    const double togo = pmonth - amonth;   // months, or workload, still to go
    const long long togoWhole = static_cast<long long>(std::trunc(togo));
    double dividend = rest, divisor = 0;
    switch (FormulaOf(method, pmonth)) {
    case Formula::None:
        return false;
    case Formula::StraightLine:
        divisor = togo;
        break;
    case Formula::DoubleDeclining:
        // The last two years run straight line to the residual value; before them the
        // net value is spread without the residual.
        if (togo <= 24) {
            divisor = togo;
        } else {
            const long long years = static_cast<long long>(std::trunc(pmonth / 12));
            const long long m = togoWhole % 12;
            dividend = netValue;
            // Example with a 60-month life and 12 months done: togo is 48, years 5, m 0, so the
            // divisor is 30. With 10 months done, togo is 50, m 2, and the divisor is 30 - 10 =
            // 20.
            divisor = double(6 * years - (m == 0 ? 0 : 12 - m));
        }
        break;
    case Formula::SumOfYears: {
        // A whole number of years counts as one fewer year plus 12 months: togo 36 gives q 2, m 12
        // and divisor 24, while togo 30 gives q 2, m 6 and divisor 18.
        long long q = togoWhole / 12, m = togoWhole % 12;
        if (q > 0 && m == 0) {
            --q;
            m = 12;
        }
        divisor = double(6 * q + m);
        break;
    }
    case Formula::Workload:
        if (togoWhole == 0)
            return false;
        // The remaining whole workload units share the rest, times this period's workload; e.g.
        // rest 9000, 3000 units left and workload 200 give 600.
        monthlyAmount = rest / double(togoWhole) * workload;
        monthlyRate = monthlyAmount / oriTotal * 100;
        return true;
    }
    if (divisor == 0)
        return false;
    monthlyAmount = dividend / divisor;
    monthlyRate = monthlyAmount / oriTotal * 100;
    return true;
}
