// The LC channel against the LC service stand-in, driven by the stand-in host.

#include "PosRig.h"

#include "GbkText.h"
#include "QStringPrint.h"
#include "frmCashMainUnit.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Runs the LC channel end to end through PosRig. Each test starts the LC service with a named
// scenario, writes settings, lists dialog answers with Script, and calls exports through Host. It
// then checks four things: the request bodies the service recorded per path in arrival order, the
// results Host collected, the cashier messages and the payment log. One test instead calls PrePay
// and CheckPay on a TfrmCashMain that shares the rig's folder, so it reads the same settings and
// reaches the same service.
const QString kAliCode = u"281234567890123456"_qs;
const QString kWxCode = u"134567890123456789"_qs;

// Splits the comma-joined field list of a recorded request into a list, so EXPECT_EQ compares
// order and membership element by element.
QStringList Names(const QJsonObject &request)
{
    return PosRig::FieldNames(request).split(u',');
}

// Two payments in one run: the Alipay code goes out as pay_type 020 and the WeChat code as 010,
// and the results carry the matching letters A and W.
TEST(LcChannel, PaidAtOnceSendsSignedOrderedRequestsAndPrintsTheReceipt)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartLc(u"paid"_qs));
    rig.SetSetting(u"PDAGATE"_qs, u"OrderTitle"_qs, u"测试门店"_qs);
    rig.SetSetting(u"PDAGATE"_qs, u"LocalPrint"_qs, u"1"_qs);
    rig.SetSetting(u"front"_qs, u"output"_qs, u"0"_qs);
    rig.SetSetting(u"front"_qs, u"Port"_qs, rig.Path(u"lpt1"_qs));
    rig.Script({u"code "_qs + kAliCode, u"code "_qs + kWxCode});
    // Host takes an export name followed by its arguments, repeated: opay for order L1 at 1234,
    // then wxpay for L1 at 500; the receipt shows 1234 as 12.34.
    const TPosRun run = rig.Host({u"opay"_qs, u"L1"_qs, u"1234"_qs, u"wxpay"_qs, u"L1"_qs, u"500"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs), u"A900000000001"_qs);
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"W900000000002"_qs);

    const QList<QJsonObject> pays = rig.Requests(u"/pay/100/barcodepay"_qs);
    ASSERT_EQ(pays.size(), 2);
    // The field order is part of the checked request, with key_sign last.
    EXPECT_EQ(Names(pays[0]), (QStringList{u"pay_ver"_qs, u"pay_type"_qs, u"service_id"_qs, u"merchant_no"_qs,
                                           u"terminal_id"_qs, u"terminal_trace"_qs, u"terminal_time"_qs, u"auth_no"_qs,
                                           u"total_fee"_qs, u"key_sign"_qs}));
    EXPECT_EQ(PosRig::FieldOf(pays[0], u"pay_type"_qs), u"020"_qs);
    EXPECT_EQ(PosRig::FieldOf(pays[1], u"pay_type"_qs), u"010"_qs);
    EXPECT_EQ(PosRig::FieldOf(pays[0], u"total_fee"_qs), u"1234"_qs);
    // No setting in this test writes the merchant number, so M100200 comes from what StartLc
    // prepares.
    EXPECT_EQ(PosRig::FieldOf(pays[0], u"merchant_no"_qs), u"M100200"_qs);
    for (const QJsonObject &pay : pays) {
        // sign_ok is recorded by the service next to the fields; the token itself must not appear
        // among the sent fields.
        EXPECT_TRUE(pay[u"sign_ok"_qs].toBool());
        EXPECT_FALSE(PosRig::FieldNames(pay).contains(u"access_token"_qs));
    }
    // One order, two requests: two traces.
    EXPECT_NE(PosRig::FieldOf(pays[0], u"terminal_trace"_qs), PosRig::FieldOf(pays[1], u"terminal_trace"_qs));
    // Each trace starts with the order id passed to the export, here L1.
    EXPECT_TRUE(PosRig::FieldOf(pays[0], u"terminal_trace"_qs).startsWith(u"L1"_qs));

    // LocalPrint 1 with output 0 sends receipts to the Port file, so reading that file gives the
    // printer's bytes.
    QFile port(rig.Path(u"lpt1"_qs));
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    const QByteArray printed = port.readAll();
    // Receipt text is GBK, so expected text goes through ToGbk; the merchant order number is
    // printed without its A letter.
    EXPECT_TRUE(printed.startsWith(ToGbk(u"            付 款 单\r\n"_qs)));
    EXPECT_TRUE(printed.contains(ToGbk(u"商户单号 :   900000000001\r\n交易类型 :   支付宝条码\r\n付款金额 :   12.34\r\n"_qs)));
    EXPECT_TRUE(printed.contains(ToGbk(u"买家账号 :   oLcBuyer0001\r\n"_qs)));
    EXPECT_EQ(printed.count("\x1dVB"), 2);  // one cut per receipt
    // The last receipt's cut command is followed by one more CRLF.
    EXPECT_TRUE(printed.endsWith("\r\n\x1dVB\x01\r\n"));
    // The buyer account is printed in full on paper but must never reach the log.
    EXPECT_FALSE(rig.Log().contains(u"oLcBuyer0001"_qs));
}

