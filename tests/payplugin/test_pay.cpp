// Payments through the direct channel: the stand-in host calls the exports, the stand-in
// relay plays each scenario.

#include "PosRig.h"

#include "GbkText.h"
#include "QStringPrint.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Drives the direct channel through the host's exports against the relay the rig starts, one
// scenario per StartRelay. The fixture writes a merchant setup before each test. Tests that need
// several scenarios build a PosRig per case and repeat SetUpMerchant on it. After Host returns,
// the checks read four records: Requests gives each relay path's forms in order, Messages the
// cashier prompts, Log the payment log and Transcript the dialog events. These are compared with
// the amounts and codes given to Host.
const QString kAliCode = u"281234567890123456"_qs;
const QString kWxCode = u"134567890123456789"_qs;

// A merchant with an order title and an own Alipay key.
void SetUpMerchant(PosRig &rig)
{
    rig.SetSetting(u"PDAGATE"_qs, u"OrderTitle"_qs, u"测试门店"_qs);
    // usedefaultrsa 0 chooses this key; DirectAlipayNeedsTheMerchantsOwnKey covers the case of 1
    // with no key.
    rig.SetSetting(u"PDAGATE"_qs, u"AliPrivateKey"_qs, u"MIIEvQIBADANBgkqhkiG9w0BAQEFAASC"_qs);
    rig.SetSetting(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"0"_qs);
}

class PayTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpMerchant(rig); }

    // Lets a test accept a message anywhere in the list when its order doesn't matter.
    bool AnyMessageContains(const QString &text) const
    {
        for (const QString &message : rig.Messages())
            if (message.contains(text))
                return true;
        return false;
    }

    PosRig rig;
};

// Amounts go in as fen and reach the relay as yuan without trailing zeros: 1234 gives 12.34, 1200
// gives 12, 1 gives 0.01. A result joins the letter and pay id, the yuan amount and the buyer.
TEST_F(PayTest, PaidAtOnceGivesLetterPayIdAmountAndBuyerAndSendsYuan)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs, {u"--buyer"_qs, u"顾客甲2088"_qs}));
    rig.Script({u"code "_qs + kAliCode, u"code "_qs + kAliCode, u"code "_qs + kAliCode, u"code "_qs + kWxCode});
    // pay takes an order, a pay way, an amount and a trailing 0; opay and wxpay take an order and
    // an amount.
    const TPosRun run = rig.Host({u"pay"_qs, u"A1"_qs, u"AliPay"_qs, u"1234"_qs, u"0"_qs, u"opay"_qs, u"A2"_qs,
                                  u"1200"_qs, u"opay"_qs, u"A3"_qs, u"1"_qs, u"wxpay"_qs, u"W1"_qs, u"500"_qs});
    ASSERT_EQ(run.exitCode, 0);
    // The buyer crosses back in GBK.
    EXPECT_EQ(run.RawResult(u"pay"_qs), "A100000000001,12.34," + ToGbk(u"顾客甲2088"_qs));
    // Result gives the reply as text, so the same buyer compares as a QString here, while
    // RawResult above keeps the GBK bytes.
    EXPECT_EQ(run.Result(u"opay"_qs, 0), u"A100000000002,12,顾客甲2088"_qs);
    EXPECT_EQ(run.Result(u"opay"_qs, 1), u"A100000000003,0.01,顾客甲2088"_qs);
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"W100000000004"_qs);

    const QList<QJsonObject> ali = rig.Requests(u"/ipadpay/alismq.do"_qs);
    ASSERT_EQ(ali.size(), 3);
    // The Alipay form in sent order; the WeChat Pay form below has no key or money fields and
    // carries the amount only inside goodinfo, 500 fen shown as 5元.
    EXPECT_EQ(PosRig::FieldNames(ali[0]), u"pushid,shopid,shopkey,storeid,authcode,appid,prikey,pubkey,money,"
                                u"discountableamount,deskname,xiaofid,goodinfo,subject"_qs);
    EXPECT_EQ(PosRig::FieldOf(ali[0], u"money"_qs), u"12.34"_qs);
    EXPECT_EQ(PosRig::FieldOf(ali[1], u"money"_qs), u"12"_qs);
    EXPECT_EQ(PosRig::FieldOf(ali[2], u"discountableamount"_qs), u"0.01"_qs);
    // goodinfo holds one summary item priced at the yuan amount with quantity 1.
    EXPECT_EQ(PosRig::FieldOf(ali[0], u"goodinfo"_qs),
              uR"([{"goods_id":"1001","goods_name":"品项合计","goods_category":"","price":"12.34","quantity":"1"}])"_qs);
    EXPECT_EQ(PosRig::FieldOf(ali[0], u"subject"_qs), u"测试门店"_qs);
    const QList<QJsonObject> wx = rig.Requests(u"/ipadpay/wxsmq.do"_qs);
    ASSERT_EQ(wx.size(), 1);
    EXPECT_EQ(PosRig::FieldNames(wx[0]), u"pushid,shopid,shopkey,storeid,authcode,appid,deskname,xiaofid,goodinfo"_qs);
    EXPECT_TRUE(PosRig::FieldOf(wx[0], u"goodinfo"_qs).contains(uR"("desc":"测试门店 消费:5元")"_qs));
}

