#include "IncomeTax.h"
#include "IncomeTaxFile.h"
#include "TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

Decimal D(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

std::string Text(const Decimal &d)
{
    return d.toString().toStdString();
}

// The monthly table of the current law, as an accountant types it from the published table.
TIncomeTaxTable Table5000()
{
    return {D("5000"), {{D("0"), D("3000"), D("0.03"), D("0")}, {D("3000"), D("12000"), D("0.10"), D("210")},
                        {D("12000"), D("25000"), D("0.20"), D("1410")}, {D("25000"), D("35000"), D("0.25"), D("2660")},
                        {D("35000"), D("55000"), D("0.30"), D("4410")}, {D("55000"), D("80000"), D("0.35"), D("7160")},
                        {D("80000"), D("0"), D("0.45"), D("15160")}}};
}

// The published form worked in whole cents and percent: the taxable part in cents times the
// rate in percent gives ten-thousandths of a yuan, less the deduction, rounded to cents with
// a half going up; never below zero.
struct PublishedBracket { qint64 upToYuan; qint64 percent; qint64 deductionYuan; };
const PublishedBracket kPublished[] = {{3000, 3, 0}, {12000, 10, 210}, {25000, 20, 1410}, {35000, 25, 2660},
                                       {55000, 30, 4410}, {80000, 35, 7160}, {0, 45, 15160}};

qint64 PublishedTaxCents(qint64 incomeCents)
{
    const qint64 d = incomeCents - 500000;
    if (d <= 0)
        return 0;
    for (const PublishedBracket &b : kPublished)
        if (b.upToYuan == 0 || d <= b.upToYuan * 100) {
            const qint64 tenThousandths = d * b.percent - b.deductionYuan * 10000;
            return tenThousandths <= 0 ? 0 : (tenThousandths + 50) / 100;
        }
    return -1;
}

// Every bracket edge, a cent either side, the threshold, and amounts whose tax ends in an
// exact half cent.
std::vector<qint64> IncomesInCents()
{
    std::vector<qint64> incomes = {0, 100, 499999, 500000, 500001, 800015, 800005, 1250005, 1500000,
                                   2000000, 10000000, 25000000};
    for (const PublishedBracket &b : kPublished)
        if (b.upToYuan != 0)
            for (qint64 delta : {-1, 0, 1})
                incomes.push_back(500000 + b.upToYuan * 100 + delta);
    return incomes;
}

} // namespace

TEST(IncomeTax, AgreesWithThePublishedQuickDeductionFormToTheCent)
{
    const TIncomeTaxTable table = Table5000();
    ASSERT_EQ(table.Problem(), QString());
    for (qint64 cents : IncomesInCents()) {
        const Decimal tax = table.CalcIncomeTax(Decimal(cents, 2));
        EXPECT_EQ(tax, Decimal(PublishedTaxCents(cents), 2)) << cents << " cents gave " << Text(tax);
        EXPECT_EQ(tax.scale(), 2);
    }
}

