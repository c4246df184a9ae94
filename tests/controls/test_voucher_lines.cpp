// The voucher grid's line table: fields, range errors, one side per line, balancing,
// swapping, foreign amounts, totals and the line operations.

#include "voucher_fixture.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Runs op and returns the text of the std::out_of_range it throws, or "no error" when it returns
// normally. Any other exception escapes and fails the test.
QString RangeMessage(const std::function<void()> &op)
{
    try {
        op();
    } catch (const std::out_of_range &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

} // namespace

TEST_F(VoucherGridTest, NewGridHasOneEmptyEditableLine)
{
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GetAbstract(1), QString());
    EXPECT_EQ(grid.GetDebit(1), 0_d);
    EXPECT_EQ(grid.GetQty(1), 0_d);
    EXPECT_EQ(grid.GetOutRate(1), 0_d);
    EXPECT_EQ(grid.GetDebitTotal(), 0_d);
    EXPECT_EQ(grid.GetLendTotal(), 0_d);
    EXPECT_TRUE(grid.GetRowEditable(1));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_TRUE(grid.VisibleRowEnabled(1));
    EXPECT_FALSE(grid.VisibleRowEnabled(2));
}

TEST_F(VoucherGridTest, EverySetterStoresItsFieldAndItsGetterReadsIt)
{
    // field is the column number also used by GetCells and SetCells. stored is the raw cell text
    // the setter leaves, and read is the typed value its getter returns.
    struct Case {
        int field;
        std::function<void()> set;
        QString stored;
        std::function<QVariant()> get;
        QVariant read;
    };
    TVNAccountGrid &g = grid;
    g.SetRowCount(2);
    // Number setters round before storing and drop trailing zeros. So 12.345 becomes "12.35",
    // 100.00 becomes "100", a price of 3.14159 keeps four places as "3.1416", and a rate of
    // 7.12345678 keeps five as "7.12346". A locked line stores "0".
    const std::vector<Case> cases = {
        {1, [&] { g.SetAbstract(1, "提现"); }, "提现", [&] { return QVariant(g.GetAbstract(1)); }, "提现"},
        {2, [&] { g.SetSubject(1, "现金"); }, "现金", [&] { return QVariant(g.GetSubject(1)); }, "现金"},
        {3, [&] { g.SetDebit(1, 12.345_d); }, "12.35", [&] { return QVariant::fromValue(g.GetDebit(1)); }, QVariant::fromValue(12.35_d)},
        {4, [&] { g.SetLend(2, 100.00_d); }, "100", [&] { return QVariant::fromValue(g.GetLend(2)); }, QVariant::fromValue(100_d)},
        {5, [&] { g.SetSubjectCode(1, "1001"); }, "1001", [&] { return QVariant(g.GetSubjectCode(1)); }, "1001"},
        {6, [&] { g.SetSubjectDetail(1, "张三"); }, "张三", [&] { return QVariant(g.GetCells(6, 1)); }, "张三"},
        {7, [&] { g.SetRowEditable(1, false); }, "0", [&] { return QVariant(g.GetRowEditable(1)); }, false},
        {8, [&] { g.SetQty(1, 0.1_d); }, "0.1", [&] { return QVariant::fromValue(g.GetQty(1)); }, QVariant::fromValue(0.1_d)},
        {9, [&] { g.SetPrice(1, 3.14159_d); }, "3.1416", [&] { return QVariant::fromValue(g.GetPrice(1)); }, QVariant::fromValue(3.1416_d)},
        {10, [&] { g.SetTicket(1, "T-9"); }, "T-9", [&] { return QVariant(g.GetTicket(1)); }, "T-9"},
        {11, [&] { g.SetDate(1, "2026-12-14"); }, "2026-12-14", [&] { return QVariant(g.GetDate(1)); }, "2026-12-14"},
        {12, [&] { g.SetItem(1, "工程"); }, "工程", [&] { return QVariant(g.GetItem(1)); }, "工程"},
        {13, [&] { g.SetQtyUnit(1, "吨"); }, "吨", [&] { return QVariant(g.GetCells(13, 1)); }, "吨"},
        {14, [&] { g.SetPerson(1, "李四"); }, "李四", [&] { return QVariant(g.GetPerson(1)); }, "李四"},
        {15, [&] { g.SetClient(1, "甲公司"); }, "甲公司", [&] { return QVariant(g.GetClient(1)); }, "甲公司"},
        {16, [&] { g.SetYeWu(1, "代收"); }, "代收", [&] { return QVariant(g.GetCells(16, 1)); }, "代收"},
        {17, [&] { g.SetDep(1, "财务部"); }, "财务部", [&] { return QVariant(g.GetDep(1)); }, "财务部"},
        {18, [&] { g.SetClientCaption(1, "供应商"); }, "供应商", [&] { return QVariant(g.GetClientCaption(1)); }, "供应商"},
        {19, [&] { g.SetOutKind(1, "USD"); }, "USD", [&] { return QVariant(g.GetOutKind(1)); }, "USD"},
        {20, [&] { g.SetOutRate(1, 7.12345678_d); }, "7.12346", [&] { return QVariant::fromValue(g.GetOutRate(1)); }, QVariant::fromValue(7.12346_d)},
        {21, [&] { g.SetOutAmount(1, 2.5_d); }, "2.5", [&] { return QVariant::fromValue(g.GetOutAmount(1)); }, QVariant::fromValue(2.5_d)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        c.set();
        const int line = c.field == 4 ? 2 : 1;
        EXPECT_EQ(g.GetCells(c.field, line), c.stored);
        EXPECT_EQ(c.get(), c.read);
    }
    // Every field by number, too.
    g.SetCells(16, 2, "代付");
    EXPECT_EQ(g.GetCells(16, 2), "代付");
    EXPECT_TRUE(Warnings().isEmpty());
}

// Amount, price and rate getters parse with blanks removed and exponents accepted, so " 1 234.5 "
// reads 1234.5 and "6.8e0" reads 6.8. Text that is no number, like "abc", reads 0.
TEST_F(VoucherGridTest, NumberGettersReadBlankedAndBrokenTexts)
{
    grid.SetCells(3, 1, " 1 234.5 ");
    grid.SetCells(9, 1, "abc");
    grid.SetCells(20, 1, "6.8e0");
    grid.SetCells(8, 1, "1 5");
    EXPECT_EQ(grid.GetDebit(1), 1234.5_d);
    EXPECT_EQ(grid.GetPrice(1), 0_d);
    EXPECT_EQ(grid.GetOutRate(1), 6.8_d);
    EXPECT_EQ(grid.GetQty(1), 0_d);  // the quantity keeps its blanks
    // The debit total is summed from the same cell text, so it also sees 1234.5.
    EXPECT_EQ(grid.GetDebitTotal(), 1234.5_d);
}

TEST_F(VoucherGridTest, LinesOutsideTheTableRaiseRangeErrors)
{
    grid.SetRowCount(2);
    const QString line0 = QStringLiteral("行数=0 不在有效范围。");
    const QString line3 = QStringLiteral("行数=3 不在有效范围。");
    const std::vector<std::pair<QString, std::function<void()>>> cases = {
        {line0, [&] { grid.SetAbstract(0, "x"); }},
        {line3, [&] { grid.SetSubject(3, "x"); }},
        {line3, [&] { grid.SetSubjectCode(3, "x"); }},
        {line3, [&] { grid.SetSubjectDetail(3, "x"); }},
        {line3, [&] { grid.SetDebit(3, 1_d); }},
        {line0, [&] { grid.SetLend(0, 1_d); }},
        {line3, [&] { grid.SetRowEditable(3, true); }},
        {line3, [&] { grid.SetOutKind(3, "USD"); }},
        {line3, [&] { grid.SetOutRate(3, 1_d); }},
        {line3, [&] { grid.SetOutAmount(3, 1_d); }},
        {line3, [&] { grid.SetQty(3, 1_d); }},
        {line3, [&] { grid.SetPrice(3, 1_d); }},
        {line3, [&] { grid.SetDep(3, "x"); }},
        {line3, [&] { grid.InsertRow(3); }},
        {line0, [&] { grid.DeleteRow(0); }},
        {line3, [&] { (void)grid.GetRowEditable(3); }},
        {QStringLiteral("列数=22,行数=1 不在有效范围。"), [&] { (void)grid.GetCells(22, 1); }},
        {QStringLiteral("列数=1,行数=3 不在有效范围。"), [&] { (void)grid.GetCells(1, 3); }},
        {QStringLiteral("列数=0,行数=1 不在有效范围。"), [&] { grid.SetCells(0, 1, "x"); }},
    };
    // This is set before the failing calls, so the checks after the loop show that none of them
    // wrote anything.
    grid.SetAbstract(1, "kept");
    for (const auto &[message, op] : cases) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_EQ(RangeMessage(op), message);
    }
    // Neither InsertRow(3) nor DeleteRow(0) changed the line count.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetAbstract(1), "kept");
    // Plain getters answer empty or zero instead.
    EXPECT_EQ(grid.GetAbstract(0), QString());
    EXPECT_EQ(grid.GetDebit(3), 0_d);
    EXPECT_EQ(grid.GetOutKind(-1), QString());
}