// With --wait-polls 2 the service answers two queries as waiting and the third as paid, so exactly
// three queries are sent.
TEST(LcChannel, WaitThenPaidQueriesTheTrade)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartLc(u"wait-paid"_qs, {u"--wait-polls"_qs, u"2"_qs}));
    rig.Script({u"code "_qs + kWxCode});
    const TPosRun run = rig.Host({u"wxpay"_qs, u"L2"_qs, u"990"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"W900000000001"_qs);
    const QList<QJsonObject> queries = rig.Requests(u"/pay/100/query"_qs);
    ASSERT_EQ(queries.size(), 3);
    // mid(6) leaves out the six leading names and checks only the tail, with key_sign last.
    EXPECT_EQ(Names(queries[0]).mid(6), (QStringList{u"terminal_time"_qs, u"out_trade_no"_qs, u"key_sign"_qs}));
    // Queries use service_id 020, refunds 030 and QR prepay 011, as the other tests check.
    EXPECT_EQ(PosRig::FieldOf(queries[0], u"service_id"_qs), u"020"_qs);
    EXPECT_EQ(PosRig::FieldOf(queries[2], u"out_trade_no"_qs), u"900000000001"_qs);
    // Each query gets its own terminal_trace; a set of three shows none was reused.
    QSet<QString> traces;
    for (const QJsonObject &query : queries)
        traces << PosRig::FieldOf(query, u"terminal_trace"_qs);
    EXPECT_EQ(traces.size(), 3);
    EXPECT_TRUE(rig.Log().contains(u" 支付成功, 金额:990 单号:900000000001"_qs));
}

