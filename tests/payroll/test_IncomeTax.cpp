#include "IncomeTax.h"

#include <gtest/gtest.h>

namespace {

// The official monthly tables in bracket form: Tax is the tax carried at the lower bound.
TIncomeTaxTable Table3500()
{
    return {3500, {{0, 1500, 0.03, 0}, {1500, 4500, 0.10, 45}, {4500, 9000, 0.20, 345},
                   {9000, 35000, 0.25, 1245}, {35000, 55000, 0.30, 7745},
                   {55000, 80000, 0.35, 13745}, {80000, 0, 0.45, 22495}}};
}

TIncomeTaxTable Table5000()
{
    return {5000, {{0, 3000, 0.03, 0}, {3000, 12000, 0.10, 90}, {12000, 25000, 0.20, 990},
                   {25000, 35000, 0.25, 3590}, {35000, 55000, 0.30, 6090},
                   {55000, 80000, 0.35, 12090}, {80000, 0, 0.45, 20840}}};
}

struct QuickDeduction { double upTo, rate, deduction; };

// The published form: taxable part x rate - quick deduction.
double OfficialTax(double d, const std::vector<QuickDeduction> &form)
{
    if (d <= 0)
        return 0;
    for (const QuickDeduction &q : form)
        if (q.upTo == 0 || d <= q.upTo)
            return d * q.rate - q.deduction;
    return 0;
}

const std::vector<QuickDeduction> kForm3500 = {{1500, 0.03, 0}, {4500, 0.10, 105}, {9000, 0.20, 555},
                                               {35000, 0.25, 1005}, {55000, 0.30, 2755},
                                               {80000, 0.35, 5505}, {0, 0.45, 13505}};
const std::vector<QuickDeduction> kForm5000 = {{3000, 0.03, 0}, {12000, 0.10, 210}, {25000, 0.20, 1410},
                                               {35000, 0.25, 2660}, {55000, 0.30, 4410},
                                               {80000, 0.35, 7160}, {0, 0.45, 15160}};

const double kIncomes[] = {0, 2000, 3500, 3500.01, 4999.99, 5000, 5000.01, 5500, 7999.99, 8000,
                           8000.01, 12500, 13500, 17000, 21600, 30000, 38500, 40000, 58500,
                           60000, 83500, 85000, 100000, 250000};

} // namespace

TEST(IncomeTax, AgreesWithTheOfficialQuickDeductionForms)
{
    const TIncomeTaxTable t3500 = Table3500(), t5000 = Table5000();
    for (double income : kIncomes) {
        EXPECT_NEAR(t3500.CalcIncomeTax(income), OfficialTax(income - 3500, kForm3500), 1e-6) << income;
        EXPECT_NEAR(t5000.CalcIncomeTax(income), OfficialTax(income - 5000, kForm5000), 1e-6) << income;
    }
}

TEST(IncomeTax, PicksTheBracketByExclusiveMinAndInclusiveMax)
{
    const TIncomeTaxTable t = Table3500();
    struct Case { double income, tax; };
    const Case cases[] = {
        {3500, 0}, {3000, 0}, {-100, 0},
        {5500, 95},                    // d 2000: (2000 - 1500) x 0.1 + 45
        {5000, 45},                    // d 1500 is the first bracket's maximum
        {5000.01, 45.001},             // just above it: the second bracket
        {83500, 22495},                // d 80000 still in the 35% bracket
        {1003500, 22495 + 920000 * 0.45}, // the last bracket has no limit
    };
    for (const Case &c : cases)
        EXPECT_NEAR(t.CalcIncomeTax(c.income), c.tax, 1e-6) << c.income;
}

TEST(IncomeTax, EmptyTableTaxesNothing)
{
    const TIncomeTaxTable t{3500, {}};
    EXPECT_EQ(t.CalcIncomeTax(100000), 0);
    EXPECT_EQ(t.FindBracket(100), nullptr);
}

// A table that begins above zero: an amount short of its first minimum is not taxed at the
// highest rate, nor below zero.
TEST(IncomeTax, AmountBelowTheFirstMinimumFallsToTheFirstBracket)
{
    const TIncomeTaxTable t{0, {{1000, 2000, 0.05, 0}, {2000, 0, 0.2, 50}}};
    ASSERT_EQ(t.FindBracket(500), &t.Brackets.first());
    ASSERT_EQ(t.FindBracket(1000), &t.Brackets.first());
    EXPECT_EQ(t.CalcIncomeTax(500), 0);
    EXPECT_EQ(t.CalcIncomeTax(1000), 0);
    EXPECT_NEAR(t.CalcIncomeTax(1500), 25, 1e-9);
    EXPECT_NEAR(t.CalcIncomeTax(3000), 250, 1e-9);
}
