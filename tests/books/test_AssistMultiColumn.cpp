// The rows of the auxiliary multi-column book from its openings and voucher rows: the
// running balance over every column, the month and cumulative rows, the side words, and a
// range without vouchers. The figures are summed again here, independently of the book.

#include "AssistMultiColumn.h"

#include <gtest/gtest.h>

namespace {

Decimal Money(qint64 cents)
{
    return Decimal(cents, 2);
}

// A voucher with the same debit and credit on a few columns of `count`, zero elsewhere.
TMultiColumnVoucher Voucher(const QString &date, qint64 bill, int count, const QList<std::tuple<int, qint64, qint64>> &figures)
{
    TMultiColumnVoucher v{date, QStringLiteral("记-%1").arg(bill), bill, QList<Decimal>(count, Money(0)), QList<Decimal>(count, Money(0)), {}};
    for (const auto &[column, debit, credit] : figures) {
        v.Debit[column] = Money(debit);
        v.Credit[column] = Money(credit);
    }
    return v;
}

TMultiColumnBook Book(bool debitBook, int count)
{
    TMultiColumnBook book;
    book.DebitBook = debitBook;
    for (int k = 0; k < count; ++k)
        book.Columns << TMultiColumnOpening{Money(100 * k), Money(1000 + k), Money(500)};
    return book;
}

QStringList Labels(const QList<TMultiColumnRow> &rows)
{
    QStringList labels;
    for (const TMultiColumnRow &r : rows)
        labels << (r.Kind == TMultiColumnRowKind::Voucher ? QStringLiteral("v") : r.Label);
    return labels;
}

// 25 columns, vouchers on both sides of column 20 (the second group on the wire), a debit
// book from period 3 with the current period 4.
TEST(AssistMultiColumnRows, TwentyFiveColumnsRunTheBalanceOverEveryColumn)
{
    TMultiColumnBook book = Book(true, 25);
    book.FirstPeriod = 3;
    book.LastPeriod = 4;
    book.CurrentPeriod = 4;
    book.Item = {Money(123456), Money(90000), Money(40000)};
    book.Vouchers = {Voucher(QStringLiteral("2026-03-05"), 11, 25, {{0, 10000, 0}, {19, 0, 2500}, {24, 700, 0}}),
                     Voucher(QStringLiteral("2026-03-20"), 12, 25, {{20, 0, 30000}, {3, 150, 0}}),
                     Voucher(QStringLiteral("2026-04-02"), 13, 25, {{22, 5000, 100}})};
    const QList<TMultiColumnRow> rows = MultiColumnRows(book);
    ASSERT_EQ(Labels(rows), (QStringList{QStringLiteral("期初余额"), QStringLiteral("v"), QStringLiteral("v"), QStringLiteral("本月合计"),
                                         QStringLiteral("本月累计"), QStringLiteral("v"), QStringLiteral("当前合计"),
                                         QStringLiteral("当前累计")}));
    EXPECT_EQ(rows[0].Month, QStringLiteral("03"));
    EXPECT_EQ(rows[0].Balance, Money(123456));
    ASSERT_EQ(rows[0].Cells.size(), 25);
    EXPECT_EQ(rows[0].Cells[7], Money(700));

    Decimal balance = book.Item.Balance;
    for (const TMultiColumnRow &row : rows) {
        if (row.Kind != TMultiColumnRowKind::Voucher)
            continue;
        const TMultiColumnVoucher &v = *std::find_if(book.Vouchers.begin(), book.Vouchers.end(),
                                                     [&](const TMultiColumnVoucher &x) { return x.BillID == row.BillID; });
        Decimal debit, credit;
        for (int k = 0; k < 25; ++k) {
            debit = debit + v.Debit[k];
            credit = credit + v.Credit[k];
            EXPECT_EQ(row.Cells[k], v.Debit[k] - v.Credit[k]) << k;
        }
        balance = balance + debit - credit;
        EXPECT_EQ(row.Debit, debit);
        EXPECT_EQ(row.Credit, credit);
        EXPECT_EQ(row.Balance, balance);
        EXPECT_EQ(row.Label, v.Number);
    }
    EXPECT_EQ(rows[1].Day, QStringLiteral("05"));
    // March: 10850 debit, 32500 credit; the cumulative rows add the year before the range.
    EXPECT_EQ(rows[3].Debit, Money(10850));
    EXPECT_EQ(rows[3].Credit, Money(32500));
    EXPECT_EQ(rows[4].Debit, Money(90000 + 10850));
    EXPECT_EQ(rows[4].Credit, Money(40000 + 32500));
    EXPECT_EQ(rows[7].Debit, Money(90000 + 10850 + 5000));
    EXPECT_EQ(rows[7].Balance, balance);
    // A column's cumulative cell: its year before the range plus its months so far.
    EXPECT_EQ(rows[3].Cells[20], Money(-30000));
    EXPECT_EQ(rows[4].Cells[20], Money(1000 + 20 - 500 - 30000));
    EXPECT_EQ(rows[6].Cells[22], Money(4900));
    EXPECT_EQ(rows[7].Cells[22], Money(1000 + 22 - 500 + 4900));
    EXPECT_EQ(rows[7].Cells[20], rows[4].Cells[20]);
}

// A credit book turns every cell and the balance to the credit side; a balance that runs
// below zero keeps its sign and the side words agree on every row.
TEST(AssistMultiColumnRows, CreditBookRunsBelowZeroWithOneSideWord)
{
    TMultiColumnBook book = Book(false, 2);
    book.FirstPeriod = book.LastPeriod = 5;
    book.CurrentPeriod = 9;
    book.Item = {Money(5000), Money(0), Money(0)};
    book.Vouchers = {Voucher(QStringLiteral("2026-05-03"), 1, 2, {{0, 0, 2000}}), Voucher(QStringLiteral("2026-05-09"), 2, 2, {{1, 9000, 0}})};
    const QList<TMultiColumnRow> rows = MultiColumnRows(book);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].Cells[0], Money(2000));
    EXPECT_EQ(rows[1].Balance, Money(7000));
    EXPECT_EQ(rows[2].Cells[1], Money(-9000));
    EXPECT_EQ(rows[2].Balance, Money(-2000));
    EXPECT_EQ(rows[3].Label, QStringLiteral("本月合计"));
    EXPECT_EQ(rows[4].Balance, Money(-2000));
    // The cumulative cell of a credit book: the year's credit less debit.
    EXPECT_EQ(rows[4].Cells[0], Money(500 - 1000 + 2000));
    for (const TMultiColumnRow &row : rows)
        EXPECT_EQ(MultiColumnSide(false, row.Balance), QStringLiteral("贷"));
    EXPECT_EQ(MultiColumnSide(true, Money(-1)), QStringLiteral("借"));
    EXPECT_EQ(MultiColumnSide(true, Money(0)), QStringLiteral("平"));
}

// A range without vouchers still shows the opening and the month rows of its last period.
TEST(AssistMultiColumnRows, RangeWithoutVouchersShowsTheOpening)
{
    TMultiColumnBook book = Book(true, 3);
    book.FirstPeriod = 2;
    book.LastPeriod = 6;
    book.CurrentPeriod = 4;
    book.Item = {Money(-800), Money(300), Money(1100)};
    const QList<TMultiColumnRow> rows = MultiColumnRows(book);
    ASSERT_EQ(Labels(rows), (QStringList{QStringLiteral("期初余额"), QStringLiteral("当前合计"), QStringLiteral("当前累计")}));
    EXPECT_EQ(rows[0].Month, QStringLiteral("02"));
    EXPECT_EQ(rows[1].Month, QStringLiteral("06"));
    for (const TMultiColumnRow &row : rows)
        EXPECT_EQ(row.Balance, Money(-800));
    EXPECT_TRUE(rows[1].Debit.isZero());
    EXPECT_EQ(rows[2].Debit, Money(300));
    EXPECT_EQ(rows[2].Credit, Money(1100));
    EXPECT_EQ(rows[2].Cells[1], Money(1001 - 500));
}

} // namespace
