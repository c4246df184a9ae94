// The payment-terminal channel (the terminal's library beside the plug-in) and the bank
// channel's request builder.

#include "frmCashMainUnit.h"

#include "CashBarTerminal.h"
#include "ModalSeam.h"
#include "PayHttp.h"
#include "PayLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString Compact(const QJsonObject &object)
{
    // Compact JSON text with no whitespace. Callers use it to embed JSON as a string value inside
    // other JSON.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The part of a reply that carries the answer: its "privateMsg" text, then its "data" object.
QJsonObject AbcAnswer(const QString &reply)
{
    // The parse result is not checked here; callers only look for fields in the object that comes
    // back.
    QJsonObject object;
    ParseJsonObject(reply.toUtf8(), &object);
    // "privateMsg" holds JSON as a string. It is parsed again, and the inner object replaces the
    // outer one.
    if (object.contains(u"privateMsg"_qs)) {
        QJsonObject inner;
        ParseJsonObject(JsonField(object, "privateMsg").toUtf8(), &inner);
        object = inner;
    }
    // Example: {"privateMsg":"{\"data\":{\"errcode\":0}}"} yields {"errcode":0}.
    if (object.value(u"data"_qs).isObject())
        object = object.value(u"data"_qs).toObject();
    return object;
}

} // namespace

bool TfrmCashMain::TerminalCall(const QString &request, QString *reply)
{
    reply->clear();
    // The terminal object is created once and kept even when its library failed to load. The load
    // error is therefore shown only on the first call; later calls just fail with LogMsg.
    if (!m_terminal) {
        // Booted only when a call uses the terminal, and only when its library is installed.
        m_terminal = std::make_unique<TCashBarTerminal>(m_folder);
        if (m_terminal->State() == TCashBarTerminal::Unloadable)
            ShowPayMessage(QStringLiteral("Oops!"), QStringLiteral("Error: could not load ") + TCashBarTerminal::FileName());
    }
    // Any state other than Booted, including Unloadable, refuses the call before anything is sent.
    if (m_terminal->State() != TCashBarTerminal::Booted) {
        LogMsg = QStringLiteral("未安装支付终端");
        return false;
    }
    // The memo keeps what went to the terminal, its key masked.
    QString shown = request;
    // replace works on the copy held in shown, so the request sent below keeps the real key. The
    // key is masked only where it stands between two "&", as it does in both request forms.
    Memo1->appendPlainText(shown.replace(u'&' + WSAPPKEY + u'&', u'&' + MaskValue(WSAPPKEY) + u'&'));
    *reply = QString::fromUtf8(m_terminal->Call(request.toUtf8()));
    Memo1->appendPlainText(*reply);
    return true;
}

void TfrmCashMain::WOStartPay(const QString &payCode, QString &result)
{
    result.clear();
    // "&" separates the fields: a value holding one would shift every field after it.
    const QStringList values{WSSTOREID, WSAPPID, WSAPPKEY, edtOrderTitle->text(), edtStoreid->text(), xiaofid, payCode};
    // The check covers every value that goes between separators; the amount is a number and needs
    // no check.
    for (const QString &value : values)
        if (value.contains(u'&')) {
            LogMsg = QStringLiteral("支付终端的请求中不能含有“&”：") + (value == WSAPPKEY ? MaskValue(value) : value);
            return;
        }
    // Fields in order: store, app id, key, order title, local store id, "admin", order id,
    // "ALIPAY", amount in fen, pay code.
    const QString request = QStringLiteral("create sign:") + WSSTOREID + u'&' + WSAPPID + u'&' + WSAPPKEY + u'&'
                            + edtOrderTitle->text() + u'&' + edtStoreid->text() + QStringLiteral("&admin&") + xiaofid
                            + QStringLiteral("&ALIPAY&") + QString::number(PayAmt) + u'&' + payCode;
    QString reply;
    if (!TerminalCall(request, &reply))
        return;
    // Paid only in the terminal's success form: a pay id between the first "." and the
    // first "&", and no "Failure".
    const qsizetype dot = reply.indexOf(u'.');
    const qsizetype amp = reply.indexOf(u'&');
    // Example: reply "OK.12345&x" gives dot = 2 and amp = 8, so payId = "12345". With no "." or
    // with "&" before it, payId is empty, and IsPlainId decides the failure.
    const QString payId = dot >= 0 && amp > dot ? reply.mid(dot + 1, amp - dot - 1) : QString();
    if (reply.contains(QStringLiteral("Failure")) || !IsPlainId(payId)) {
        LogMsg = QStringLiteral("支付终端：") + reply;
        ShowPayMessage(QStringLiteral("RimPayDLL"), reply);
        return;
    }
    result = payId;
}

int TfrmCashMain::WOCancelPay(const QString &PayID)
{
    // The same "&" rule as in WOStartPay applies to the refund fields; the PayID must also pass
    // IsPlainId.
    if (!IsPlainId(PayID) || WSSTOREID.contains(u'&') || WSAPPID.contains(u'&') || WSAPPKEY.contains(u'&')) {
        LogMsg = QStringLiteral("退款单号不正确：") + PayID;
        return 0;
    }
    const QString request = QStringLiteral("refund sign:") + WSSTOREID + u'&' + WSAPPID + u'&' + WSAPPKEY + u'&' + PayID
                            + QStringLiteral("&ALIPAY&") + QString::number(PayAmt);
    QString reply;
    if (!TerminalCall(request, &reply))
        return 0;
    // Any reply containing "Success" counts as refunded; everything else becomes the error text.
    if (reply.contains(QStringLiteral("Success")))
        return 1;
    LogMsg = QStringLiteral("支付终端：") + reply;
    return 0;
}

