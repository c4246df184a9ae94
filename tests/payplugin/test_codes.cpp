// Payment codes: which wallet a code belongs to, and that a code is never more than a code.

#include "PayText.h"
#include "PosRig.h"
#include "QStringPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(PayCodes, RoutedByTheWalletsRanges)
{
    const struct {
        QString code, way;
    } cases[] = {
        {u"134567890123456789"_qs, u"WeiXinPay"_qs},         // WeChat Pay: 18 digits, 10 to 15
        {u"104567890123456789"_qs, u"WeiXinPay"_qs},
        {u"154567890123456789"_qs, u"WeiXinPay"_qs},
        {u"164567890123456789"_qs, QString()},
        {u"13456789012345678"_qs, QString()},               // 17 digits
        {u"1345678901234567890"_qs, QString()},             // 19 digits
        {u"2812345678901234"_qs, u"AliPay"_qs},             // Alipay: 16 to 24 digits, 25 to 30
        {u"251234567890123456789012"_qs, u"AliPay"_qs},
        {u"301234567890123456"_qs, u"AliPay"_qs},
        {u"2512345678901234567890123"_qs, QString()},       // 25 digits
        {u"281234567890123"_qs, QString()},                 // 15 digits
        {u"311234567890123456"_qs, QString()},
        {u"241234567890123456"_qs, QString()},
        {u"28123456789012345６"_qs, QString()},             // a full-width digit
        {u"2812345678901234&money=0.01"_qs, QString()},
        {u" 281234567890123456"_qs, QString()},
        {QString(), QString()},
    };
    // Trace: "164567890123456789" has the right 18 digits, but its prefix 16 is past WeChat's 10
    // to 15, so no wallet is found. The leading blank in " 281…" is enough to refuse that code.
    for (const auto &c : cases)
        EXPECT_EQ(PayWayOfCode(c.code), c.way) << c.code.toStdString();
}

TEST(PayCodes, PayIdOfAPayResult)
{
    const struct {
        QString result, payId;
    } cases[] = {
        {u"A123456789012,12.34,2088102146225135"_qs, u"123456789012"_qs},
        {u"W100000000001"_qs, u"100000000001"_qs},
        {u"AMOBILE"_qs, u"MOBILE"_qs},
        {u"A1,2,3"_qs, u"1,2,3"_qs},  // a comma at position 3 or earlier does not end the pay id
        {u"A"_qs + QString(300, u'9'), QString(255, u'9')},
        {QString(), QString()},
    };
    // Trace: "A123456789012,12.34,…" drops the leading letter and cuts at the first comma, giving
    // "123456789012". Three hundred nines are cut to 255.
    for (const auto &c : cases)
        EXPECT_EQ(PayIdOfResult(c.result), c.payId) << c.result.toStdString();
}

TEST(PayCodes, FormValuesAreEncodedWhole)
{
    // Every reserved character is percent-encoded, a space becomes %20 rather than '+', and the
    // Chinese character is sent as its UTF-8 bytes.
    EXPECT_EQ(FormEncode({{u"authcode"_qs, u"28&money=0.01"_qs}, {u"subject"_qs, u"店 +%"_qs}}),
              QByteArray("authcode=28%26money%3D0.01&subject=%E5%BA%97%20%2B%25"));
}

TEST(PayCodes, YuanInShortestForm)
{
    const struct {
        qint64 fen;
        QString yuan;
    } cases[] = {{1234, u"12.34"_qs}, {1200, u"12"_qs}, {1250, u"12.5"_qs}, {1, u"0.01"_qs}, {0, u"0"_qs}};
    // Trailing zeros and a bare point are dropped: 1250 fen gives "12.5", 1200 gives "12", and 0
    // gives "0".
    for (const auto &c : cases)
        EXPECT_EQ(YuanText(c.fen), c.yuan);
}

// A code with anything but digits never reaches the relay: no field or amount can ride on it.
TEST(PayCodes, InjectedCharactersAreRefusedBeforeAnyRequest)
{
    PosRig rig;
    // The relay runs so that any request would land in the journal. An empty journal afterwards
    // shows that each code was refused before a request was made.
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({u"code 2812345678901234&money=0.01"_qs, u"code 13\"},{\"price\":\"0.01"_qs, u"code 2512"_qs});
    // Each pay command takes an order number and an amount in fen, and uses the next scripted
    // code.
    const TPosRun run = rig.Host({u"opay"_qs, u"I1"_qs, u"5000"_qs, u"wxpay"_qs, u"I2"_qs, u"5000"_qs, u"opay"_qs,
                                  u"I3"_qs, u"5000"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs, 0), QString());
    EXPECT_EQ(run.Result(u"wxpay"_qs), QString());
    EXPECT_TRUE(rig.Journal().isEmpty());
    // The message shows at most the first 8 characters of the code: "28123456" and the 8
    // characters "13\"},{\"p". "2512" is shorter than that and is shown whole.
    EXPECT_EQ(rig.Messages(), (QStringList{u"RimPayDLL|支付码不正确！28123456"_qs, u"RimPayDLL|支付码不正确！13\"},{\"p"_qs,
                                           u"RimPayDLL|支付码不正确！2512"_qs}));
}

// The code decides the wallet, whatever pay way the host passed.
TEST(PayCodes, CodeOverridesThePayWayOfTheCall)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.SetSetting(u"PDAGATE"_qs, u"AliPrivateKey"_qs, u"MIIE"_qs);
    rig.SetSetting(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"0"_qs);
    rig.Script({u"code 134567890123456789"_qs, u"code 2612345678901234567890"_qs});
    const TPosRun run = rig.Host({u"opay"_qs, u"C1"_qs, u"100"_qs, u"wxpay"_qs, u"C2"_qs, u"100"_qs});
    ASSERT_EQ(run.exitCode, 0);
    // opay was given a WeChat code, and its result carries the "W" prefix.
    EXPECT_EQ(run.Result(u"opay"_qs), u"W100000000001"_qs);
    // wxpay was given an Alipay code, so the result begins with "A". The 100 fen show as "1" in
    // the shortest yuan form.
    EXPECT_TRUE(run.Result(u"wxpay"_qs).startsWith(u"A100000000002,1,"_qs));
    const QList<QJsonObject> wx = rig.Requests(u"/ipadpay/wxsmq.do"_qs);
    ASSERT_EQ(wx.size(), 1);
    // The WeChat request carries the scanned code unchanged as authcode.
    EXPECT_EQ(PosRig::FieldOf(wx[0], u"authcode"_qs), u"134567890123456789"_qs);
}

} // namespace