TEST_F(PayTest, OrderNumberCrossesInGbkAndAMissingOneTakesTheTime)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({u"code "_qs + kAliCode, u"code "_qs + kAliCode});
    // "单号１" in GBK.
    const TPosRun run = rig.Host({u"opay"_qs, u"hex:b5a5bac5a3b1"_qs, u"100"_qs, u"opay"_qs, u"-"_qs, u"100"_qs});
    ASSERT_EQ(run.exitCode, 0);
    const QList<QJsonObject> ali = rig.Requests(u"/ipadpay/alismq.do"_qs);
    ASSERT_EQ(ali.size(), 2);
    // The GBK order number arrives decoded, full-width digit included.
    EXPECT_EQ(PosRig::FieldOf(ali[0], u"xiaofid"_qs), u"单号１"_qs);
    EXPECT_TRUE(run.Result(u"opay"_qs, 0).startsWith(u"A100000000001,1,"_qs));
    // An order argument of - means none, so the relay gets a 14-digit xiaofid starting with 20.
    EXPECT_TRUE(QRegularExpression(u"^20\\d{12}$"_qs).match(PosRig::FieldOf(ali[1], u"xiaofid"_qs)).hasMatch());
}

TEST_F(PayTest, WaitThenPaidPollsBehindTheWaitWindow)
{
    // Both payments answer waiting twice before paid, so no refund is ever sent.
    ASSERT_TRUE(rig.StartRelay(u"wait-paid"_qs, {u"--wait-polls"_qs, u"2"_qs}));
    rig.Script({u"code "_qs + kAliCode, u"code "_qs + kWxCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"A1"_qs, u"1234"_qs, u"wxpay"_qs, u"W1"_qs, u"1234"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs), u"A100000000001"_qs);
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"W100000000002"_qs);
    // Alipay asks on passes 8, 10 and 12; the third answer is the payment.
    const QList<QJsonObject> polls = rig.Requests(u"/ipadpay/alipayfinish.do"_qs);
    ASSERT_EQ(polls.size(), 3);
    // Polls name the trade by goodid in the query string.
    EXPECT_EQ(polls[0][u"query"_qs].toString(), u"goodid=100000000001"_qs);
    EXPECT_TRUE(rig.Log().contains(u"支付完成，金额:1234 支付宝单号:100000000001 时间:12 ,success"_qs));
    EXPECT_EQ(rig.Requests(u"/ipadpay/wxpayfinish.do"_qs).size(), 3);
    // Transcript lines starting with wait and a tab are the countdown prompts; the first shows 60,
    // a later one 59, and none may be blank.
    QStringList waits;
    for (const QString &line : rig.Transcript())
        if (line.startsWith(u"wait\t"_qs))
            waits << line.mid(5);
    ASSERT_FALSE(waits.isEmpty());
    EXPECT_EQ(waits.first(), u"等待客人完成支付...60"_qs);
    EXPECT_TRUE(waits.contains(u"等待客人完成支付...59"_qs));
    for (const QString &wait : waits)
        EXPECT_FALSE(wait.trimmed().isEmpty());
    EXPECT_TRUE(rig.Requests(u"/ipadpay/alisrefundmq.do"_qs).isEmpty());
}

TEST_F(PayTest, FailuresReachTheCashierAndPayNothing)
{
    struct Case {
        QString scenario, code, expected;
    };
    const QList<Case> cases = {
        {u"failed"_qs, kAliCode, u"支付失败"_qs},
        {u"wait-failed"_qs, kAliCode, u"支付失败"_qs},
        {u"wait-failed"_qs, kWxCode, u"支付失败"_qs},
        {u"silent"_qs, kAliCode, u"应答超时，请求已送出，结果未知"_qs},
    };
    for (const Case &c : cases) {
        // Each case builds its own rig and merchant setup so scenarios share no recorded requests.
        // silent sends no reply, which the cashier hears as sent with the result unknown.
        SCOPED_TRACE(c.scenario.toStdString() + " " + c.code.toStdString());
        PosRig caseRig;
        ASSERT_TRUE(caseRig.StartRelay(c.scenario));
        SetUpMerchant(caseRig);
        caseRig.Script({u"code "_qs + c.code});
        // With - as the pay way, the two wait-failed cases differ only in the scanned code.
        const TPosRun run = caseRig.Host({u"pay"_qs, u"F1"_qs, u"-"_qs, u"800"_qs, u"0"_qs});
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Result(u"pay"_qs), QString());
        const QStringList messages = caseRig.Messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(u"提示|"_qs)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.expected)) << messages[0].toStdString();
    }
}

