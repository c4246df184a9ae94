// Refunds: the pay result decides the channel, the relay checks the sign.

#include "PosRig.h"
#include "QStringPrint.h"

#include <gtest/gtest.h>

namespace {

// Checks refunds through the cancel and ocancel exports against the relay. The letter and pay id
// in a pay result pick the channel and the trade, and the relay records the signed form. The
// fixture sets the merchant's own Alipay key before each test. Later tests change settings between
// runs, or per case, to show that a payment's record outranks the settings and that refusals reach
// both the cashier and the log.
class RefundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.SetSetting(u"PDAGATE"_qs, u"AliPrivateKey"_qs, u"MIIE"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"0"_qs);
    }
    PosRig rig;
};

TEST_F(RefundTest, RefundsThePayIdOfTheResultWithASignedForm)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({u"code 281234567890123456"_qs});
    // @ as the cancel target refunds the payment just made: the form names 100000000001 and 12.34
    // yuan for 1234 fen.
    const TPosRun run = rig.Host({u"opay"_qs, u"R1"_qs, u"1234"_qs, u"cancel"_qs, u"@"_qs, u"1234"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Result(u"opay"_qs).startsWith(u"A100000000001,12.34,"_qs));
    EXPECT_EQ(run.Result(u"cancel"_qs), u"1"_qs);
    const QList<QJsonObject> refunds = rig.Requests(u"/ipadpay/alisrefundmq.do"_qs);
    ASSERT_EQ(refunds.size(), 1);
    // The refund form's fields in sent order, with sign last.
    EXPECT_EQ(PosRig::FieldNames(refunds[0]), u"shopid,appid,prikey,pubkey,refundmoney,goodid,sign"_qs);
    EXPECT_EQ(PosRig::FieldOf(refunds[0], u"goodid"_qs), u"100000000001"_qs);
    EXPECT_EQ(PosRig::FieldOf(refunds[0], u"refundmoney"_qs), u"12.34"_qs);
    EXPECT_TRUE(rig.Log().contains(u"退款成功, 金额:1234 支付宝单号:100000000001"_qs));
}

// The settings moved Alipay to another channel after the payment; its refund still goes
// back the way the payment came.
TEST_F(RefundTest, RefundTakesTheChannelThatTookThePayment)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({u"code 281234567890123456"_qs});
    TPosRun run = rig.Host({u"opay"_qs, u"R2"_qs, u"500"_qs});
    const QString result = run.Result(u"opay"_qs);
    ASSERT_TRUE(result.startsWith(u"A100000000001,"_qs));
    // AliPay_Mod 2 moves Alipay to the LC channel between two Host runs on the same rig.
    rig.SetSetting(u"PDAGATE"_qs, u"AliPay_Mod"_qs, u"2"_qs);
    // ocancel gets the full earlier result; cancel gets an id this shop never paid.
    run = rig.Host({u"ocancel"_qs, result, u"500"_qs, u"cancel"_qs, u"A999999999999"_qs, u"500"_qs});
    EXPECT_EQ(run.Result(u"ocancel"_qs), u"1"_qs);
    EXPECT_EQ(rig.Requests(u"/ipadpay/alisrefundmq.do"_qs).size(), 1);
    // A payment without a record follows the settings, here to the LC channel, which has no
    // service address in this shop.
    EXPECT_EQ(run.Result(u"cancel"_qs), u"0"_qs);
    EXPECT_EQ(rig.Requests(u"/ipadpay/alisrefundmq.do"_qs).size(), 1);
}

TEST_F(RefundTest, UnknownLetterIsRefusedAndMobileRefundsNothing)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({});
    // X and - each return 0 with the same message; AMOBILE returns 1 with only a log line, and no
    // call writes a journal entry.
    const TPosRun run = rig.Host({u"cancel"_qs, u"X123456789012"_qs, u"100"_qs, u"cancel"_qs, u"AMOBILE"_qs, u"100"_qs,
                                  u"cancel"_qs, u"-"_qs, u"100"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"cancel"_qs, 0), u"0"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 1), u"1"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 2), u"0"_qs);
    EXPECT_TRUE(rig.Journal().isEmpty());
    EXPECT_EQ(rig.Messages(), (QStringList{u"RimPayDLL|退款类型错误，请检查调用！"_qs, u"RimPayDLL|退款类型错误，请检查调用！"_qs}));
    EXPECT_TRUE(rig.Log().contains(u" AMOBILE-退单-100,MOBILE"_qs));
}

TEST_F(RefundTest, RelayRefusalsReachTheCashier)
{
    struct Case {
        QString scenario, word, message;
    };
    // refund-error makes the relay refuse, a wrong word fails the relay's sign check, and an empty
    // word leaves the refund word unset.
    for (const Case &c : {Case{u"refund-error"_qs, kRefundWord, u"退款被拒绝"_qs},
                          Case{u"paid"_qs, u"wrongword"_qs, u"签名错误"_qs},
                          Case{u"paid"_qs, QString(), u"未设置中继服务的退款口令"_qs}}) {
        SCOPED_TRACE(c.message.toStdString());
        PosRig caseRig;
        ASSERT_TRUE(caseRig.StartRelay(c.scenario));
        caseRig.SetSetting(u"RELAY"_qs, u"RefundWord"_qs, c.word);
        caseRig.Script({u"code 134567890123456789"_qs});
        const TPosRun run = caseRig.Host({u"wxpay"_qs, u"E1"_qs, u"100"_qs, u"cancel"_qs, u"@"_qs, u"100"_qs});
        EXPECT_EQ(run.Result(u"wxpay"_qs), u"W100000000001"_qs);
        EXPECT_EQ(run.Result(u"cancel"_qs), u"0"_qs);
        EXPECT_EQ(caseRig.Messages(), QStringList{u"RimPayDLL|"_qs + c.message});
        // The log line joins the amount, the WeChat Pay id and the same reason the cashier saw.
        EXPECT_TRUE(caseRig.Log().contains(u"退款失败, 金额:100 微信支付单号:100000000001"_qs + c.message));
    }
}

} // namespace
