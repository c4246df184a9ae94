// The direct channel: payments and refunds handed to the relay server by HTML form posts,
// with JSON replies, and polling behind the wait window while the customer confirms.

#include "PayChannels.h"

#include "ModalSeam.h"
#include "PayClock.h"
#include "PayHttp.h"
#include "PayLog.h"
#include "frmWaitUnit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QString Field(const QJsonObject &reply, const char *name)
{
    return JsonField(reply, name);
}

// 70 passes of 917 ms take about 64 s; pass 70 makes the last state request, after which a payment
// still waiting is reversed.
constexpr int kAliPolls = 70;          // passes of 917 ms; state asked on even passes from 8
constexpr int kAliCountdown = 60;
constexpr int kWeiXinPolls = 30;       // state requests, 2 s apart

} // namespace

// Settings are read once, at construction: the relay base URL falls back to a local address, and
// an empty refund word later blocks every refund.
TRelayChannel::TRelayChannel(TPayHost &host)
    : TPayChannel(host), m_http(3000, 10000),
      m_relayUrl(host.Settings().Read(u"RELAY"_qs, u"Url"_qs, u"http://127.0.0.1:8088"_qs)),
      m_refundWord(host.Settings().Read(u"RELAY"_qs, u"RefundWord"_qs))
{
}

// Posts the form to the relay base URL plus path. raw always gets the body text and error gets the
// transport error. A transport success whose body is not a JSON object also becomes an error, so
// callers need test only error. The returned object is empty for a non-object body.
QJsonObject TRelayChannel::RelayPost(const QString &path, const TFormFields &fields, QString *raw, QString *error)
{
    const TPayHttpReply reply = m_http.PostForm(QUrl(m_relayUrl + path), fields);
    *raw = QString::fromUtf8(reply.body);
    *error = reply.error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (reply.ok && !doc.isObject())
        *error = QStringLiteral("应答无法识别");
    return doc.object();
}

// Unlike RelayPost there is no error out-parameter: raw carries the body on success or the error
// text otherwise. The returned object has no members unless the body is a JSON object, so a failed
// request reads as an empty "res".
QJsonObject TRelayChannel::RelayGet(const QString &path, QString *raw)
{
    const TPayHttpReply reply = m_http.Get(QUrl(m_relayUrl + path));
    *raw = reply.ok ? QString::fromUtf8(reply.body) : reply.error;
    return QJsonDocument::fromJson(reply.body).object();
}

// A reply counts only for this order and this amount: it must name the amount (Alipay) or
// may (WeChat Pay), and may name the order.
bool TRelayChannel::ReplyMatches(const QJsonObject &reply, bool amountRequired, QString *why) const
{
    // An order number present in the reply must equal this order's xiaofid; an absent one is
    // accepted.
    const QString order = Field(reply, "xiaofid");
    if (!order.isEmpty() && order != Order().xiaofid) {
        *why = QStringLiteral("订单号不符(") + order + u')';
        return false;
    }
    const QString paid = Field(reply, "paymoney");
    // With amountRequired false, a missing amount passes. Otherwise the text must parse through
    // FenOfYuan and equal PayAmt exactly: PayAmt 1234 against a reply whose amount reads as 1235
    // fails and fills why.
    if (paid.isEmpty() && !amountRequired)
        return true;
    qint64 fen = 0;
    if (!FenOfYuan(paid, &fen) || fen != Order().PayAmt) {
        *why = QStringLiteral("支付金额不符(应付") + YuanText(Order().PayAmt) + QStringLiteral("元，应答") + paid + u')';
        return false;
    }
    return true;
}

