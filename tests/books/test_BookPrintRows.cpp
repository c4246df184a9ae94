// The rows of a printed book and their pages: the carried sums at the foot and head of each
// page, months padded to begin on a new page, short books and books without rows.

#include "BookPrintRows.h"
#include "NumberRoutines.h"

#include <gtest/gtest.h>

namespace {

// count voucher rows of one period, the i-th debiting i.
std::vector<TBookVoucherRow> OneMonth(int count, int period = 3)
{
    std::vector<TBookVoucherRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("2026-%1-10").arg(period, 2, 10, QLatin1Char('0')), QString::number(i),
                        QStringLiteral("第%1笔").arg(i), QStringLiteral("F"), period, Decimal(i, 0), Decimal()});
    return rows;
}

QString Caption(const TBookRows &rows, int r) { return rows.at(r).value(2); }

// The voucher numbers in the order the rows show them.
QStringList Numbers(const TBookRows &rows)
{
    QStringList numbers;
    for (size_t r = 1; r < rows.size(); ++r)
        if (!rows[r].value(0).isEmpty())
            numbers << rows[r][1];
    return numbers;
}

TEST(BookPrintRows, TenLinesAPageWithBothCarriedSums)
{
    const TBookRows book = PrepareBookRows(OneMonth(25), Decimal(100, 0), QStringLiteral("d"));
    ASSERT_EQ(book.size(), 29u);   // titles, opening, 25 rows, 当前合计, 本年累计
    EXPECT_EQ(Caption(book, 1), QStringLiteral("期初金额"));
    EXPECT_EQ(book[26][6], FloatToStrKind(3, 100 + 325));   // the running balance
    int pages = 0;
    const TBookRows out = PaginateBook(book, {10, true, true, false}, pages);
    EXPECT_EQ(pages, 4);
    ASSERT_EQ(out.size(), 35u);
    EXPECT_EQ(Caption(out, 33), QStringLiteral("当前合计"));
    EXPECT_EQ(Caption(out, 34), QStringLiteral("本年累计"));
    // Each page carries the month's sums up to its last voucher row: 8, 16 and 24 rows.
    for (const auto &[line, vouchers] : {std::pair{10, 8}, std::pair{20, 16}, std::pair{30, 24}}) {
        const QString sum = QString::number(vouchers * (vouchers + 1) / 2);
        for (int r : {line, line + 1}) {
            EXPECT_EQ(Caption(out, r), r == line ? QStringLiteral("见下页") : QStringLiteral("承上页")) << r;
            EXPECT_EQ(out[r][3], sum) << r;
            EXPECT_EQ(out[r][4], QStringLiteral("0")) << r;
            EXPECT_EQ(out[r][5], QStringLiteral("借")) << r;
            EXPECT_EQ(out[r][6], sum) << r;
        }
    }
    QStringList expected;
    for (int i = 1; i <= 25; ++i)
        expected << QString::number(i);
    EXPECT_EQ(Numbers(out), expected);
}

TEST(BookPrintRows, WithoutTheFootSumThePagesLastLineStaysEmpty)
{
    int pages = 0;
    const TBookRows out = PaginateBook(PrepareBookRows(OneMonth(12), Decimal(), QStringLiteral("d")), {10, false, true, false}, pages);
    EXPECT_TRUE(out[10].join(QString()).isEmpty());
    EXPECT_EQ(Caption(out, 11), QStringLiteral("承上页"));
    // The voucher that would have fallen on line 10 follows the carried row.
    EXPECT_EQ(out[12][1], QStringLiteral("9"));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(Numbers(out).size(), 12);
}

TEST(BookPrintRows, MonthsArePaddedToBeginOnANewPage)
{
    std::vector<TBookVoucherRow> rows = OneMonth(3, 3);
    for (const TBookVoucherRow &r : OneMonth(2, 4))
        rows.push_back(r);
    const TBookRows book = PrepareBookRows(rows, Decimal(), QStringLiteral("d"));
    EXPECT_EQ(book[5][3], FloatToStrKind(3, 6));   // 本月合计 of March
    int pages = 0;
    const TBookRows out = PaginateBook(book, {10, true, true, true}, pages);
    // The opening and three rows on lines 1-4, fillers to 7, the month's totals on 8 and 9.
    for (int r = 5; r <= 7; ++r) {
        EXPECT_EQ(out[r][1], QStringLiteral("-")) << r;
        EXPECT_EQ(out[r][2], QStringLiteral("-")) << r;
    }
    EXPECT_EQ(Caption(out, 8), QStringLiteral("本月合计"));
    EXPECT_EQ(Caption(out, 9), QStringLiteral("累    计"));
    EXPECT_EQ(Caption(out, 10), QStringLiteral("见下页"));
    EXPECT_EQ(Caption(out, 11), QStringLiteral("承上页"));
    EXPECT_EQ(out[12][0], QStringLiteral("2026-04-10"));
    EXPECT_EQ(pages, 2);
}

