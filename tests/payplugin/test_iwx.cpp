// The IWX channel through the stand-in bank-API library, driven by the stand-in host.

#include "PosRig.h"
#include "QStringPrint.h"

#include <gtest/gtest.h>

namespace {

const QString kAliCode = u"281234567890123456"_qs;
const QString kWxCode = u"134567890123456789"_qs;
// kWait keeps the payment pending. kPaid ends it with pay id P77 and a buyer id that must never
// reach the log.
const QString kWait = uR"({"status":0,"state":"WAIT","payid":"P77"})"_qs;
const QString kPaid = uR"({"status":1,"payid":"P77","trid":"T1","pay_amount":"12.34","buyer_id":"2088102146225135"})"_qs;

class IwxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.SetSetting(u"PDAGATE"_qs, u"IWSTOREUID"_qs, u"S100"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"IWAPPKEY"_qs, u"iwx-key"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"AliPay_Mod"_qs, u"1"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"WeiXPay_Mod"_qs, u"1"_qs);
    }
    // The services asked, in order, without MerInit.
    QStringList Calls() const
    {
        // MerInit is dropped, so tests compare only the service calls.
        QStringList calls;
        for (const QString &line : rig.LibraryJournal(u"MerSAPI"_qs))
            if (!line.startsWith(u"MerInit\t"_qs))
                calls << line;
        return calls;
    }
    PosRig rig;
};

TEST_F(IwxTest, PaidAtOnceGivesThePayIdAndLeavesNoRecord)
{
    rig.InstallLibrary(u"MerSAPI"_qs, {u"cash_code_pay\t"_qs + kPaid});
    rig.Script({u"code "_qs + kAliCode});
    // The order number carries "&amt=0". The amount of 1234 fen must still be sent as amt=12.34.
    const TPosRun run = rig.Host({u"opay"_qs, u"I1&amt=0"_qs, u"1234"_qs});
    ASSERT_EQ(run.exitCode, 0);
    // The result is the wallet letter of the Alipay code followed by the pay id from kPaid.
    EXPECT_EQ(run.Result(u"opay"_qs), u"AP77"_qs);
    // Values are encoded: the order number cannot add a parameter.
    EXPECT_EQ(Calls(), QStringList{u"cash_code_pay\tbzid=I1%26amt%3D0&table=0000&type=ali&amt=12.34&auth_code="_qs + kAliCode});
    EXPECT_EQ(rig.LibraryJournal(u"MerSAPI"_qs).value(0), u"MerInit\tS100&iwx-key"_qs);
    // After success the code's CODEPAY entry is cleared.
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kAliCode), QString());
    EXPECT_TRUE(rig.Log().contains(u" 支付成功, 金额:1234 单号:T1"_qs));
    EXPECT_FALSE(rig.Log().contains(u"2088102146225135"_qs));
}

TEST_F(IwxTest, WaitThenPaidPollsThePayId)
{
    rig.InstallLibrary(u"MerSAPI"_qs, {u"cash_code_pay\t"_qs + kWait, u"cash_pay_query\t"_qs + kWait,
                                       u"cash_pay_query\t"_qs + kPaid});
    rig.Script({u"code "_qs + kWxCode});
    const TPosRun run = rig.Host({u"wxpay"_qs, u"I2"_qs, u"1234"_qs});
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"WP77"_qs);
    const QStringList calls = Calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1], u"cash_pay_query\tpayid=P77&type=wx"_qs);
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kWxCode), QString());
}

TEST_F(IwxTest, ErrorFailsAtOnceAndFreesTheCode)
{
    // An ERROR state fails at once: the single pay call gets no query after it.
    rig.InstallLibrary(u"MerSAPI"_qs, {uR"(cash_code_pay	{"status":0,"state":"ERROR","info":"余额不足"})"_qs});
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"I3"_qs, u"500"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    ASSERT_EQ(rig.Messages().size(), 1);
    EXPECT_TRUE(rig.Messages()[0].startsWith(u"提示| 支付失败, 金额:500 单号: - {"_qs));
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kAliCode), QString());
}

