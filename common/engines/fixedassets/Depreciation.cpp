#include "Depreciation.h"

namespace {

enum class Formula { None, StraightLine, DoubleDeclining, SumOfYears, Workload };

Formula FormulaOf(const QString &method, qint64 pmonth)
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

Decimal whole(qint64 n)
{
    return Decimal(n, 0);
}

} // namespace

MonthlyDepreciation CalcMonthlyDepreciation(const DepreciationCard &card, int amountScale, int rateScale)
{
    MonthlyDepreciation result;
    result.amount = Decimal(0, amountScale);
    result.rate = Decimal(0, rateScale);
    const qint64 togo = card.pmonth - card.amonth; // months, or workload, still to go
    if (card.oriTotal.isZero() || card.pmonth == 0 || togo <= 0)
        return result;
    Decimal dividend = card.netValue - card.pvalue; // the depreciable rest
    qint64 divisor = togo;
    switch (FormulaOf(card.method, card.pmonth)) {
    case Formula::None:
        return result;
    case Formula::StraightLine:
        break;
    case Formula::DoubleDeclining:
        // The last two years run straight line to the residual value; before them the
        // net value is spread without the residual.
        if (togo > 24) {
            const qint64 years = card.pmonth / 12, m = togo % 12;
            dividend = card.netValue;
            divisor = 6 * years - (m == 0 ? 0 : 12 - m);
        }
        break;
    case Formula::SumOfYears: {
        qint64 q = togo / 12, m = togo % 12;
        if (q > 0 && m == 0) {
            --q;
            m = 12;
        }
        divisor = 6 * q + m;
        break;
    }
    case Formula::Workload:
        dividend = dividend * card.workload;
        break;
    }
    if (divisor == 0)
        return result;
    // amount = dividend / divisor and rate = amount / oriTotal x 100, each from the exact
    // quotient, so the rate does not inherit the amount's rounding.
    result.applies = true;
    result.amount = Decimal::divide(dividend, whole(divisor), amountScale, false);
    result.rate = Decimal::divide(dividend * whole(100), whole(divisor) * card.oriTotal, rateScale, false);
    return result;
}