TEST_F(VoucherGridTest, SubjectCellShowsCodeNameAndDetail)
{
    grid.SetSubject(1, "银行存款");
    grid.SetSubjectCode(1, "1002");
    EXPECT_EQ(grid.SubjectCellText(1), " 银行存款");  // the code alone shows nothing yet
    grid.SetSubjectDetail(1, "工商银行");
    // With a detail present, the subject cell reads code, name, arrow and detail. The summary cell
    // shows the abstract as stored.
    EXPECT_EQ(grid.SubjectCellText(1), "1002 银行存款→工商银行");
    grid.SetAbstract(1, "存入");
    EXPECT_EQ(grid.SummaryCellText(1), "存入");
}

// A line may carry only one nonzero side. A debit set onto a line that has a credit is dropped,
// and the refusal appears as a 提示 message.
TEST_F(VoucherGridTest, LineNeverHoldsDebitAndCredit)
{
    grid.SetRowCount(12);
    grid.SetLend(1, 100_d);
    grid.SetDebit(1, 50_d);
    EXPECT_EQ(grid.GetDebit(1), 0_d);
    EXPECT_EQ(grid.GetLend(1), 100_d);
    // The debit editor stays at 0 too, not just the stored field.
    EXPECT_EQ(grid.DebitEdit(1)->Value(), 0_d);
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_EQ(messages.Shown[0].Caption, "提示");
    EXPECT_EQ(messages.Shown[0].Text, DebitRefused);

    // Off screen too, and by field number.
    grid.SetDebit(12, 7_d);
    grid.SetCells(4, 12, "8");
    EXPECT_EQ(grid.GetLend(12), 0_d);
    EXPECT_EQ(Warnings().last(), CreditRefused);
    EXPECT_EQ(grid.GetDebitTotal(), 7_d);
    EXPECT_EQ(grid.GetLendTotal(), 100_d);

    // A zero on the other side is no second amount.
    grid.SetDebit(1, 0_d);
    // There are still two warnings, one for each refused side, since setting a side to zero never
    // conflicts.
    EXPECT_EQ(Warnings().size(), 2);
}