TEST(BookPrintRows, AMonthTotalOnAPagesLastLineButOneMovesOnWithItsCumulativeRow)
{
    // The opening and seven rows fill lines 1-8 and March's total takes line 9, so that its
    // cumulative row would fall on the carried line.
    std::vector<TBookVoucherRow> rows = OneMonth(7, 3);
    for (const TBookVoucherRow &r : OneMonth(1, 4))
        rows.push_back(r);
    int pages = 0;
    const TBookRows out = PaginateBook(PrepareBookRows(rows, Decimal(), QStringLiteral("d")), {10, true, false, false}, pages);
    EXPECT_EQ(out[9][1], QStringLiteral("-"));
    EXPECT_EQ(Caption(out, 10), QStringLiteral("见下页"));
    EXPECT_EQ(out[10][3], QString::number(28));
    EXPECT_EQ(Caption(out, 11), QStringLiteral("本月合计"));
    EXPECT_EQ(Caption(out, 12), QStringLiteral("累    计"));
    EXPECT_EQ(out[13][0], QStringLiteral("2026-04-10"));
    EXPECT_EQ(pages, 2);
}

TEST(BookPrintRows, ShortAndEmptyBooks)
{
    int pages = 0;
    PaginateBook(PrepareBookRows(OneMonth(3), Decimal(), QStringLiteral("d")), {80, true, true, true}, pages);
    EXPECT_EQ(pages, 1);
    const TBookRows empty = PrepareBookRows({}, Decimal(), QStringLiteral("l"));
    ASSERT_EQ(empty.size(), 3u);
    for (int r : {1, 2}) {
        EXPECT_EQ(empty[r][3], FloatToStrKind(3, 0));
        EXPECT_EQ(empty[r][5], QStringLiteral("平"));
        EXPECT_EQ(empty[r][6], QStringLiteral("0"));
    }
    EXPECT_EQ(Caption(empty, 1), QStringLiteral("当前合计"));
    EXPECT_EQ(Caption(empty, 2), QStringLiteral("本年累计"));
    PaginateBook(empty, {80, true, true, true}, pages);
    EXPECT_EQ(pages, 1);
}

TEST(BookPrintRows, ACreditSubjectShowsItsBalanceOnItsOwnSide)
{
    std::vector<TBookVoucherRow> rows{{QStringLiteral("2026-01-05"), QStringLiteral("1"), QString(), QString(), 1, Decimal(), Decimal(300, 0)},
                                      {QStringLiteral("2026-01-06"), QStringLiteral("2"), QString(), QString(), 1, Decimal(500, 0), Decimal()}};
    const TBookRows book = PrepareBookRows(rows, Decimal(100, 0), QStringLiteral("l"));
    EXPECT_EQ(book[1][5], QStringLiteral("贷"));
    EXPECT_EQ(book[2][5], QStringLiteral("贷"));
    EXPECT_EQ(book[2][6], FloatToStrKind(3, 400));
    EXPECT_EQ(book[3][5], QStringLiteral("借"));   // 100 + 300 - 500: a debit balance
    EXPECT_EQ(book[3][6], FloatToStrKind(3, 100));
    // The totals show their own net, whatever the subject's side.
    EXPECT_EQ(book[4][5], QStringLiteral("借"));
    EXPECT_EQ(book[4][6], FloatToStrKind(3, 200));
}

// Three hundred trillion and a few fen: a double keeps steps of 1/16 there, so the fen of the
// running balance, the totals and the carried sums would be lost or changed.
TEST(BookPrintRows, FiguresBeyondADoublesDigitsStayExact)
{
    const Decimal big = *Decimal::parse(u"300000000000000.01");
    std::vector<TBookVoucherRow> rows{{QStringLiteral("2026-03-05"), QStringLiteral("1"), QString(), QString(), 3, big, Decimal()},
                                      {QStringLiteral("2026-03-06"), QStringLiteral("2"), QString(), QString(), 3, Decimal(), Decimal(1, 2)}};
    const TBookRows book = PrepareBookRows(rows, Decimal(3, 2), QStringLiteral("d"));
    EXPECT_EQ(book[2][3], QStringLiteral("300000000000000.01"));
    EXPECT_EQ(book[2][6], QStringLiteral("300000000000000.04"));
    EXPECT_EQ(book[3][6], QStringLiteral("300000000000000.03"));
    EXPECT_EQ(book[4][6], QStringLiteral("300000000000000"));   // 当前合计: its own net
    Decimal debit, credit;
    SumMonthBack(book, 3, debit, credit);
    EXPECT_EQ(debit, big);
    EXPECT_EQ(credit, Decimal(1, 2));
    int pages = 0;
    const TBookRows out = PaginateBook(book, {3, true, false, false}, pages);
    ASSERT_EQ(Caption(out, 3), QStringLiteral("见下页"));
    EXPECT_EQ(out[3][3], QStringLiteral("300000000000000.01"));
    EXPECT_EQ(out[3][6], QStringLiteral("300000000000000.01"));
}

TEST(BookPrintRows, PagesTooShortForTheCarriedLinesStillMoveOn)
{
    int pages = 0;
    for (const TBookPageSettings &settings : {TBookPageSettings{1, true, false, false}, TBookPageSettings{2, true, true, false},
                                              TBookPageSettings{1, false, false, false}}) {
        const TBookRows out = PaginateBook(PrepareBookRows(OneMonth(5), Decimal(), QStringLiteral("d")), settings, pages);
        EXPECT_EQ(Numbers(out).size(), 5);
    }
}

} // namespace