bool TRelayChannel::RelayRefund(bool alipay, const QString &payId, qint64 fen, QJsonObject *reply, QString *raw,
                               QString *error)
{
    // Without the refund word no sign can be made, so the relay is never contacted.
    if (m_refundWord.isEmpty()) {
        *error = QStringLiteral("未设置中继服务的退款口令");
        return false;
    }
    const QString money = YuanText(fen);
    // The sign is the hex MD5 of the refund word, today's date as yyyyMMdd and the yuan text,
    // joined in that order and taken as Latin-1 bytes, so it changes each day.
    const QString sign = QString::fromLatin1(
        QCryptographicHash::hash((m_refundWord + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + money)
                                     .toLatin1(),
                                 QCryptographicHash::Md5)
            .toHex());
    TFormFields fields;
    // Alipay refunds also carry the private and public keys; WeChat Pay refunds send only the shop
    // and app ids.
    if (alipay)
        fields = {{u"shopid"_qs, Merchant().aliShopId}, {u"appid"_qs, Merchant().aliAppId},
                  {u"prikey"_qs, Merchant().aliPriKey},            {u"pubkey"_qs, Merchant().aliPubKey},
                  {u"refundmoney"_qs, money},           {u"goodid"_qs, payId},
                  {u"sign"_qs, sign}};
    else
        fields = {{u"shopid"_qs, Merchant().wxShopId}, {u"appid"_qs, Merchant().wxAppId},
                  {u"refundmoney"_qs, money},          {u"goodid"_qs, payId},
                  {u"sign"_qs, sign}};
    *reply = RelayPost(alipay ? u"/ipadpay/alisrefundmq.do"_qs : u"/ipadpay/wxsrefundmq.do"_qs, fields, raw, error);
    // A reply that arrived but lacks REFUND_SUCCESS takes the relay's Error text. If that is
    // empty, error stays empty and false is still returned, so an empty error does not mean
    // success.
    if (error->isEmpty() && Field(*reply, "Result") != QStringLiteral("REFUND_SUCCESS"))
        *error = Field(*reply, "Error");
    return error->isEmpty() && Field(*reply, "Result") == QStringLiteral("REFUND_SUCCESS");
}

// A payment that is not to stand (timed out while the customer may still confirm, or
// answered with another amount or order) is taken back at the relay; the cashier learns
// which way it went through LogMsg.
void TRelayChannel::ReversePayment(bool alipay, const QString &goodid, const QString &why)
{
    QJsonObject reply;
    QString raw, error;
    // Refunds the full order amount under the relay's pay id, and the outcome text replaces
    // LogMsg.
    const bool reversed = RelayRefund(alipay, goodid, Order().PayAmt, &reply, &raw, &error);
    Order().LogMsg = ReversalMessage(why, goodid, reversed, error);
    Log(Order().LogMsg + u' ' + MaskReply(raw));
}

QString TRelayChannel::StartPay(const QString &payCode)
{
    // Both flows return the relay pay id, or an empty text on failure after setting LogMsg. An
    // immediate Alipay payment also appends the amount and buyer.
    return ForAlipay() ? AliStartPay(payCode) : WeiXStartPay(payCode);
}