// A key typed into the debit editor meets the same rule, and the 5 is refused before it reaches
// the editor's value or the line.
TEST_F(VoucherGridTest, TypingBesideAnAmountIsRefused)
{
    grid.SetLend(1, 100_d);
    QTest::keyClick(grid.DebitEdit(1), Qt::Key_5);
    EXPECT_EQ(Warnings(), QStringList{DebitRefused});
    EXPECT_EQ(grid.DebitEdit(1)->Value(), 0_d);
    EXPECT_EQ(grid.GetDebit(1), 0_d);
    EXPECT_EQ(grid.CreditEdit(1)->Value(), 100_d);
    EXPECT_EQ(grid.GetLend(1), 100_d);
}

// Amounts that do not fit the twelve money cells are dropped silently, whether set through
// SetDebit, SetOutAmount or SetCells. The old text stays and no warning is shown.
TEST_F(VoucherGridTest, AmountsBeyondTheMoneyCellsAreRefusedInTheTable)
{
    grid.SetDebit(1, 5_d);
    grid.SetDebit(1, 10000000000_d);
    grid.SetOutAmount(1, 3_d);
    grid.SetOutAmount(1, -20000000000_d);
    grid.SetCells(3, 1, "12345678901.23");
    EXPECT_EQ(grid.GetCells(3, 1), "5");
    EXPECT_EQ(grid.DebitEdit(1)->Value(), 5_d);
    EXPECT_EQ(grid.GetCells(21, 1), "3");
    EXPECT_TRUE(Warnings().isEmpty());
    // The largest amount that fits, 9999999999.99, is accepted and fills every cell.
    grid.SetDebit(1, 9999999999.99_d);
    EXPECT_EQ(grid.DebitEdit(1)->Caption(), "9999999999.99");
}