// The bank's transport, which would wrap the request in its signed envelope and send it, is
// not there: the request is logged and no reply comes back.
void TfrmCashMain::AbcApi(const QString &, const QString &reqString, QString &reply)
{
    // Only the masked request is logged. reply is always left empty, so every bank step that
    // follows sees an empty answer.
    Log(QStringLiteral(" ABCREQ:") + MaskReply(reqString));
    reply.clear();
}

namespace {

QString AbcRequest(const QString &payType, const QString &trCode, const QString &store, const QJsonObject &privateMsg)
{
    // The private message is serialised as a string inside the request, and the request again as a
    // string under "reqString": JSON in a string, inside JSON in a string.
    const QJsonObject request{{u"payType"_qs, payType},      {u"TrCode"_qs, trCode},
                              {u"TermId"_qs, store},         {u"MerchantId"_qs, store},
                              {u"privateMsg"_qs, Compact(privateMsg)}};
    return Compact({{u"reqString"_qs, Compact(request)}});
}

} // namespace

void TfrmCashMain::AbcStartPay(const QString &payCode, const QString &payType, QString &result)
{
    result.clear();
    const QString fen = QString::number(PayAmt);
    const QString store = edtAbcStoreID->text();
    QString reply;
    // Step 0001 creates the bank order with the total in yuan text; its number comes back under
    // order/orderno.
    AbcApi(QString(),
           AbcRequest(payType, u"0001"_qs, store,
                      {{u"totalprice"_qs, YuanText(PayAmt)}, {u"pos_pin_code"_qs, store}, {u"ip"_qs, m_abcIp},
                       {u"type"_qs, 2}, {u"channel_type"_qs, u"M"_qs}, {u"product_id"_qs, xiaofid}}),
           reply);
    // An empty order number ends the payment with result still empty, before any pay step runs.
    const QString orderNo = AbcAnswer(reply).value(u"order"_qs).toObject().value(u"orderno"_qs).toString();
    if (orderNo.isEmpty()) {
        Log(QStringLiteral("订单失败, 金额:") + fen + u' ' + MaskReply(reply));
        return;
    }
    // Step 0002 pays that order with the customer's code.
    AbcApi(QString(),
           AbcRequest(payType, u"0002"_qs, store,
                      {{u"payinfo"_qs, QJsonArray{QJsonObject{{u"type"_qs, u"2"_qs},
                                                              {u"total"_qs, YuanText(PayAmt)},
                                                              {u"auth_code"_qs, payCode}}}},
                       {u"pos_pin_code"_qs, store},
                       {u"order_id"_qs, orderNo}}),
           reply);
    const QJsonObject answer = AbcAnswer(reply);
    // errcode must be present and equal to 0. toInt(-1) makes a non-numeric errcode count as
    // failure.
    if (answer.contains(u"errcode"_qs) && answer.value(u"errcode"_qs).toInt(-1) == 0) {
        result = orderNo;
        Log(MaskValue(answer.value(u"order"_qs).toObject().value(u"buyer_longon_id"_qs).toString())
            + QStringLiteral("支付成功, 金额:") + fen + QStringLiteral(" type:") + payType);
        return;
    }
    if (answer.contains(u"errmsg"_qs))
        LogMsg = JsonField(answer, "errmsg");
    Log(QStringLiteral("支付失败, 金额:") + fen + u' ' + MaskReply(reply));
    // After a failed payment, step 0003 queries the order. Its answer is only logged, and result
    // stays empty.
    AbcApi(QString(), AbcRequest(payType, u"0003"_qs, store, {{u"pin_code"_qs, store}, {u"order_id"_qs, orderNo}}), reply);
    Log(QStringLiteral("订单查询, 金额:") + fen + u' ' + MaskReply(reply));
}

int TfrmCashMain::ABCCancelPay(const QString &PayID, const QString &payType)
{
    const QString store = edtAbcStoreID->text();
    QString reply;
    // Step 0006 refunds the order PayID. The phone and remark fields are sent empty.
    AbcApi(QString(),
           AbcRequest(payType, u"0006"_qs, store,
                      {{u"orderno"_qs, PayID}, {u"pos_pin_code"_qs, store}, {u"user_phone"_qs, QString()},
                       {u"remark"_qs, QString()}}),
           reply);
    QJsonObject object;
    // A refund first needs the outer RetCode "0000". Without it the whole raw reply becomes
    // LogMsg; with it, the inner errcode decides, as in AbcStartPay.
    if (ParseJsonObject(reply.toUtf8(), &object) && JsonField(object, "RetCode") == u"0000"_qs) {
        const QJsonObject answer = AbcAnswer(reply);
        if (answer.contains(u"errcode"_qs) && answer.value(u"errcode"_qs).toInt(-1) == 0) {
            Log(JsonField(answer, "errmsg") + QStringLiteral(", 金额:") + QString::number(PayAmt) + QStringLiteral(" 单号:") + PayID);
            return 1;
        }
        if (answer.contains(u"errmsg"_qs))
            LogMsg = JsonField(answer, "errmsg");
    } else {
        LogMsg = reply;
    }
    Log(QStringLiteral("退款失败：") + PayID + QStringLiteral(" RET:") + MaskReply(reply));
    return 0;
}
