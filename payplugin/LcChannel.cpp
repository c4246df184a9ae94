// The LC channel: signed JSON requests to the aggregated-payment service, with polling while
// the customer confirms.

#include "PayChannels.h"

#include "PayClock.h"
#include "PayHttp.h"
#include "PayLog.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

constexpr int kLcPolls = 13;  // query passes, 5 s apart after a first pause of 3 s

// Uppercase hex of the MD5 digest, the form LcApi sends as key_sign.
QString Md5Hex(const QByteArray &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

// The service address is read once, from Url in the LCPAY section; while it is empty, every LcApi
// call fails before anything is sent.
TLcChannel::TLcChannel(TPayHost &host) : TPayChannel(host), m_lcUrl(host.Settings().Read(u"LCPAY"_qs, u"Url"_qs))
{
}

// The wallet's pay type in LC's requests.
QString TLcChannel::PayType() const
{
    // Alipay orders use 020 and every other pay way uses 010, so PayWay must be set before a
    // request is built.
    return ForAlipay() ? u"020"_qs : u"010"_qs;
}

// The parameters every request begins with. The terminal trace is unique per request: the
// order number, the time to the millisecond and a count within this pay context.
TFormFields TLcChannel::LcParams(const QString &payType, const QString &serviceId)
{
    // One timestamp feeds both the trace and terminal_time, so the two always agree.
    const QDateTime now = QDateTime::currentDateTime();
    // m_traceCount is incremented before use, so two requests for one order in the same
    // millisecond still differ; e.g. order 123 at 01-02 03:04:05.006 with count 2 gives
    // "12301020304050062".
    const QString trace =
        Order().xiaofid + now.toString(QStringLiteral("MMddHHmmsszzz")) + QString::number(++m_traceCount);
    // LcApi signs fields in list order, so fields that callers append come after these seven in
    // the signed text.
    return {{u"pay_ver"_qs, u"100"_qs},
            {u"pay_type"_qs, payType},
            {u"service_id"_qs, serviceId},
            {u"merchant_no"_qs, Merchant().lcMerchantNo},
            {u"terminal_id"_qs, Merchant().lcTerminalId},
            {u"terminal_trace"_qs, trace},
            {u"terminal_time"_qs, now.toString(QStringLiteral("yyyyMMddHHmmss"))}};
}

QJsonObject TLcChannel::LcApi(const QString &url, const TFormFields &Params, QString &reply, QString *error)
{
    // The signed text is name=value pairs joined by '&' in the order given, unsorted, with
    // access_token appended last; e.g. fields a=1 and b=2 sign "a=1&b=2&access_token=" followed by
    // the token.
    QStringList pairs;
    for (const auto &[name, value] : Params)
        pairs << name + u'=' + value;
    // The token signs the request and never travels in it.
    const QString key_sign =
        Md5Hex((pairs.join(u'&') + QStringLiteral("&access_token=") + Merchant().lcToken).toUtf8());
    // key_sign is added to a copy after signing, so the signature never covers itself; the posted
    // JSON holds the fields plus key_sign.
    TFormFields members = Params;
    members.append({u"key_sign"_qs, key_sign});
    // reply is cleared before the address check, so a failed call never leaves an earlier body
    // behind; callers read an empty reply as nothing received.
    reply.clear();
    if (m_lcUrl.isEmpty()) {
        *error = QStringLiteral("未设置LC服务地址");
        return {};
    }
    TPayHttpClient http(7000, 10000);
    const TPayHttpReply answer = http.PostJson(QUrl(m_lcUrl + url), JsonObjectText(members).toUtf8());
    *error = answer.error;
    reply = QString::fromUtf8(answer.body);
    // The parse result is not checked: callers recognize an unusable body by a missing
    // result_code, while reply still holds the body for the log.
    QJsonObject object;
    ParseJsonObject(answer.body, &object);
    return object;
}

bool TLcChannel::LcRefund(const QString &payType, const QString &tradeNo, QJsonObject *reply, QString *raw,
                            QString *error)
{
    // Service 030 with refund_fee set to the order's PayAmt, so each refund here asks for the
    // whole order amount in fen, whatever the service reported.
    TFormFields params = LcParams(payType, u"030"_qs);
    params << QPair<QString, QString>{u"refund_fee"_qs, QString::number(Order().PayAmt)}
           << QPair<QString, QString>{u"out_trade_no"_qs, tradeNo};
    *reply = LcApi(u"/pay/100/refund"_qs, params, *raw, error);
    // Success needs no transport error, a result_code, and result_code 01; e.g. a reply with
    // result_code 02, errorCode X and return_msg Y leaves error as "X Y".
    if (error->isEmpty() && !reply->contains(u"result_code"_qs))
        *error = QStringLiteral("应答无法识别");
    else if (error->isEmpty() && JsonField(*reply, "result_code") != u"01"_qs)
        *error = JsonField(*reply, "errorCode") + u' ' + JsonField(*reply, "return_msg");
    return error->isEmpty();
}

// A paid reply counts only for this amount and a plain trade number; otherwise what the
// service took is refunded.
QString TLcChannel::ReadLcPaidReply(const QJsonObject &reply, const QString &raw, const QString &payType)
{
    // The amounts are compared as fen strings: with PayAmt 1234, a total_fee of "1234" passes and
    // "1200" is reversed.
    const QString fen = QString::number(Order().PayAmt);
    const QString trade = JsonField(reply, "out_trade_no");
    const QString totalFee = JsonField(reply, "total_fee");
    // Without a plain trade number there is nothing to refund by, so the reply is only logged as
    // unreadable.
    if (!IsPlainId(trade)) {
        Order().LogMsg = QStringLiteral(" 支付失败, 应答无法识别 ") + MaskReply(raw);
        Log(Order().LogMsg);
        return QString();
    }
    // An absent total_fee is taken as the order amount; only a present, different amount leads to
    // a refund.
    if (!totalFee.isEmpty() && totalFee != fen) {
        QJsonObject refund;
        QString refundRaw, error;
        const bool reversed = LcRefund(payType, trade, &refund, &refundRaw, &error);
        Order().LogMsg = ReversalMessage(QStringLiteral("支付金额不符(应付") + fen + QStringLiteral("分，应答") + totalFee + u')',
                                 trade, reversed, error);
        Log(Order().LogMsg + u' ' + MaskReply(raw));
        return QString();
    }
    const QString paid = totalFee.isEmpty() ? YuanText(Order().PayAmt) : YuanText(totalFee.toLongLong());
    const QString buyer = JsonField(reply, "user_id");
    Log(QStringLiteral(" 支付成功, 金额:") + fen + QStringLiteral(" 单号:") + trade + QStringLiteral(" - ") + MaskReply(raw));
    // Through KeepPaid, this also stores trade, buyer and paid in the order, even when local
    // printing is off.
    PrintLCBill(trade, buyer, paid);
    return trade;
}

QString TLcChannel::StartPay(const QString &payCode)
{
    const QString payType = PayType();
    QString result;
    const QString fen = QString::number(Order().PayAmt);
    TFormFields params = LcParams(payType, u"010"_qs);
    params << QPair<QString, QString>{u"auth_no"_qs, payCode} << QPair<QString, QString>{u"total_fee"_qs, fen};
    QString raw, error;
    QJsonObject reply = LcApi(u"/pay/100/barcodepay"_qs, params, raw, &error);
    // An empty raw means nothing came back (no address or a transport failure), so error is the
    // only reason to show.
    if (raw.isEmpty()) {
        Order().LogMsg = QStringLiteral(" 支付失败, ") + error;
        Log(Order().LogMsg);
        return result;
    }
    if (!reply.contains(u"result_code"_qs)) {
        Order().LogMsg = QStringLiteral(" 支付失败, ") + MaskReply(raw);
        Log(Order().LogMsg);
        return result;
    }
    QString code = JsonField(reply, "result_code");
    // 01 is paid at once, 03 is the only code that leads to polling, and any other code fails
    // without a refund.
    if (code == u"01"_qs) {
        result = ReadLcPaidReply(reply, raw, payType);
        return result;
    }
    if (code != u"03"_qs) {
        Order().LogMsg =
            QStringLiteral(" 支付失败, 金额:") + fen + QStringLiteral(" 单号: - ") + JsonField(reply, "return_msg");
        Log(Order().LogMsg);
        return result;
    }
    PaySleep(3000);
    const QString trade = JsonField(reply, "out_trade_no");
    // The trade number from this first reply keys every query and the final refund, so polling
    // does not start without a plain one.
    if (!IsPlainId(trade)) {
        Order().LogMsg = QStringLiteral(" 支付失败, 应答无法识别 ") + MaskReply(raw);
        Log(Order().LogMsg);
        return result;
    }
    // Each pass builds new parameters, so each query gets its own trace and signature.
    for (int pass = 1; pass <= kLcPolls; ++pass) {
        PaySleep(5000);
        TFormFields query = LcParams(payType, u"020"_qs);
        query << QPair<QString, QString>{u"out_trade_no"_qs, trade};
        reply = LcApi(u"/pay/100/query"_qs, query, raw, &error);
        // A transport failure or unreadable reply does not end the loop; it just uses up one pass.
        if (!reply.contains(u"result_code"_qs))
            continue;
        code = JsonField(reply, "result_code");
        if (code == u"01"_qs) {
            result = ReadLcPaidReply(reply, raw, payType);
            return result;
        }
        // 02 ends polling as unpaid, without a refund.
        if (code == u"02"_qs) {
            Order().LogMsg = QStringLiteral(" 未支付, 金额:") + fen + QStringLiteral(" 单号:") + trade + QStringLiteral(" - ")
                     + JsonField(reply, "return_msg");
            Log(Order().LogMsg + u' ' + MaskReply(raw));
            return result;
        }
        Log(QStringLiteral(" 等待, 金额:") + fen + QStringLiteral(" 单号:") + trade + QStringLiteral(" - ")
            + MaskReply(raw));
    }
    // The customer may still confirm: the payment is taken back rather than left open.
    QJsonObject refund;
    QString refundRaw, refundError;
    // Like every LcRefund, this asks for the full PayAmt, and the log shows the refund's reply
    // rather than the last query's.
    const bool reversed = LcRefund(payType, trade, &refund, &refundRaw, &refundError);
    Order().LogMsg = ReversalMessage(QStringLiteral("支付超时"), trade, reversed, refundError);
    Log(Order().LogMsg + u' ' + MaskReply(refundRaw));
    return result;
}

int TLcChannel::CancelPay(const QString &PayID)
{
    // This id succeeds at once, without any request.
    if (PayID == u"MOBILE"_qs)
        return 1;
    const QString fen = QString::number(Order().PayAmt);
    // Ids that are not plain are refused before any request is sent.
    if (!IsPlainId(PayID)) {
        Order().LogMsg = QStringLiteral(" 退款失败, 单号不正确");
        return 0;
    }
    QJsonObject reply;
    QString raw, error;
    if (LcRefund(PayType(), PayID, &reply, &raw, &error)) {
        Log(QStringLiteral(" 退款成功, 金额:") + fen + QStringLiteral(" 单号:") + PayID);
        return 1;
    }
    // After a failed refund the reasons are tried in turn: nothing received, an unreadable reply,
    // a pending code, then a plain failure.
    if (raw.isEmpty()) {
        Order().LogMsg = QStringLiteral(" 退款失败, ") + error;
        return 0;
    }
    if (!reply.contains(u"result_code"_qs)) {
        Order().LogMsg = QStringLiteral(" 退款失败, ") + MaskReply(raw);
        Log(Order().LogMsg);
        return 0;
    }
    const QString errorCode = JsonField(reply, "errorCode");
    // WAIT and RETRY return 0 like a failure and are not written to the log, so only LogMsg tells
    // them apart.
    if (errorCode == u"WAIT"_qs || errorCode == u"RETRY"_qs) {
        // The service is still at it: no failure to report, but no refund yet either.
        Order().LogMsg = QStringLiteral(" 退款处理中，请稍后重试, 单号:") + PayID;
        return 0;
    }
    Order().LogMsg =
        QStringLiteral(" 退款失败, 金额:") + fen + QStringLiteral(" 单号:") + PayID + QStringLiteral(" - ") + MaskReply(raw);
    Log(Order().LogMsg);
    return 0;
}

int TLcChannel::CheckPay(const QString &pay_id)
{
    const QString payType = PayType();
    const QString fen = QString::number(Order().PayAmt);
    TFormFields query = LcParams(payType, u"020"_qs);
    query << QPair<QString, QString>{u"out_trade_no"_qs, pay_id};
    QString raw, error;
    const QJsonObject reply = LcApi(u"/pay/100/query"_qs, query, raw, &error);
    // A reply without result_code gives an empty code, which returns 0 with nothing logged.
    const QString code = JsonField(reply, "result_code");
    if (code == u"01"_qs) {
        Order().mPayID = JsonField(reply, "out_trade_no");
        const QString total = JsonField(reply, "total_fee");
        Order().mPaymoney = total.isEmpty() ? YuanText(Order().PayAmt) : total;
        Order().mPayer = JsonField(reply, "user_id");
        Log(QStringLiteral(" 支付成功, 金额:") + fen + QStringLiteral(" 单号:") + Order().mPayID + QStringLiteral(" - ")
            + MaskValue(Order().mPayer));
        return 1;
    }
    if (code == u"02"_qs) {
        Order().LogMsg = QStringLiteral(" 未支付, 金额:") + fen + QStringLiteral(" 单号:") + Order().mPayID
                         + QStringLiteral(" - ") + MaskReply(raw);
        Log(Order().LogMsg);
    } else if (!code.isEmpty()) {
        Log(QStringLiteral(" 等待, 金额:") + fen + QStringLiteral(" 单号:") + Order().mPayID + QStringLiteral(" - ")
            + MaskReply(raw));
    }
    return 0;
}

void TLcChannel::PrePay(QString &pay_id, QString &code_url)
{
    const QString payType = PayType();
    pay_id.clear();
    const QString fen = QString::number(Order().PayAmt);
    // Service 011 with only total_fee added and no auth_no; pay_id is cleared first, so any
    // failure leaves it empty.
    TFormFields params = LcParams(payType, u"011"_qs);
    params << QPair<QString, QString>{u"total_fee"_qs, fen};
    QString raw, error;
    const QJsonObject reply = LcApi(u"/pay/100/prepay"_qs, params, raw, &error);
    // On success, out_trade_no becomes pay_id, the id later passed to CheckPay.
    if (JsonField(reply, "result_code") == u"01"_qs) {
        pay_id = JsonField(reply, "out_trade_no");
        code_url = JsonField(reply, "qr_code");
        Log(QStringLiteral(" 获取QR成功, 金额:") + fen + QStringLiteral(" 单号:") + pay_id + QStringLiteral(" - ") + code_url);
        return;
    }
    Order().LogMsg =
        QStringLiteral(" 获取失败, 金额:") + fen + QStringLiteral(" 单号: - ") + (raw.isEmpty() ? error : MaskReply(raw));
    Log(Order().LogMsg);
}
