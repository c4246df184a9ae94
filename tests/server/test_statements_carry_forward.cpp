// Statements around the carry-forward of profit and loss: the profit statement shows the
// real income and expense, and both statements read the same before and after 结转损益. The
// figures a session prepares stay its own while another session prepares newer ones.

#include "PeriodEndFixture.h"
#include "SetFileWrite.h"
#include "StatementComputeCalls.h"

using statementdefs::balanceSheetRows;
using statementdefs::profitRows;

namespace {

const QString kCash = QStringLiteral("0000100003");      // 1001 库存现金
const QString kCapital = QStringLiteral("0000500001");   // 实收资本
const QString kSales = QStringLiteral("0000300001");     // 5001 主营业务收入
const QString kCost = QStringLiteral("0000400001");      // 5401 主营业务成本

// PeriodEndFixture supplies maker, as, postVoucher and carryForward. This class adds readers for
// the figures a session has prepared on the server.
class StatementCarryForward : public PeriodEndFixture {
protected:
    // The prepared subjects' rows of the session: the figure of a column by SelfID.
    static Decimal prepared(wire::WireClient &c, const QString &subject, const QString &column)
    {
        // Prepares the subject rows, then fetches them with QueryProvider. The answered Result
        // must equal the number of rows fetched. The row is found by SelfID, and an absent subject
        // records a failure and returns a zero Decimal.
        const wire::OperationCall subjects = c.invoke(QStringLiteral("PrepareStatementSubjects"), {});
        EXPECT_TRUE(subjects.answer().ok());
        const wire::DataPacket rows = c.dataRequest(QStringLiteral("QueryProvider"));
        EXPECT_EQ(subjects.value("Result").toLongLong(), rows.rows.size());
        for (int r = 0; r < rows.rows.size(); ++r)
            if (seeded::cell(rows, r, QStringLiteral("SelfID")).toString() == subject)
                return seeded::exact(seeded::cell(rows, r, column));
        ADD_FAILURE() << "no row " << subject.toStdString();
        return {};
    }
    static qint64 call(wire::WireClient &c, const QString &operation, QVariantList args)
    {
        // The call must answer ok even when its code reports bad input. The code is returned so
        // that callers can check values such as -2 or -100.
        wire::OperationCall operationCall(operation, args);
        EXPECT_TRUE(c.invoke(operationCall).ok());
        return operationCall.code().toLongLong();
    }
};

TEST_F(StatementCarryForward, StatementsReadTheSameBeforeAndAfter)
{
    // Month 1 sells 500, costs 200, and takes back 30 with a red sale. That leaves sales at 470,
    // cost at 200 and profit at 270.
    postVoucher(dayIn(1, 5), {{kCash, 500, 0}, {kSales, 0, 500}});
    postVoucher(dayIn(1, 8), {{kCost, 200, 0}, {kCash, 0, 200}});
    postVoucher(dayIn(1, 9), {{kCash, -30, 0}, {kSales, 0, -30}});   // a red sale
    const QList<ChartLine> lines = chartLines(*maker, 2);
    QList<ChartLine> profitAndLoss;
    for (const ChartLine &l : lines)
        if (l.selfId.startsWith(QLatin1String("00003")) || l.selfId.startsWith(QLatin1String("00004")))
            profitAndLoss << l;
    const QList<QStringList> sheet = balanceSheetRows(lines), profit = profitRows(profitAndLoss);
    // The 1-based profit row of the sales and cost lines, which matches profitRows giving one row
    // per line.
    const int sales = int(std::find_if(profitAndLoss.cbegin(), profitAndLoss.cend(), [](const ChartLine &l) { return l.selfId == kSales; })
                          - profitAndLoss.cbegin()) + 1;
    const int cost = int(std::find_if(profitAndLoss.cbegin(), profitAndLoss.cend(), [](const ChartLine &l) { return l.selfId == kCost; })
                         - profitAndLoss.cbegin()) + 1;
    // The stored definitions are computed before the carry-forward, to be compared unchanged after
    // it.
    const ComputedStatement shippedSheetBefore = computeStoredStatement(*maker, -100, 1);
    const ComputedStatement shippedProfitBefore = computeStoredStatement(*maker, -200, 1);
    EXPECT_TRUE(shippedSheetBefore.errors.isEmpty()) << shippedSheetBefore.errors.join(u'\n').toStdString();
    const ComputedStatement sheetBefore = computeStatement(*maker, sheet, -1, 1);
    const ComputedStatement profitBefore = computeStatement(*maker, profit, -2, 1);
    ASSERT_TRUE(sheetBefore.failure.isEmpty()) << sheetBefore.failure.toStdString();
    EXPECT_EQ(profitBefore.amount(u'C', sales), Decimal(470, 0));
    EXPECT_EQ(profitBefore.amount(u'D', sales), Decimal(470, 0));
    EXPECT_EQ(profitBefore.amount(u'C', cost), Decimal(200, 0));
    const int total = int(sheet.size()) - 1;
    // Cash opens at 10000 (see the opening figures checked in the next test): 10000 + 500 - 200 -
    // 30 = 10270 on both sides.
    EXPECT_EQ(sheetBefore.amount(u'D', total), Decimal(10270, 0));
    EXPECT_EQ(sheetBefore.amount(u'H', total), Decimal(10270, 0));

    const ProcedureRun run = carryForward(*maker, true);
    ASSERT_GT(run.code, 0) << run.message.toStdString();
    const ComputedStatement sheetAfter = computeStatement(*maker, sheet, -1, 1);
    const ComputedStatement profitAfter = computeStatement(*maker, profit, -2, 1);
    // Subject by subject the carry-forward moves the profit from the income and expense lines
    // into 本年利润; the totals stay.
    ASSERT_TRUE(sheetAfter.failure.isEmpty()) << sheetAfter.failure.toStdString();
    EXPECT_EQ(sheetAfter.amount(u'D', total), sheetBefore.amount(u'D', total));
    EXPECT_EQ(sheetAfter.amount(u'H', total), sheetBefore.amount(u'H', total));
    // Every profit cell, not only the totals, reads the same after the carry-forward.
    EXPECT_EQ(profitAfter.values, profitBefore.values);
    EXPECT_EQ(computeStoredStatement(*maker, -100, 1).values, shippedSheetBefore.values);
    EXPECT_EQ(computeStoredStatement(*maker, -200, 1).values, shippedProfitBefore.values);
    // The balances follow the carry-forward: income at zero, the profit in 本年利润; the
    // month's income stays the real one.
    ASSERT_GT(call(*maker, QStringLiteral("PrepareBalanceData"), {QStringLiteral("N"), 1, 0}), 0);
    // After the carry-forward, the sales subject's total is 0 while its month-1 credit is still
    // 470. The 270 profit (470 - 200) shows in 0000500002.
    EXPECT_EQ(prepared(*maker, kSales, QStringLiteral("LendTTL")), Decimal(0, 0));
    EXPECT_EQ(prepared(*maker, kSales, QStringLiteral("Lend01")), Decimal(470, 0));
    EXPECT_EQ(prepared(*maker, QStringLiteral("0000500002"), QStringLiteral("LendTTL01")), Decimal(270, 0));
}

TEST_F(StatementCarryForward, PreparedFiguresStayWithTheirSession)
{
    postVoucher(dayIn(1, 5), {{kCash, 500, 0}, {kSales, 0, 500}});
    // Two separate sessions of the same user, so any prepared figures they share would show up
    // below.
    auto first = as(QStringLiteral("00000")), second = as(QStringLiteral("00000"));
    const wire::OperationCall none = first->invoke(QStringLiteral("PrepareStatementSubjects"), {});
    ASSERT_TRUE(none.answer().ok());
    // Asking for the statement subjects before anything is prepared answers -100.
    EXPECT_EQ(none.value("Result").toLongLong(), -100);
    EXPECT_GT(call(*first, QStringLiteral("PrepareBalanceData"), {QStringLiteral("N"), 1, 0}), 0);
    // This voucher lands after the first session has prepared. Only the second session's
    // preparation can include it.
    postVoucher(dayIn(1, 6), {{kCash, 300, 0}, {kCapital, 0, 300}});
    EXPECT_GT(call(*second, QStringLiteral("PrepareMonthBalances"), {1, 0}), 0);
    EXPECT_GT(call(*second, QStringLiteral("PrepareStatementBalances"), {1, 0}), 0);
    // The first session still reads 10000 + 500 = 10500. The second reads 10800 with the later 300
    // included.
    EXPECT_EQ(prepared(*first, kCash, QStringLiteral("DebitTTL01")), Decimal(10500, 0));
    EXPECT_EQ(prepared(*second, kCash, QStringLiteral("DebitTTL01")), Decimal(10800, 0));
    EXPECT_EQ(prepared(*first, kCash, QStringLiteral("DebitTTL")), Decimal(10500, 0));
    EXPECT_EQ(prepared(*first, kSales, QStringLiteral("Lend01")), Decimal(500, 0));
    EXPECT_EQ(prepared(*first, kSales, QStringLiteral("DebitTTL01")), Decimal(0, 0));
    EXPECT_EQ(prepared(*first, kSales, QStringLiteral("LendTTL01")), Decimal(500, 0));
    // 10000 is the opening credit of 实收资本, untouched by month 1's vouchers.
    EXPECT_EQ(prepared(*second, kCapital, QStringLiteral("LendTTL00")), Decimal(10000, 0));
    // Bad arguments answer -2; the cash-flow items come once their amounts are prepared.
    EXPECT_EQ(call(*first, QStringLiteral("PrepareBalanceData"), {QStringLiteral("X"), 1, 0}), -2);
    EXPECT_EQ(call(*first, QStringLiteral("PrepareMonthBalances"), {13, 0}), -2);
    // A date string with an impossible month is refused with -2 like the other bad arguments.
    EXPECT_EQ(call(*first, QStringLiteral("PrepareCashFlowAmounts"), {QStringLiteral("2026-13-01"), QString(), 0}), -2);
    // The cash-flow items answer -100 until PrepareCashFlowAmounts has run. After that they return
    // the same count it returned.
    EXPECT_EQ(call(*first, QStringLiteral("PrepareStatementCashFlowItems"), {0}), -100);
    const qint64 items = call(*first, QStringLiteral("PrepareCashFlowAmounts"), {QString(), QString(), 0});
    EXPECT_GE(items, 0);
    EXPECT_EQ(call(*first, QStringLiteral("PrepareStatementCashFlowItems"), {0}), items);
}

// A set made now holds the standard definitions, which compute over its chart without a
// missing code: the opening shows in 货币资金 and 实收资本, and the sheet balances.
TEST_F(StatementCarryForward, ANewStandardSetComputesItsShippedStatements)
{
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Std"), QStringLiteral("标准账套")));
    // Gives 1001 a debit opening and 3001 a credit opening of 2500 each, and sets three settings
    // to '1' in the new set before anyone logs in.
    onFile(QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = %1 WHERE CodeName = '1001';"
                          "UPDATE AAAAAGE SET LENDTTL00 = %1 WHERE CodeName = '3001';"
                          "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period', 'OpenPeriod');")
               .arg(exactLiteral("2500", 4)),
           QStringLiteral("Std"));
    auto admin = as(QStringLiteral("00000"), QStringLiteral("Std"));
    const QList<QStringList> sheet = storedDefinition(*admin, -100, 8);
    // Asset captions are in column 0, and the captions on the other side of the sheet are in
    // column 4.
    const auto rowOf = [&](int column, const QString &caption) {
        for (int r = 0; r < sheet.size(); ++r)
            if (sheet[r].value(column).startsWith(caption))
                return r + 1;
        return 0;
    };
    // Each of the three stored definitions must compute without errors or missing codes and answer
    // more than five rows. Only -100 also goes through the balance checks.
    for (const qint64 key : {-100, -200, -400}) {
        const ComputedStatement s = computeStoredStatement(*admin, key, 1);
        ASSERT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
        EXPECT_TRUE(s.errors.isEmpty()) << key << ": " << s.errors.join(u'\n').toStdString();
        EXPECT_TRUE(s.missing.isEmpty()) << key << ": " << s.missing.join(u'\n').toStdString();
        EXPECT_GT(s.result, 5) << key;
        if (key != -100)
            continue;
        const int total = rowOf(0, QStringLiteral("资产总计"));
        ASSERT_GT(total, 0);
        // With only the opening entered, both the year-start and month-end columns show the 2500
        // of 货币资金 and of 实收资本, and the totals agree.
        for (const QChar column : {u'C', u'D'})
            EXPECT_EQ(s.amount(column, rowOf(0, QStringLiteral("货币资金"))), Decimal(2500, 0));
        for (const QChar column : {u'G', u'H'})
            EXPECT_EQ(s.amount(column, rowOf(4, QStringLiteral("实收资本"))), Decimal(2500, 0));
        EXPECT_EQ(s.amount(u'D', total), Decimal(2500, 0));
        EXPECT_EQ(s.amount(u'H', total), Decimal(2500, 0));
    }
}

} // namespace