// Setters change the stored lines and the Get*Total sums, but not the total editors. CalcTotals,
// typing, or turning automatic totals back on refresh those editors.
TEST_F(VoucherGridTest, TotalsRowFollowsTypingButNotSetters)
{
    grid.SetRowCount(3);
    grid.SetDebit(1, 100_d);
    grid.SetLend(2, 40.5_d);
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 0_d);
    EXPECT_EQ(grid.GetDebitTotal(), 100_d);
    EXPECT_EQ(grid.GetLendTotal(), 40.5_d);
    grid.CalcTotals();
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 100_d);
    EXPECT_EQ(grid.CreditTotalEdit()->Value(), 40.5_d);

    QTest::keyClicks(grid.DebitEdit(3), "25");
    EXPECT_EQ(grid.GetDebit(3), 25_d);
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 125_d);

    grid.SetAutoCalcTotal(false);
    grid.SetDebit(3, 1_d);
    EXPECT_EQ(grid.GetDebitTotal(), 101_d);  // recomputed on asking while off
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 125_d);
    grid.SetAutoCalcTotal(true);
    // Turning automatic totals back on brings the total editor up to date.
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 101_d);
}

class VoucherBalanceTest : public VoucherGridTest {
protected:
    void SetUp() override
    {
        grid.SetRowCount(3);
        grid.SetDebit(1, 500_d);
        grid.SetLend(2, 200_d);
        grid.SetDebit(3, 7_d);
        grid.SetRow(3);
    }
};

TEST_F(VoucherBalanceTest, EqualsInCreditEntersTheDifference)
{
    grid.SetCol(4);
    QTest::keyClick(grid.CreditEdit(3), '=');
    EXPECT_EQ(grid.GetDebit(3), 0_d);
    EXPECT_EQ(grid.GetLend(3), 300_d);
    EXPECT_EQ(grid.CreditEdit(3)->Caption(), "300.00");
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 500_d);
    EXPECT_EQ(grid.CreditTotalEdit()->Value(), 500_d);
    EXPECT_TRUE(Warnings().isEmpty());
}

// Balancing in the debit column gives 200 − 500 = −300, shown red, which makes the debit total 500
// − 300 = 200.
TEST_F(VoucherBalanceTest, BalancingDebitMayGoNegative)
{
    grid.SetCol(3);
    grid.BalanceCurrentAmount();
    EXPECT_EQ(grid.GetDebit(3), -300_d);
    EXPECT_TRUE(grid.DebitEdit(3)->RedWord());
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 200_d);
}

TEST_F(VoucherBalanceTest, BalanceBeyondTheCellsLeavesBothSidesEmpty)
{
    grid.SetDebit(1, 0_d);
    grid.SetDebit(1, 9999999999.99_d);
    grid.SetLend(2, 0_d);
    grid.SetLend(2, -5_d);
    grid.SetCol(4);
    grid.BalanceCurrentAmount();
    EXPECT_EQ(grid.GetDebit(3), 0_d);
    EXPECT_EQ(grid.GetLend(3), 0_d);
    EXPECT_EQ(grid.CreditEdit(3)->Value(), 0_d);
}

// A locked line turns its money editors read-only and ignores balancing, swapping and the Space
// key. A read-only grid blocks balancing even on an editable line and makes the total editors
// read-only.
TEST_F(VoucherBalanceTest, LockedOrReadOnlyLinesAreNeitherBalancedNorSwapped)
{
    grid.SetRowEditable(3, false);
    EXPECT_TRUE(grid.DebitEdit(3)->ReadOnly());
    EXPECT_FALSE(grid.DebitEdit(2)->ReadOnly());
    grid.SetCol(4);
    grid.BalanceCurrentAmount();
    grid.SetCol(3);
    grid.SwapCurrentAmount();
    QTest::keyClick(grid.DebitEdit(3), Qt::Key_Space);
    EXPECT_EQ(grid.GetDebit(3), 7_d);
    EXPECT_EQ(grid.GetLend(3), 0_d);

    grid.SetRowEditable(3, true);
    grid.SetReadOnly(true);
    grid.BalanceCurrentAmount();
    EXPECT_EQ(grid.GetDebit(3), 7_d);
    EXPECT_TRUE(grid.CreditTotalEdit()->ReadOnly());
}