TEST(LcChannel, FailuresReachTheCashier)
{
    struct Case {
        QString scenario;
        QStringList extra;
        QString message;
    };
    // A failed pay has no trade number yet, so nothing follows 单号:, while wait-failed already got
    // 900000000001 from its first reply.
    const QList<Case> cases = {
        {u"failed"_qs, {}, u"提示| 支付失败, 金额:800 单号: - 付款码已失效"_qs},
        {u"wait-failed"_qs, {u"--wait-polls"_qs, u"1"_qs}, u"提示| 未支付, 金额:800 单号:900000000001 - 用户取消支付"_qs},
        // A request signed with another token is refused by the service.
        {u"paid"_qs, {u"--token"_qs, u"another-token"_qs}, u"提示| 支付失败, 金额:800 单号: - 签名错误"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A fresh rig per case keeps one scenario's requests and messages out of the next.
        PosRig rig;
        ASSERT_TRUE(rig.StartLc(c.scenario, c.extra));
        rig.Script({u"code "_qs + kAliCode});
        const TPosRun run = rig.Host({u"opay"_qs, u"L3"_qs, u"800"_qs});
        // An empty opay result tells the host nothing was paid.
        EXPECT_EQ(run.Result(u"opay"_qs), QString());
        EXPECT_EQ(rig.Messages(), QStringList{c.message});
    }
    // The token case runs again to read the refused request itself; toBool(true) makes a missing
    // request or flag fail the check instead of passing.
    PosRig rig;
    ASSERT_TRUE(rig.StartLc(u"paid"_qs, {u"--token"_qs, u"another-token"_qs}));
    rig.Script({u"code "_qs + kAliCode});
    rig.Host({u"opay"_qs, u"L3"_qs, u"800"_qs});
    EXPECT_FALSE(rig.Requests(u"/pay/100/barcodepay"_qs).value(0)[u"sign_ok"_qs].toBool(true));
}

// The customer never confirms: after the passes the trade is refunded, not left open.
TEST(LcChannel, TimeOutRefundsTheTradeAndTellsTheCashier)
{
    // wait-forever keeps answering waiting; after 13 queries the channel gives up and sends one
    // refund of the full 700.
    PosRig rig;
    ASSERT_TRUE(rig.StartLc(u"wait-forever"_qs));
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"L4"_qs, u"700"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    EXPECT_EQ(rig.Requests(u"/pay/100/query"_qs).size(), 13);
    const QList<QJsonObject> refunds = rig.Requests(u"/pay/100/refund"_qs);
    ASSERT_EQ(refunds.size(), 1);
    EXPECT_EQ(PosRig::FieldOf(refunds[0], u"refund_fee"_qs), u"700"_qs);
    // mid(7) leaves out the seven leading names before refund_fee.
    EXPECT_EQ(Names(refunds[0]).mid(7), (QStringList{u"refund_fee"_qs, u"out_trade_no"_qs, u"key_sign"_qs}));
    ASSERT_EQ(rig.Messages().size(), 1);
    EXPECT_TRUE(rig.Messages()[0].contains(u"支付超时，金额:700 单号:900000000001，已撤销该笔支付"_qs));
}

TEST(LcChannel, AnotherAmountInThePaidReplyIsRefunded)
{
    PosRig rig;
    // The paid reply reports an amount other than 700, so the channel counts no payment, refunds
    // once and tells the cashier.
    ASSERT_TRUE(rig.StartLc(u"wrong-amount"_qs));
    rig.Script({u"code "_qs + kAliCode});
    const TPosRun run = rig.Host({u"opay"_qs, u"L5"_qs, u"700"_qs});
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    EXPECT_EQ(rig.Requests(u"/pay/100/refund"_qs).size(), 1);
    ASSERT_EQ(rig.Messages().size(), 1);
    EXPECT_TRUE(rig.Messages()[0].contains(u"支付金额不符"_qs));
}

TEST(LcChannel, Refunds)
{
    struct Case {
        QString mode, result;
        bool logged;
    };
    // The service's refund mode decides the outcome: ok returns 1 and logs success, wait and retry
    // return 0 and log nothing, and error returns 0 and logs the failure.
    for (const Case &c : {Case{u"ok"_qs, u"1"_qs, true}, Case{u"wait"_qs, u"0"_qs, false},
                          Case{u"retry"_qs, u"0"_qs, false}, Case{u"error"_qs, u"0"_qs, true}}) {
        SCOPED_TRACE(c.mode.toStdString());
        PosRig rig;
        ASSERT_TRUE(rig.StartLc(u"paid"_qs, {u"--refund"_qs, c.mode}));
        rig.Script({u"code "_qs + kWxCode});
        // The @ cancel refunds the trade just paid, as the refund's 900000000001 shows; the
        // WMOBILE cancel returns 1 without any refund request.
        const TPosRun run = rig.Host({u"wxpay"_qs, u"L6"_qs, u"300"_qs, u"cancel"_qs, u"@"_qs, u"300"_qs,
                                      u"cancel"_qs, u"WMOBILE"_qs, u"300"_qs});
        EXPECT_EQ(run.Result(u"cancel"_qs, 0), c.result);
        EXPECT_EQ(run.Result(u"cancel"_qs, 1), u"1"_qs);
        const QList<QJsonObject> refunds = rig.Requests(u"/pay/100/refund"_qs);
        ASSERT_EQ(refunds.size(), 1);
        EXPECT_EQ(PosRig::FieldOf(refunds[0], u"out_trade_no"_qs), u"900000000001"_qs);
        EXPECT_EQ(PosRig::FieldOf(refunds[0], u"service_id"_qs), u"030"_qs);
        // No mode shows a cashier message; outcomes reach only the result and the log.
        EXPECT_TRUE(rig.Messages().isEmpty());
        const QString log = rig.Log();
        EXPECT_EQ(log.contains(u"退款成功, 金额:300 单号:900000000001"_qs), c.result == u"1"_qs);
        EXPECT_EQ(log.contains(u"退款失败, 金额:300 单号:900000000001"_qs), c.logged && c.result == u"0"_qs);
    }
}

// QR-code payments and the payment query go to the channel the settings name (no export
// calls them); the direct channel offers neither and asks nothing.
TEST(LcChannel, QrPaymentAndQueryGoToTheChannelOfThePayWay)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartLc(u"paid"_qs));
    // The form is built on the rig's folder, so it reads the rig's settings and reaches the LC
    // service the rig started.
    TfrmCashMain context(rig.Path(QString()));
    context.PayAmt = 880;
    context.xiaofid = u"Q1"_qs;
    QString payId, codeUrl;
    // WXQR returns 1 and fills payId and the code URL from one prepay request, sent with pay_type
    // 010 and service_id 011.
    ASSERT_EQ(context.PrePay(u"WXQR"_qs, payId, codeUrl), 1);
    EXPECT_EQ(codeUrl, u"https://qr.example/lc/1"_qs);
    // The trade is still unpaid at the first query, so CheckPay returns 0 and LogMsg reports 未支付
    // with the amount 880.
    EXPECT_EQ(context.CheckPay(payId), 0);
    EXPECT_TRUE(context.LogMsg.startsWith(u" 未支付, 金额:880"_qs)) << context.LogMsg.toStdString();
    const QList<QJsonObject> prepays = rig.Requests(u"/pay/100/prepay"_qs);
    ASSERT_EQ(prepays.size(), 1);
    EXPECT_EQ(PosRig::FieldOf(prepays[0], u"pay_type"_qs), u"010"_qs);
    EXPECT_EQ(PosRig::FieldOf(prepays[0], u"service_id"_qs), u"011"_qs);
    EXPECT_EQ(PosRig::FieldOf(prepays[0], u"total_fee"_qs), u"880"_qs);
    const QList<QJsonObject> queries = rig.Requests(u"/pay/100/query"_qs);
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(PosRig::FieldOf(queries[0], u"out_trade_no"_qs), payId);
    EXPECT_EQ(PosRig::FieldOf(queries[0], u"pay_type"_qs), u"010"_qs);

    // amAliPay selects the direct channel, which offers no QR pay or query. PrePay returns 0 with
    // payId cleared and CheckPay refuses too. The total of 2 shows neither call reached the LC
    // service.
    context.Ali_Mod = amAliPay;
    EXPECT_EQ(context.PrePay(u"ALIQR"_qs, payId, codeUrl), 0);
    EXPECT_TRUE(payId.isEmpty());
    EXPECT_EQ(context.LogMsg, u"不支持的支付设置，请检查！"_qs);
    EXPECT_EQ(context.CheckPay(u"900000000001"_qs), 0);
    EXPECT_EQ(context.LogMsg, u"不支持的支付设置！"_qs);
    EXPECT_EQ(rig.Requests(u"/pay/100/prepay"_qs).size() + rig.Requests(u"/pay/100/query"_qs).size(), 2);
}

} // namespace