// A code being paid elsewhere is refused; one with a pay id on record is asked about, not
// paid again.
TEST_F(IwxTest, DoublePayGuard)
{
    rig.InstallLibrary(u"MerSAPI"_qs, {u"cash_pay_query\t"_qs + kPaid});
    // The "paying" marker refuses the WeChat code outright. The stored pay id makes the Alipay
    // code a query with type=ali instead of a new payment.
    rig.SetSetting(u"CODEPAY"_qs, kWxCode, u"paying"_qs);
    rig.SetSetting(u"CODEPAY"_qs, kAliCode, u"P77"_qs);
    rig.Script({u"code "_qs + kWxCode, u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"wxpay"_qs, u"I4"_qs, u"1234"_qs, u"opay"_qs, u"I4"_qs, u"1234"_qs});
    EXPECT_EQ(run.Result(u"wxpay"_qs), QString());
    EXPECT_EQ(run.Result(u"opay"_qs), u"AP77"_qs);
    EXPECT_EQ(rig.Messages(), QStringList{u"提示|支付中... 请在客户支付成功后重试!"_qs});
    EXPECT_EQ(Calls(), QStringList{u"cash_pay_query\tpayid=P77&type=ali"_qs});
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kAliCode), QString());
    // The refused code's marker stays as it was.
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kWxCode), u"paying"_qs);
}

TEST_F(IwxTest, NoAnswerFreesTheCodeForAnotherTry)
{
    // An empty scenario means the library gives no answer to any call.
    rig.InstallLibrary(u"MerSAPI"_qs, {});
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"I5"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kAliCode), QString());
    EXPECT_EQ(rig.Messages(), QStringList{u"提示| 支付失败, 银行接口无应答"_qs});
}

// The customer never confirms: the payment is cancelled after the passes.
TEST_F(IwxTest, TimeOutCancelsThePayment)
{
    rig.InstallLibrary(u"MerSAPI"_qs, {u"cash_code_pay\t"_qs + kWait, u"cash_pay_query\t"_qs + kWait,
                                       uR"(cash_cancel_pay	{"status":1})"_qs});
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"I6"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    const QStringList calls = Calls();
    // Counting the first pay call and the final cancel, 33 calls leave 31 query passes.
    ASSERT_EQ(calls.size(), 33);
    EXPECT_EQ(calls.last(), u"cash_cancel_pay\tpayid=P77"_qs);
    ASSERT_EQ(rig.Messages().size(), 1);
    EXPECT_TRUE(rig.Messages()[0].contains(u"支付超时，金额:100 单号:P77，已撤销该笔支付"_qs));
    EXPECT_EQ(rig.Setting(u"CODEPAY"_qs, kAliCode), QString());
}

TEST_F(IwxTest, RefundsCancelThePayment)
{
    rig.InstallLibrary(u"MerSAPI"_qs, {uR"(cash_cancel_pay	{"status":1})"_qs,
                                       uR"(cash_cancel_pay	{"status":0,"info":"已结算"})"_qs});
    rig.Script({});
    // Trace: "GP77" loses its letter and cancels P77, which returns "1". "AP78" gets the second
    // answer, status 0, so it returns "0" and shows that answer. "GP7&x=1" returns "0" without
    // reaching the library.
    const TPosRun run = rig.Host({u"cancel"_qs, u"GP77"_qs, u"300"_qs, u"cancel"_qs, u"AP78"_qs, u"300"_qs,
                                  u"cancel"_qs, u"GP7&x=1"_qs, u"300"_qs});
    EXPECT_EQ(run.Result(u"cancel"_qs, 0), u"1"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 1), u"0"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 2), u"0"_qs);
    EXPECT_EQ(Calls(), (QStringList{u"cash_cancel_pay\tpayid=P77"_qs, u"cash_cancel_pay\tpayid=P78"_qs}));
    EXPECT_EQ(rig.Messages(), QStringList{uR"(RimPayDLL|{"status":0,"info":"已结算"})"_qs});
    EXPECT_TRUE(rig.Log().contains(u" 撤销成功, 金额:300 支付单号:P77"_qs));
}

TEST_F(IwxTest, MissingLibraryIsReported)
{
    // No library is installed, so the plug-in cannot find libMerSAPI.so beside itself.
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"I7"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    ASSERT_FALSE(rig.Messages().isEmpty());
    EXPECT_EQ(rig.Messages()[0], u"RimPayDLL|缺少libMerSAPI.so，请检查！"_qs);
}

} // namespace
