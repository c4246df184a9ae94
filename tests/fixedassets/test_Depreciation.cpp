#include "Depreciation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString kStraight = QStringLiteral("平均年限法");
const QString kDouble = QStringLiteral("双倍余额递减法");
const QString kSumOfYears = QStringLiteral("年数总和法");
const QString kWorkload = QStringLiteral("工作量法");

struct Card {
    QString method;
    double oriTotal = 12000, netValue = 12000, pvalue = 600, pmonth = 60, amonth = 0, workload = 0;
};

struct Outcome {
    bool applied;
    double amount, rate;
};

Outcome Depreciate(const Card &c)
{
    Outcome o{};
    // Hisdep and Pvalrate are passed as values the routine must not read.
    o.applied = CalcMonthlyDepreciation(c.method, o.rate, o.amount, c.oriTotal, 1e9, c.netValue, 77,
                                        c.pvalue, c.pmonth, c.amonth, c.workload);
    return o;
}

double Round2(double v)
{
    return std::round(v * 100) / 100;
}

// Depreciates month by month, each amount rounded to cents, and sums the years.
std::vector<double> YearlyTotals(const QString &method, double cost, double residual, int months)
{
    std::vector<double> years(months / 12, 0.0);
    double net = cost;
    for (int m = 0; m < months; ++m) {
        const Outcome o = Depreciate({method, cost, net, residual, double(months), double(m), 0});
        EXPECT_TRUE(o.applied) << m;
        const double amount = Round2(o.amount);
        net -= amount;
        years[m / 12] += amount;
    }
    return years;
}

} // namespace

TEST(Depreciation, WorkedValues)
{
    struct Case { Card card; double amount, rate; };
    const Case cases[] = {
        {{kStraight}, 190, 190.0 / 120},
        {{QStringLiteral("平均年限法(一)")}, 190, 190.0 / 120},
        {{QStringLiteral("平均年限法(二)")}, 190, 190.0 / 120},
        {{kDouble}, 400, 400.0 / 120},
        {{kDouble, 12000, 9000, 600, 60, 13}, 9000.0 / 29, 9000.0 / 29 / 120},
        {{kDouble, 12000, 3000, 600, 60, 40}, 120, 1},
        {{kDouble, 12000, 3000, 600, 60, 36}, 2400.0 / 24, 2400.0 / 24 / 120},     // 24 to go: even
        {{kDouble, 12000, 3000, 600, 60, 35}, 3000.0 / (30 - 11), 3000.0 / 19 / 120}, // 25 to go
        {{kSumOfYears}, 11400.0 / 36, 11400.0 / 36 / 120},
        {{kSumOfYears, 12000, 12000, 600, 60, 13}, 11400.0 / 29, 11400.0 / 29 / 120},
        {{kSumOfYears, 1200, 1200, 0, 12}, 100, 100.0 / 12},
        {{kSumOfYears, 2400, 2400, 0, 24}, 2400.0 / 18, 2400.0 / 18 / 24},
        {{kWorkload, 50000, 50000, 2000, 100000, 20000, 1500}, 900, 1.8},
        {{kWorkload, 50000, 50000, 2000, 100000, 20000, 0}, 0, 0},
        {{kStraight, 12000, 500, 600, 60, 59}, -100, -100.0 / 120},
    };
    for (const Case &c : cases) {
        const Outcome o = Depreciate(c.card);
        EXPECT_TRUE(o.applied) << c.card.method.toStdString() << ' ' << c.card.amonth;
        EXPECT_NEAR(o.amount, c.amount, 1e-9) << c.card.method.toStdString() << ' ' << c.card.amonth;
        EXPECT_NEAR(o.rate, c.rate, 1e-9) << c.card.method.toStdString() << ' ' << c.card.amonth;
    }
}

TEST(Depreciation, NothingAppliesWithoutCostLifeOrMethod)
{
    const Card cases[] = {
        {kStraight, 0},
        {kStraight, 12000, 12000, 600, 0},
        {kStraight, 12000, 12000, 600, 60, 60},
        {kStraight, 12000, 12000, 600, 60, 61},
        {QString()},
        {QStringLiteral("直线法")},
        {kWorkload, 50000, 50000, 2000, 100, 99.5, 10}, // less than a whole unit to go
        {kSumOfYears, 1000, 1000, 0, 10, 9.5},          // divisor 6 x 0 + 0
        {kDouble, 1000, 1000, 0, 12, -18},              // divisor 6 x 1 - 6
    };
    for (const Card &c : cases) {
        const Outcome o = Depreciate(c);
        EXPECT_FALSE(o.applied) << c.method.toStdString() << ' ' << c.pmonth << ' ' << c.amonth;
        EXPECT_EQ(o.amount, 0);
        EXPECT_EQ(o.rate, 0);
    }
}

TEST(Depreciation, FiveYearsMatchTheTextbookFigures)
{
    struct Case { QString method; std::vector<double> years; };
    const Case cases[] = {
        {kStraight, {192000, 192000, 192000, 192000, 192000}},
        {kDouble, {400000, 240000, 144000, 88000, 88000}},
        {kSumOfYears, {320000, 256000, 192000, 128000, 64000}},
    };
    for (const Case &c : cases) {
        const std::vector<double> years = YearlyTotals(c.method, 1000000, 40000, 60);
        ASSERT_EQ(years.size(), c.years.size());
        for (size_t y = 0; y < years.size(); ++y)
            EXPECT_NEAR(years[y], c.years[y], 0.05) << c.method.toStdString() << " year " << y + 1;
    }
}

TEST(Depreciation, UnitsOfProductionFollowTheDistance)
{
    const Outcome first = Depreciate({kWorkload, 600000, 600000, 30000, 500000, 0, 4000});
    EXPECT_NEAR(first.amount, 4560, 1e-9);

    // Sixty months of varying use: every month 1.14 per km, whatever the distance.
    double net = 600000, done = 0;
    for (int m = 0; m < 60; ++m) {
        const double km = 2000 + (m * 37) % 5000;
        const Outcome o = Depreciate({kWorkload, 600000, net, 30000, 500000, done, km});
        ASSERT_TRUE(o.applied);
        const double amount = Round2(o.amount);
        EXPECT_NEAR(amount, Round2(km * 1.14), 0.011) << m;
        net -= amount;
        done += km;
    }
}