TEST_F(VoucherBalanceTest, SwapMovesTheAmountToTheOtherSide)
{
    QList<std::pair<int, int>> selected;
    QObject::connect(&grid, &TVNAccountGrid::OnSelectCells, [&](QObject *, int row, int col) { selected.append({row, col}); });
    grid.SetCol(3);
    QTest::keyClick(grid.DebitEdit(3), Qt::Key_Space);
    EXPECT_EQ(grid.GetDebit(3), 0_d);
    EXPECT_EQ(grid.GetLend(3), 7_d);
    EXPECT_EQ(grid.Col(), 4);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last(), std::make_pair(3, 4));
    grid.SwapCurrentAmount();
    EXPECT_EQ(grid.GetDebit(3), 7_d);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_TRUE(Warnings().isEmpty());
}

class VoucherForeignTest : public VoucherGridTest {
protected:
    void SetUp() override
    {
        grid.SetOutMoney(true);
        grid.RebuildLayout();
        grid.SetOutKind(1, "USD");
        grid.SetOutRate(1, 6.8_d);
    }
    TTovVoucherEdit *foreign() { return grid.ForeignCell(1)->AmountEdit(); }
};

// A foreign cell is enabled only on a line with a currency. Typing 100 at a rate of 6.8 stores 100
// in field 21 and 680 in the debit field, its editor and the total.
TEST_F(VoucherForeignTest, ForeignAmountBecomesTheLocalDebit)
{
    EXPECT_TRUE(grid.ForeignCell(1)->Enabled());
    EXPECT_EQ(grid.ForeignCell(1)->OutKind(), "USD");
    grid.SetRowCount(2);
    EXPECT_TRUE(grid.ForeignCell(1)->Enabled());
    EXPECT_FALSE(grid.ForeignCell(2)->Enabled());  // no currency on line 2
    QTest::keyClicks(foreign(), "100");
    EXPECT_EQ(grid.GetCells(21, 1), "100");
    EXPECT_EQ(grid.GetCells(3, 1), "680");
    EXPECT_EQ(grid.DebitEdit(1)->Caption(), "680.00");
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 680_d);
}