TEST(IncomeTax, KnownAmounts)
{
    const TIncomeTaxTable table = Table5000();
    struct Case { const char *income, *tax; };
    const Case cases[] = {
        {"15000", "790.00"},  // 10000 x 10% - 210, the quick deduction taken as such
        {"8000.15", "90.02"}, // 90.015: an exact half cent rounds away from zero
        {"8000", "90.00"},    // the first bracket's maximum belongs to it
        {"8000.01", "90.00"}, // 300.001 - 210, just into the second bracket
        {"5000", "0.00"},     // at the threshold
        {"-300", "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(table.CalcIncomeTax(D(c.income))), c.tax) << c.income;
}

TEST(IncomeTax, RowsCountInOrderOfTheirLowerBound)
{
    TIncomeTaxTable table = Table5000();
    std::reverse(table.Brackets.begin(), table.Brackets.end());
    std::swap(table.Brackets[1], table.Brackets[4]);
    EXPECT_EQ(table.Problem(), QString());
    EXPECT_EQ(Text(table.CalcIncomeTax(D("15000"))), "790.00");
    EXPECT_EQ(Text(table.CalcIncomeTax(D("120000"))), "36590.00");
}

TEST(IncomeTax, EmptyTableTaxesNothing)
{
    const TIncomeTaxTable table{D("5000"), {}};
    EXPECT_EQ(table.Problem(), QString());
    EXPECT_TRUE(table.CalcIncomeTax(D("100000")).isZero());
    EXPECT_EQ(table.FindBracket(D("100")), nullptr);
}

// A table that begins above zero: an amount short of its first minimum pays nothing, and a
// deduction larger than the bracket's own part never makes the tax negative.
TEST(IncomeTax, NeverNegative)
{
    const TIncomeTaxTable table{D("0"), {{D("1000"), D("2000"), D("0.05"), D("80")}, {D("2000"), D("0"), D("0.2"), D("380")}}};
    EXPECT_EQ(table.Problem(), QString());
    EXPECT_EQ(Text(table.CalcIncomeTax(D("500"))), "0.00");
    EXPECT_EQ(Text(table.CalcIncomeTax(D("1500"))), "0.00");
    EXPECT_EQ(Text(table.CalcIncomeTax(D("2000"))), "20.00");
    EXPECT_EQ(Text(table.CalcIncomeTax(D("3000"))), "220.00");
}

TEST(IncomeTax, RefusesTablesWithAGapOrOverlapOrALimitedTop)
{
    struct Case { const char *what; int row; const char *min, *max; };
    const Case cases[] = {
        {"gap", 1, "3500", "12000"},
        {"overlap", 2, "11000", "25000"},
        {"max not above min", 3, "25000", "25000"},
        {"unlimited in the middle", 4, "35000", "0"},
        {"top bracket limited", 6, "80000", "100000"},
    };
    for (const Case &c : cases) {
        TIncomeTaxTable table = Table5000();
        table.Brackets[c.row].Min = D(c.min);
        table.Brackets[c.row].Max = D(c.max);
        EXPECT_FALSE(table.Problem().isEmpty()) << c.what;
    }
    TIncomeTaxTable rate = Table5000();
    rate.Brackets[2].Rate = D("1.2");
    EXPECT_FALSE(rate.Problem().isEmpty());
    TIncomeTaxTable negative = Table5000();
    negative.Brackets[2].QuickDeduction = D("-1");
    EXPECT_FALSE(negative.Problem().isEmpty());
}

// A quick deduction must follow from the bracket below it; the first that does not is named
// with the figure it should have (the cumulative-tax form of a table reads as mistyped).
TEST(IncomeTax, QuickDeductionsFollowFromTheBracketBelow)
{
    EXPECT_EQ(Table5000().QuickDeductionProblem(), QString());
    const struct {
        const char *what;
        int row;
        const char *deduction;
        QString problem;
    } cases[] = {
        {"a mistyped deduction", 2, "1140", QStringLiteral("第3级税率（12000以上）的速算扣除数应为1410，表中为1140。")},
        {"the tax up to the minimum in its place", 1, "90", QStringLiteral("第2级税率（3000以上）的速算扣除数应为210，表中为90。")},
        {"a cent off", 6, "15160.01", QStringLiteral("第7级税率（80000以上）的速算扣除数应为15160，表中为15160.01。")},
        {"below the cent", 6, "15160.004", QString()},
    };
    for (const auto &c : cases) {
        TIncomeTaxTable table = Table5000();
        table.Brackets[c.row].QuickDeduction = D(c.deduction);
        EXPECT_EQ(table.QuickDeductionProblem(), c.problem) << c.what;
    }
}

TEST(IncomeTax, TheStandardFileHoldsTheCurrentMonthlyTable)
{
    QFile file(LedraSourceDir() + QStringLiteral("/data/payroll/income-tax-2018.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<TIncomeTaxFile> parsed = ParseIncomeTaxFile(QString::fromUtf8(file.readAll()), &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    EXPECT_EQ(parsed->Law, QStringLiteral("中华人民共和国个人所得税法"));
    EXPECT_EQ(parsed->Year, 2018);
    for (qint64 cents : IncomesInCents())
        EXPECT_EQ(parsed->Table.CalcIncomeTax(Decimal(cents, 2)), Decimal(PublishedTaxCents(cents), 2)) << cents;
}

TEST(IncomeTax, FileLinesThatCannotBeReadAreRefused)
{
    const char *const texts[] = {
        "law X 2018\nthreshold 5000\nbracket 0 3000 3\n",                            // a word short
        "law X 2018\nthreshold 5000\nbracket 0 3000 3 0\nbracket 3500 0 10 210\n",    // a gap
        "law X 2018\nthreshold five\nbracket 0 0 3 0\n",
        "threshold 5000\nbracket 0 0 3 0\n",                                          // no law
    };
    for (const char *text : texts) {
        QString error;
        EXPECT_FALSE(ParseIncomeTaxFile(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}
