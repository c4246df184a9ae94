// Exchange gain and loss on a US-dollar bank account whose rate moves from 7.00 to 7.20:
// the revaluation voucher, the period's mark that stops new vouchers, a second run refused,
// and the reversal, refused once the voucher is posted.

#include "PeriodEndFixture.h"
#include "SetFileWrite.h"

namespace {

const QString kDollarBank = QStringLiteral("000010000400002");
const QString kFinanceCost = QStringLiteral("0000400008");   // ForeignOver_ID
const QString kCapital = QStringLiteral("0000500001");

class ExchangeGainLoss : public PeriodEndFixture {
protected:
    void SetUp() override
    {
        PeriodEndFixture::SetUp();
        const QString year = QString::number(QDate::currentDate().year());
        onFile(QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (1, '美元', 'USD');"
                              "INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate) VALUES "
                              "(1, 1, '%1', 1, %3), (2, 1, '%1', 2, %4);"
                              "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE SelfID = '%2';"
                              "UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88;")
                   .arg(year, kDollarBank, exactLiteral("7", 8), exactLiteral("7.2", 8)));
        // US$1,000 at 7.00.
        TestLine bank{kDollarBank, 7000, 0};
        bank.settle = QStringLiteral("00003");
        bank.debitForeign = 1000;
        postVoucher(dayIn(1), {bank, {kCapital, 0, 7000}});
    }

    ProcedureRun run()
    {
        const QList<wire::Param> p = maker->runProcedure(
            QStringLiteral("AAAABEC"), {{QStringLiteral("@Period"), QStringLiteral("1")},
                                        {QStringLiteral("@Year"), QString::number(QDate::currentDate().year())},
                                        {QStringLiteral("@ErrorMessage"), QString()}});
        return {paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), paramValue(p, QStringLiteral("@ErrorMessage")).toString()};
    }

    ProcedureRun reverse()
    {
        const QList<wire::Param> p = maker->runProcedure(
            QStringLiteral("AAAABHM"), {{QStringLiteral("@Period"), 1},
                                        {QStringLiteral("@Year"), QString::number(QDate::currentDate().year())},
                                        {QStringLiteral("@ErrorMessage"), QString()}});
        return {paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), paramValue(p, QStringLiteral("@ErrorMessage")).toString()};
    }

    QString mark()
    {
        return maker->queryRows(QStringLiteral("SELECT IsOvervch FROM AAAAAGW WHERE Period = 1")).rows[0][0].toString();
    }
};

TEST_F(ExchangeGainLoss, RevaluesAtTheNextRateAndReverses)
{
    EXPECT_EQ(reverse().code, -1);
    const ProcedureRun made = run();
    ASSERT_GT(made.code, 0) << made.message.toStdString();
    EXPECT_EQ(mark(), QString::number(made.code));
    // US$1,000 × 7.20 = 7,200.00: the bank gains 200.00 against 财务费用.
    const wire::DataPacket lines = maker->queryRows(
        QStringLiteral("SELECT AccountID, DEBITTOTAL, LENDTOTAL FROM AAAAAHO WHERE BillID = %1 ORDER BY BillSerial").arg(made.code));
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(lines.rows[0][0].toString(), kDollarBank);
    EXPECT_EQ(centsOf(lines.rows[0][1]), 20000);
    EXPECT_EQ(lines.rows[1][0].toString(), kFinanceCost);
    EXPECT_EQ(centsOf(lines.rows[1][2]), 20000);

    const ProcedureRun again = run();
    EXPECT_EQ(again.code, -124);
    EXPECT_FALSE(again.message.isEmpty());
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{QStringLiteral("0000100003"), 1, 0}, {kCapital, 0, 1}}).result, -188);

    EXPECT_EQ(reverse().code, 0);
    EXPECT_EQ(mark(), QStringLiteral("0"));
    EXPECT_TRUE(maker->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE BillID = %1").arg(made.code)).rows.isEmpty());

    // Run again and post: the reversal then refuses.
    const ProcedureRun posted = run();
    ASSERT_GT(posted.code, 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), posted.code), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), posted.code), 0);
    EXPECT_EQ(reverse().code, -116);
    EXPECT_EQ(mark(), QString::number(posted.code));
}

} // namespace

namespace {

// The month does not close while the dollar account's balance would change at the next rate
// and no exchange run was made; once it is made, posted and carried forward it closes.
TEST_F(ExchangeGainLoss, PeriodCloseWaitsForTheExchangeRun)
{
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -191);
    const ProcedureRun made = run();
    ASSERT_GT(made.code, 0) << made.message.toStdString();
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -123);   // the run's voucher is not posted yet
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), made.code), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), made.code), 0);
    ASSERT_GT(carryForward(*maker, true).code, 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    EXPECT_EQ(systemValue(*maker, QStringLiteral("period")), QStringLiteral("2"));
}

// Without a rate change there is nothing to revalue: the month closes without a run.
TEST_F(ExchangeGainLoss, NoRateChangeNeedsNoRun)
{
    onFile(QStringLiteral("UPDATE AAAAAGW SET Rate = %1 WHERE Period = 2;").arg(exactLiteral("7", 8)));
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
}

} // namespace