// The local amount is the exact product of the typed foreign amount and the rate, rounded
// once to cents; these products end on a half cent that a binary product falls short of.
TEST_F(VoucherForeignTest, LocalAmountIsTheExactProductRoundedOnce)
{
    const struct {
        Decimal rate;
        const char *typed;
        const char *local;
    } cases[] = {
        {6.5_d, "0.29", "1.89"},    // 1.885
        {1.15_d, "0.1", "0.12"},    // 0.115
        {0.1_d, "0.35", "0.04"},    // 0.035
        {6.5_d, "1.13", "7.35"},    // 7.345
        {7.12345_d, "9999", "71227.38"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case sets its rate first. The last case works out as 9999 × 7.12345 = 71227.37655,
        // rounded once to 71227.38.
        grid.SetOutRate(1, c.rate);
        QTest::keyClick(foreign(), Qt::Key_A, Qt::ControlModifier);   // the next digit starts anew
        QTest::keyClicks(foreign(), c.typed);
        EXPECT_EQ(grid.GetCells(3, 1), c.local);
        EXPECT_EQ(grid.DebitEdit(1)->Value(), *Decimal::parse(QString::fromLatin1(c.local)));
        EXPECT_EQ(grid.GetDebitTotal(), *Decimal::parse(QString::fromLatin1(c.local)));
    }
}

// A line that already has a credit gets the local amount on the credit side, so 100 × 6.8 = 680
// replaces the 10.
TEST_F(VoucherForeignTest, ForeignAmountOfACreditLineGoesToTheCredit)
{
    grid.SetLend(1, 10_d);
    QTest::keyClicks(foreign(), "100");
    EXPECT_EQ(grid.GetLend(1), 680_d);
    EXPECT_EQ(grid.GetDebit(1), 0_d);
    EXPECT_EQ(grid.CreditTotalEdit()->Value(), 680_d);
}

// Nine digits give 200000000 × 6.8 = 1360000000, which fits. The tenth digit would need eleven
// integer cells, so the foreign editor refuses it and nothing after it changes.
TEST_F(VoucherForeignTest, ForeignAmountWhoseLocalAmountOverflowsIsRefusedEverywhere)
{
    QTest::keyClicks(foreign(), "2000000000");  // the last 0 would make 13,600,000,000.00
    EXPECT_EQ(foreign()->Value(), 200000000_d);
    EXPECT_EQ(grid.GetCells(21, 1), "200000000");
    EXPECT_EQ(grid.GetCells(3, 1), "1360000000");
    EXPECT_EQ(grid.DebitEdit(1)->Value(), 1360000000_d);
}

// Clicking the rate label asks through the dialog hook, passing the current rate text. The answer
// is stored rounded to five places, 7.12346, and the local amount is redone: 100 × 7.12346 =
// 712.346, which rounds to 712.35.
TEST_F(VoucherForeignTest, RateDialogChangesTheRateAndTheLocalAmount)
{
    QTest::keyClicks(foreign(), "100");
    QStringList asked;
    SetInputRateDialogHook([&](const QString &caption, const QString &prompt, QString &text) {
        asked << caption << prompt << text;
        text = "7.12345678";
        return true;
    });
    QTest::mouseClick(grid.ForeignCell(1)->RateLabel(), Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{"修改汇率", "请输入新的汇率。", "6.8"}));
    EXPECT_EQ(grid.GetCells(20, 1), "7.12346");
    EXPECT_EQ(grid.ForeignCell(1)->OutRate(), 7.12346_d);
    EXPECT_EQ(grid.GetCells(3, 1), "712.35");
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 712.35_d);

    // A rate that would overflow the local amount is refused; cancel changes nothing.
    SetInputRateDialogHook([](const QString &, const QString &, QString &text) {
        // At a rate of 1e9 the local amount would be 100000000000, beyond the cells, so the rate
        // is refused.
        text = "1e9";
        return true;
    });
    QTest::mouseClick(grid.ForeignCell(1)->RateLabel(), Qt::LeftButton);
    SetInputRateDialogHook([](const QString &, const QString &, QString &text) {
        text = "1";
        // Returning false cancels the dialog, so the text "1" is ignored.
        return false;
    });
    QTest::mouseClick(grid.ForeignCell(1)->RateLabel(), Qt::LeftButton);
    SetInputRateDialogHook({});
    EXPECT_EQ(grid.GetCells(20, 1), "7.12346");
    EXPECT_EQ(grid.GetCells(3, 1), "712.35");
}

// The table never drops below one line, so asking for 0 lines leaves 1.
TEST_F(VoucherGridTest, RowCountDropsAndAddsEmptyLines)
{
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(3);
    EXPECT_TRUE(grid.VisibleRowEnabled(3));
    EXPECT_FALSE(grid.VisibleRowEnabled(4));
    for (int line = 1; line <= 3; ++line) {
        grid.SetAbstract(line, QString::number(line));
        grid.SetDebit(line, Decimal(line * 10, 0));
    }
    grid.DeleteRow(2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetAbstract(2), "3");
    EXPECT_EQ(grid.SummaryCellText(2), "3");
    EXPECT_EQ(grid.DebitTotalEdit()->Value(), 40_d);
    // Growing again adds blank lines rather than bringing back the deleted one.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetAbstract(3), QString());
    EXPECT_EQ(grid.GetDebit(3), 0_d);

    // A row whose line is gone shows nothing of it.
    grid.SetRowCount(1);
    EXPECT_FALSE(grid.VisibleRowEnabled(2));
    EXPECT_EQ(grid.SummaryCellText(2), QString());
    EXPECT_EQ(grid.DebitEdit(2)->Value(), 0_d);
}

// With only one line, deleting keeps that line and its text.
TEST_F(VoucherGridTest, DeletingTheOnlyLineKeepsIt)
{
    grid.SetAbstract(1, "only");
    grid.DeleteRow(1);
    grid.DeleteRow(99);  // not checked with a single line
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.GetAbstract(1), "only");
}

// Removing the current last line moves the current line up to 11. The cell there must still be one
// the grid lets the user leave.
TEST_F(VoucherGridTest, DeletingTheCurrentLastLineBelowTheScreenKeepsTheCurrentLineInside)
{
    grid.SetRowCount(12);
    grid.SetRow(12);
    grid.DeleteRow(12);
    EXPECT_EQ(grid.Row(), 11);
    EXPECT_TRUE(grid.CanLeaveCell(grid.Row(), grid.Col()));
}

