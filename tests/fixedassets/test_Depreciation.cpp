// The monthly depreciation of the six method names in exact decimals: the worked values of
// each formula, the edge cases where nothing applies, one rounding of the exact quotient
// (half away from zero, where a double run rounds some half cents down) and whole lives
// that add up to the textbook figures to the cent.
#include "Depreciation.h"

#include <gtest/gtest.h>

void PrintTo(const Decimal &d, std::ostream *os)
{
    *os << d.toString().toStdString();
}

namespace {

const QString kStraight = QStringLiteral("平均年限法");
const QString kStraight1 = QStringLiteral("平均年限法(一)");
const QString kStraight2 = QStringLiteral("平均年限法(二)");
const QString kDouble = QStringLiteral("双倍余额递减法");
const QString kSumOfYears = QStringLiteral("年数总和法");
const QString kWorkload = QStringLiteral("工作量法");

Decimal D(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

struct Card {
    QString method;
    const char *oriTotal = "12000", *netValue = "12000", *pvalue = "600";
    qint64 pmonth = 60, amonth = 0;
    const char *workload = "0";
};

MonthlyDepreciation Depreciate(const Card &c, int amountScale = 6, int rateScale = 6)
{
    return CalcMonthlyDepreciation({c.method, D(c.oriTotal), D(c.netValue), D(c.pvalue), c.pmonth,
                                    c.amonth, D(c.workload)},
                                   amountScale, rateScale);
}

std::string Describe(const Card &c)
{
    return c.method.toStdString() + " cost " + c.oriTotal + " net " + c.netValue + " months "
        + std::to_string(c.pmonth) + "/" + std::to_string(c.amonth);
}

// Depreciates month by month at cents and sums the years.
std::vector<Decimal> YearlyTotals(const QString &method, const char *cost, const char *residual, int months)
{
    std::vector<Decimal> years(months / 12, Decimal(0, 2));
    Decimal net = D(cost);
    for (int m = 0; m < months; ++m) {
        const MonthlyDepreciation o = CalcMonthlyDepreciation({method, D(cost), net, D(residual), months, m, {}}, 2, 4);
        EXPECT_TRUE(o.applies) << m;
        net = net - o.amount;
        years[m / 12] = years[m / 12] + o.amount;
    }
    return years;
}

} // namespace

TEST(Depreciation, WorkedValuesAtSixPlaces)
{
    struct Case { Card card; const char *amount, *rate; };
    const Case cases[] = {
        {{kStraight}, "190", "1.583333"},
        {{kStraight1}, "190", "1.583333"},
        {{kStraight2}, "190", "1.583333"},
        {{kDouble}, "400", "3.333333"},
        {{kDouble, "12000", "9000", "600", 60, 13}, "310.344828", "2.586207"},   // 9000 / 29
        {{kDouble, "12000", "3000", "600", 60, 40}, "120", "1"},
        {{kDouble, "12000", "3000", "600", 60, 36}, "100", "0.833333"},          // 24 to go: even
        {{kDouble, "12000", "3000", "600", 60, 35}, "157.894737", "1.315789"},   // 25 to go: 3000 / 19
        {{kSumOfYears}, "316.666667", "2.638889"},                               // 11400 / 36
        {{kSumOfYears, "12000", "12000", "600", 60, 13}, "393.103448", "3.275862"}, // 11400 / 29
        {{kSumOfYears, "1200", "1200", "0", 12}, "100", "8.333333"},             // one year: straight
        {{kSumOfYears, "2400", "2400", "0", 24}, "133.333333", "5.555556"},      // 2400 / 18
        {{kWorkload, "50000", "50000", "2000", 100000, 20000, "1500"}, "900", "1.8"},
        {{kWorkload, "50000", "50000", "2000", 100000, 20000, "0"}, "0", "0"},
        {{kStraight, "12000", "500", "600", 60, 59}, "-100", "-0.833333"},       // residual above net
    };
    for (const Case &c : cases) {
        const MonthlyDepreciation o = Depreciate(c.card);
        EXPECT_TRUE(o.applies) << Describe(c.card);
        EXPECT_EQ(o.amount, D(c.amount)) << Describe(c.card) << " gave " << o.amount.toString().toStdString();
        EXPECT_EQ(o.rate, D(c.rate)) << Describe(c.card) << " gave " << o.rate.toString().toStdString();
    }
}

TEST(Depreciation, NothingAppliesWithoutCostLifeOrMethod)
{
    const Card cases[] = {
        {kStraight, "0"},
        {kStraight, "12000", "12000", "600", 0},
        {kStraight, "12000", "12000", "600", 60, 60},
        {kStraight, "12000", "12000", "600", 60, 61},
        {QString()},
        {QStringLiteral("直线法")},
        {kDouble, "1000", "1000", "0", 12, -18}, // divisor 6 x 1 - 6
    };
    for (const Card &c : cases) {
        const MonthlyDepreciation o = Depreciate(c, 2, 4);
        EXPECT_FALSE(o.applies) << Describe(c);
        EXPECT_EQ(o.amount, Decimal(0, 2)) << Describe(c);
        EXPECT_EQ(o.rate, Decimal(0, 4)) << Describe(c);
    }
}

// Exact half cents round away from zero under every method: 4,999.98 / 12 is 416.665, which
// a double holds as 416.66499999... and rounds down.
TEST(Depreciation, HalfCentsRoundAwayFromZeroUnderEveryMethod)
{
    struct Case { Card card; const char *amount, *rate; };
    const Case cases[] = {
        {{kStraight, "4999.98", "4999.98", "0", 12}, "416.67", "8.3333"},
        {{kStraight1, "4999.98", "4999.98", "0", 12}, "416.67", "8.3333"},
        {{kStraight2, "4999.98", "4999.98", "0", 12}, "416.67", "8.3333"},
        {{kSumOfYears, "4999.98", "4999.98", "0", 12}, "416.67", "8.3333"},
        {{kStraight, "4999.98", "-4999.98", "0", 12}, "-416.67", "-8.3333"},
        {{kDouble, "60000", "4999.98", "0", 60, 48}, "416.67", "0.6944"},        // last two years
        {{kDouble, "1000.02", "1000.02", "0", 48}, "41.67", "4.1667"},          // 1000.02 / 24 = 41.6675
        {{kSumOfYears, "1000.05", "1000.05", "0", 24, 23}, "1000.05", "100"},   // divisor 1
        {{kSumOfYears, "1800.09", "1800.09", "0", 24}, "100.01", "5.5556"},     // 1800.09 / 18 = 100.005
        {{kWorkload, "10000", "4999.98", "0", 1200, 0, "100"}, "416.67", "4.1667"},
    };
    for (const Case &c : cases) {
        const MonthlyDepreciation o = Depreciate(c.card, 2, 4);
        EXPECT_TRUE(o.applies) << Describe(c.card);
        EXPECT_EQ(o.amount.toString(), QString::fromLatin1(c.amount)) << Describe(c.card);
        EXPECT_EQ(o.rate, D(c.rate)) << Describe(c.card) << " gave " << o.rate.toString().toStdString();
    }
}

// Each month's cents are rounded on their own, so a year may stray a cent or two from the
// textbook; the life as a whole lands on cost less residual exactly.
TEST(Depreciation, FiveYearsMatchTheTextbookFigures)
{
    struct Case { QString method; std::vector<const char *> years; };
    const Case cases[] = {
        {kStraight, {"192000", "192000", "192000", "192000", "192000"}},
        {kDouble, {"400000", "240000", "144000", "88000", "88000"}},
        {kSumOfYears, {"320000", "256000", "192000", "128000", "64000"}},
    };
    for (const Case &c : cases) {
        const std::vector<Decimal> years = YearlyTotals(c.method, "1000000", "40000", 60);
        ASSERT_EQ(years.size(), c.years.size());
        Decimal life(0, 2);
        for (size_t y = 0; y < years.size(); ++y) {
            const Decimal off = years[y] - D(c.years[y]);
            EXPECT_LE(off < Decimal(0, 0) ? -off : off, D("0.05")) << c.method.toStdString() << " year " << y + 1;
            life = life + years[y];
        }
        EXPECT_EQ(life, D("960000")) << c.method.toStdString();
    }
}

TEST(Depreciation, UnitsOfProductionFollowTheDistance)
{
    EXPECT_EQ(Depreciate({kWorkload, "600000", "600000", "30000", 500000, 0, "4000"}).amount, D("4560"));

    // Sixty months of varying use: every month 1.14 per km, whatever the distance.
    Decimal net = D("600000");
    qint64 done = 0;
    for (int m = 0; m < 60; ++m) {
        const qint64 km = 2000 + (m * 37) % 5000;
        const MonthlyDepreciation o = CalcMonthlyDepreciation(
            {kWorkload, D("600000"), net, D("30000"), 500000, done, Decimal(km, 0)}, 2, 4);
        ASSERT_TRUE(o.applies);
        EXPECT_EQ(o.amount, Decimal(km * 114, 2)) << m;
        net = net - o.amount;
        done += km;
    }
}