QString TRelayChannel::AliStartPay(const QString &payCode)
{
    QString result;
    const QString fen = QString::number(Order().PayAmt);
    // Without a private key nothing is sent.
    if (Merchant().aliPriKey.isEmpty()) {
        Order().LogMsg = QStringLiteral(" 支付宝直通未设置开发者私钥，请在收单设置中填写！");
        Log(Order().LogMsg);
        return result;
    }
    const QString yuan = YuanText(Order().PayAmt);
    // goodinfo is a one-element JSON array: a single line for the whole bill at the full amount.
    const QString goods = u'[' + JsonObjectText({{u"goods_id"_qs, u"1001"_qs}, {u"goods_name"_qs, u"品项合计"_qs},
                                                 {u"goods_category"_qs, QString()}, {u"price"_qs, yuan},
                                                 {u"quantity"_qs, u"1"_qs}}) + u']';
    const TFormFields form = {
        {u"pushid"_qs, QString()},
        {u"shopid"_qs, Merchant().aliShopId},
        {u"shopkey"_qs, Merchant().aliShopKey},
        {u"storeid"_qs, Merchant().storeId},
        {u"authcode"_qs, payCode},
        {u"appid"_qs, Merchant().aliAppId},
        {u"prikey"_qs, Merchant().aliPriKey},
        {u"pubkey"_qs, Merchant().aliPubKey},
        {u"money"_qs, yuan},
        {u"discountableamount"_qs, yuan},
        {u"deskname"_qs, Order().deskname},
        {u"xiaofid"_qs, Order().xiaofid},
        {u"goodinfo"_qs, goods},
        {u"subject"_qs, Merchant().orderTitle}};
    QString raw, error;
    const QJsonObject reply = RelayPost(u"/ipadpay/alismq.do"_qs, form, &raw, &error);
    Log(u' ' + (error.isEmpty() ? MaskReply(raw) : error));
    const QString state = Field(reply, "Result");
    const QString goodid = Field(reply, "GoodID");
    // 10000 takes the paid-at-once path and 10003 the waiting path; any other state fails. goodid
    // must pass IsPlainId because it goes into the poll URL.
    if (!error.isEmpty() || (state != u"10000"_qs && state != u"10003"_qs) || !IsPlainId(goodid)) {
        Order().LogMsg = QStringLiteral(" 支付失败，金额:") + fen + u' ' + (error.isEmpty() ? MaskReply(raw) : error);
        Log(Order().LogMsg);
        return result;
    }
    QString why;
    // Even an immediate payment is checked against the order and amount, and a mismatch is
    // reversed rather than accepted.
    if (state == u"10000"_qs) {
        if (!ReplyMatches(reply, true, &why)) {
            ReversePayment(true, goodid, why);
            return result;
        }
        const QString buyer = Field(reply, "alibuyer");
        // The immediate result is "goodid,amount,buyer", unlike the waited path, which returns
        // goodid alone.
        result = goodid + u',' + Field(reply, "paymoney") + u',' + buyer;
        Log(QStringLiteral(" 支付完成，金额:") + fen + QStringLiteral(" 支付宝单号:") + MaskReply(u'A' + result).mid(1)
            + QStringLiteral(" ,") + MaskReply(raw));
        PrintAliBill(goodid, buyer, Field(reply, "paymoney"));
        return result;
    }

    TfrmWait wait;
    wait.Show(QStringLiteral("等待客人完成支付...") + QString::number(kAliCountdown));
    Log(QStringLiteral(" 等待支付，金额:") + fen + QStringLiteral(" 支付宝单号:") + goodid);
    QString res;
    int n = 1;
    // Passes 1 to 6 and odd passes only sleep. "success" or any unknown non-empty res ends the
    // loop. Empty or "waitpay" continues until pass 70, where the payment is reversed as timed
    // out. The loop has no other exit.
    for (;; ++n) {
        PaySleep(917);
        // After pass 60 the countdown stays at 0 while polling goes on.
        if (n <= kAliCountdown)
            wait.UpdateMsg(QStringLiteral("等待客人完成支付...") + QString::number(kAliCountdown - n));
        if (n <= 6 || n % 2 == 1)
            continue;
        QString stateRaw;
        const QJsonObject stateReply = RelayGet(u"/ipadpay/alipayfinish.do?goodid="_qs + goodid, &stateRaw);
        Log(MaskReply(stateRaw) + QString::number(n));
        res = Field(stateReply, "res");
        const QString tail = QStringLiteral(" 支付宝单号:") + goodid + QStringLiteral(" 时间:") + QString::number(n)
                             + QStringLiteral(" ,") + res;
        if (res == u"success"_qs) {
            if (!ReplyMatches(stateReply, true, &why)) {
                ReversePayment(true, goodid, why);
                break;
            }
            result = goodid;
            Log(QStringLiteral(" 支付完成，金额:") + fen + tail);
            PrintAliBill(goodid, Field(stateReply, "alibuyer"), Field(stateReply, "paymoney"));
            break;
        }
        // An empty res, which includes a failed request, counts as still waiting.
        if (res.isEmpty() || res == u"waitpay"_qs) {
            if (n <= kAliPolls - 2)
                continue;
            Log(QStringLiteral(" 支付超时，金额:") + fen + tail);
            ReversePayment(true, goodid, QStringLiteral("支付超时"));
            break;
        }
        // Any other res is a definite failure, and nothing is reversed.
        Order().LogMsg = QStringLiteral(" 支付失败，金额:") + fen + tail;
        Log(Order().LogMsg);
        break;
    }
    wait.close();
    return result;
}