TEST_F(VoucherGridTest, InsertRowOpensAnEmptyLineAtTheCurrentLine)
{
    grid.SetRowCount(2);
    grid.SetAbstract(2, "second");
    grid.SetLend(2, 5_d);
    grid.SetRow(2);
    grid.InsertRow(2);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.GetAbstract(2), QString());
    EXPECT_EQ(grid.GetAbstract(3), "second");
    EXPECT_EQ(grid.GetLend(3), 5_d);
    EXPECT_EQ(grid.SummaryCellText(3), "second");
    EXPECT_EQ(grid.CreditEdit(2)->Value(), 0_d);
    EXPECT_EQ(grid.CreditEdit(3)->Value(), 5_d);
    EXPECT_EQ(grid.GetLendTotal(), 5_d);
}

// With the current line on the eighth and last visible row, adding a ninth line scrolls the view
// by one to top row 2. The current line stays 8.
TEST_F(VoucherGridTest, RowCountScrollsWhenTheCurrentLineIsOnTheEighthRow)
{
    grid.SetRowCount(8);
    grid.SetRow(8);
    EXPECT_EQ(grid.CurrentVisibleRow(), 8);
    grid.SetRowCount(9);
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.Row(), 8);
}

// CheckRow accepts a line only if it has a subject and a nonzero amount. Each refusal, including
// one for a line outside the table, adds a RowInvalid warning.
TEST_F(VoucherGridTest, CheckRowNeedsSubjectAndAmount)
{
    grid.SetRowCount(3);
    grid.SetSubject(1, "现金");
    grid.SetDebit(1, 1_d);
    grid.SetLend(2, 1_d);
    grid.SetSubject(3, "银行");
    EXPECT_TRUE(grid.CheckRow(1));
    EXPECT_TRUE(Warnings().isEmpty());
    EXPECT_FALSE(grid.CheckRow(2));  // no subject
    EXPECT_FALSE(grid.CheckRow(3));  // no amount
    EXPECT_FALSE(grid.CheckRow(9));
    EXPECT_EQ(Warnings(), (QStringList{RowInvalid, RowInvalid, RowInvalid}));
}

TEST_F(VoucherGridTest, DetailStripShowsTheCurrentLine)
{
    grid.SetRowCount(2);
    grid.SetQty(1, 3_d);
    grid.SetQtyUnit(1, "吨");
    grid.SetPrice(1, 2.5_d);
    grid.SetDep(1, "财务部");
    grid.SetClientCaption(2, "供应商");
    EXPECT_EQ(grid.DetailLabel(8)->text(), "3 吨");
    EXPECT_EQ(grid.DetailLabel(9)->text(), "2.5");
    EXPECT_EQ(grid.DetailLabel(17)->text(), "财务部");
    EXPECT_EQ(grid.DetailLabel(18)->text(), "客　户");
    grid.SetRow(2);
    EXPECT_EQ(grid.DetailLabel(8)->text(), QString());
    EXPECT_EQ(grid.DetailLabel(18)->text(), "供应商");
}

TEST(VoucherNumberTexts, RoundAndShorten)
{
    using namespace VoucherNumbers;
    EXPECT_EQ(AmountText(100.00_d), "100");
    EXPECT_EQ(AmountText(12.50_d), "12.5");
    EXPECT_EQ(AmountText(0_d), "0");
    EXPECT_EQ(AmountText(-0.001_d), "0");
    EXPECT_EQ(AmountText(1.005_d), "1.01");
    EXPECT_EQ(PriceText(2.123456_d), "2.1235");
    EXPECT_EQ(RateText(7.12345678_d), "7.12346");
    // ParseAmount ignores blanks, even between the sign and the digits, and accepts exponents. It
    // reads empty text, or text with trailing junk, as 0.
    EXPECT_EQ(ParseAmount(" - 1 2.5 "), -12.5_d);
    EXPECT_EQ(ParseAmount("1e3"), 1000_d);
    EXPECT_EQ(ParseAmount(""), 0_d);
    EXPECT_EQ(ParseAmount("12abc"), 0_d);
    // FitsMoneyCells accepts sizes up to 9999999999.99. Half a cent more does not fit, and neither
    // does an eleventh integer digit on a negative amount.
    EXPECT_TRUE(FitsMoneyCells(9999999999.99_d));
    EXPECT_FALSE(FitsMoneyCells(9999999999.995_d));
    EXPECT_FALSE(FitsMoneyCells(-10000000000.0_d));
}