// A payment the customer never confirms is taken back at the relay, never left open.
TEST_F(PayTest, TimeOutCancelsThePaymentAndTellsTheCashier)
{
    // wait-forever never reports paid, so each payment polls to its limit and then asks the relay
    // to refund: 990 fen goes back as 9.9 yuan.
    ASSERT_TRUE(rig.StartRelay(u"wait-forever"_qs));
    rig.Script({u"code "_qs + kAliCode, u"code "_qs + kWxCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"T1"_qs, u"990"_qs, u"wxpay"_qs, u"T2"_qs, u"990"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    EXPECT_EQ(run.Result(u"wxpay"_qs), QString());
    // Alipay: even passes 8 to 70; WeChat Pay: 30 passes.
    EXPECT_EQ(rig.Requests(u"/ipadpay/alipayfinish.do"_qs).size(), 32);
    EXPECT_EQ(rig.Requests(u"/ipadpay/wxpayfinish.do"_qs).size(), 30);
    const QList<QJsonObject> aliRefunds = rig.Requests(u"/ipadpay/alisrefundmq.do"_qs);
    ASSERT_EQ(aliRefunds.size(), 1);
    EXPECT_EQ(PosRig::FieldOf(aliRefunds[0], u"goodid"_qs), u"100000000001"_qs);
    EXPECT_EQ(PosRig::FieldOf(aliRefunds[0], u"refundmoney"_qs), u"9.9"_qs);
    EXPECT_EQ(rig.Requests(u"/ipadpay/wxsrefundmq.do"_qs).size(), 1);
    const QStringList messages = rig.Messages();
    ASSERT_EQ(messages.size(), 2);
    for (const QString &message : messages) {
        EXPECT_TRUE(message.contains(u"支付超时"_qs)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"已撤销该笔支付"_qs)) << message.toStdString();
    }
    // The log line ends with the last pass, 70, and the relay status waitpay.
    EXPECT_TRUE(rig.Log().contains(u"支付超时，金额:990 支付宝单号:100000000001 时间:70 ,waitpay"_qs));
}

// A reply for another amount or order is no payment; what the relay took is reversed.
TEST_F(PayTest, ReplyWithAnotherAmountOrOrderIsNoPayment)
{
    // The relay takes the money but replies for another amount or order, so each payment is
    // refunded once and gives an empty result.
    for (const QString &scenario : {u"wrong-amount"_qs, u"wrong-order"_qs}) {
        SCOPED_TRACE(scenario.toStdString());
        PosRig caseRig;
        ASSERT_TRUE(caseRig.StartRelay(scenario));
        SetUpMerchant(caseRig);
        caseRig.Script({u"code "_qs + kAliCode, u"code "_qs + kWxCode});
        const TPosRun run = caseRig.Host({u"opay"_qs, u"M1"_qs, u"1000"_qs, u"wxpay"_qs, u"M2"_qs, u"1000"_qs});
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.Result(u"opay"_qs), QString());
        EXPECT_EQ(run.Result(u"wxpay"_qs), QString());
        EXPECT_EQ(caseRig.Requests(u"/ipadpay/alisrefundmq.do"_qs).size(), 1);
        EXPECT_EQ(caseRig.Requests(u"/ipadpay/wxsrefundmq.do"_qs).size(), 1);
        const QStringList messages = caseRig.Messages();
        ASSERT_EQ(messages.size(), 2);
        // Only the first message's reason is checked; it belongs to the Alipay payment, made
        // first.
        EXPECT_TRUE(messages[0].contains(scenario == u"wrong-amount"_qs ? u"支付金额不符"_qs : u"订单号不符"_qs))
            << messages[0].toStdString();
    }
}

TEST_F(PayTest, DirectAlipayNeedsTheMerchantsOwnKey)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.SetSetting(u"PDAGATE"_qs, u"AliPrivateKey"_qs, QString());
    // With usedefaultrsa 1 and no key of its own, opay stops before any form reaches the relay and
    // the cashier is told the key is missing.
    rig.SetSetting(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"1"_qs);
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"K1"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    EXPECT_TRUE(rig.Requests(u"/ipadpay/alismq.do"_qs).isEmpty());
    EXPECT_TRUE(AnyMessageContains(u"未设置开发者私钥"_qs));
}

} // namespace