QString TRelayChannel::WeiXStartPay(const QString &payCode)
{
    QString result;
    const QString fen = QString::number(Order().PayAmt);
    const QString yuan = YuanText(Order().PayAmt);
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The offer is valid from now until 8640 s (2.4 h) later, in local time.
    const QString goods = JsonObjectText(
        {{u"id"_qs, Merchant().wxShopId},
         {u"name"_qs, Merchant().orderTitle},
         {u"price"_qs, yuan},
         {u"expiry_date"_qs, now.toString(stamp) + u'|' + now.addSecs(8640).toString(stamp)},
         {u"desc"_qs, Merchant().orderTitle + QStringLiteral(" 消费:") + yuan + u"元"_qs}});
    const TFormFields form = {
        {u"pushid"_qs, QString()},
        {u"shopid"_qs, Merchant().wxShopId},
        {u"shopkey"_qs, Merchant().wxShopKey},
        {u"storeid"_qs, Merchant().storeId},
        {u"authcode"_qs, payCode},
        {u"appid"_qs, Merchant().wxAppId},
        {u"deskname"_qs, Order().deskname},
        {u"xiaofid"_qs, Order().xiaofid},
        {u"goodinfo"_qs, goods}};
    QString raw, error;
    // Unlike Alipay, the first reply is logged only when it fails.
    const QJsonObject reply = RelayPost(u"/ipadpay/wxsmq.do"_qs, form, &raw, &error);
    const QString state = Field(reply, "Result");
    const QString goodid = Field(reply, "GoodID");
    if (!error.isEmpty() || (state != u"10000"_qs && state != u"10003"_qs) || !IsPlainId(goodid)) {
        Order().LogMsg = QStringLiteral(" 微信支付失败，金额:") + fen + u' ' + (error.isEmpty() ? MaskReply(raw) : error);
        Log(Order().LogMsg);
        return result;
    }
    QString why;
    if (state == u"10000"_qs) {
        // WeChat Pay replies may omit the amount.
        if (!ReplyMatches(reply, false, &why)) {
            ReversePayment(false, goodid, why);
            return result;
        }
        result = goodid;
        Log(QStringLiteral(" 支付完成，金额:") + fen + QStringLiteral(" 微信支付单号:") + result);
        // The bill shows the order's own amount text, not an amount from the reply.
        PrintAliBill(result, Field(reply, "wxbuyer"), yuan);
        return result;
    }

    TfrmWait wait;
    wait.Show(QStringLiteral("等待客人完成支付...") + QString::number(kWeiXinPolls));
    // Waits 3 s before the first query, then 2 s after each "waitpay" answer.
    PaySleep(3000);
    Log(QStringLiteral(" 等待支付，金额:") + fen + QStringLiteral(" 微信支付单号:") + goodid);
    // Preset so that the timeout log line below still reads as waiting.
    Order().LogMsg = QStringLiteral(" 等待客人完成支付...");
    QString res;
    int n = 1;
    for (; n <= kWeiXinPolls; ++n) {
        QString stateRaw;
        const QJsonObject stateReply = RelayGet(u"/ipadpay/wxpayfinish.do?goodid="_qs + goodid, &stateRaw);
        res = Field(stateReply, "res");
        if (res.isEmpty())
            continue;
        if (res == u"success"_qs) {
            if (!ReplyMatches(stateReply, false, &why)) {
                ReversePayment(false, goodid, why);
                break;
            }
            result = goodid;
            Order().LogMsg = QStringLiteral(" 支付完成，金额:") + fen;
            Log(Order().LogMsg + QStringLiteral(" 微信支付单号:") + goodid + QStringLiteral(" 时间:") + QString::number(n));
            PrintAliBill(goodid, Field(stateReply, "wxbuyer"), yuan);
            break;
        }
        if (res != u"waitpay"_qs) {
            Order().LogMsg = QStringLiteral(" 支付失败, ") + MaskReply(stateRaw);
            break;
        }
        PaySleep(2000);
        wait.UpdateMsg(QStringLiteral("等待客人完成支付...") + QString::number(n));
    }
    // n passes kWeiXinPolls only when all 30 polls ran out; a break on failure or mismatch leaves
    // n at 30 or less, so only a timeout is reversed here.
    if (result.isEmpty()) {
        Log(Order().LogMsg + QStringLiteral(" 支付单号:") + goodid + QStringLiteral(" i:") + QString::number(n)
            + QStringLiteral(" ,") + res);
        if (n > kWeiXinPolls)
            ReversePayment(false, goodid, QStringLiteral("支付超时"));
    }
    wait.close();
    return result;
}

// Refunds PayAmt for the given pay id on the side ForAlipay picks, and returns 1 on success and 0
// otherwise. Only a failure with error text shows a message; a reply with neither REFUND_SUCCESS
// nor Error returns 0 silently and leaves LogMsg untouched.
int TRelayChannel::CancelPay(const QString &PayID)
{
    const bool alipay = ForAlipay();
    QJsonObject reply;
    QString raw, error;
    const bool refunded = RelayRefund(alipay, PayID, Order().PayAmt, &reply, &raw, &error);
    // Only Alipay refunds log the raw reply or error.
    if (alipay)
        Log(u' ' + (raw.isEmpty() ? error : MaskReply(raw)));
    const QString payIdText = (alipay ? QStringLiteral(" 支付宝单号:") : QStringLiteral(" 微信支付单号:")) + PayID;
    if (refunded) {
        Log(QStringLiteral(" 退款成功, 金额:") + QString::number(Order().PayAmt) + payIdText);
        PrintRefundBill(PayID, Field(reply, alipay ? "alibuyer" : "wxbuyer"));
        return 1;
    }
    if (!error.isEmpty()) {
        Order().LogMsg = error;
        Log(QStringLiteral(" 退款失败, 金额:") + QString::number(Order().PayAmt) + payIdText + error);
        ShowPayMessage(QStringLiteral("RimPayDLL"), error);
    }
    return 0;
}
