// The IWX channel: requests through the bank-API library beside the plug-in, loaded for
// each request, and the pay-code records that keep a code from being paid twice.

#include "PayChannels.h"

#include "GbkText.h"
#include "ModalSeam.h"
#include "PayClock.h"
#include "PayHttp.h"
#include "PayLog.h"

#include <QFile>

#include <dlfcn.h>

namespace {

constexpr int kIwxPolls = 31;  // queries, 2 s apart

// "name=value&..." in the library's 8-bit text, each value percent-encoded so that no value
// can add a parameter.
QString IwxParams(const TFormFields &params)
{
    QStringList pairs;
    for (const auto &[name, value] : params)
        pairs << name + u'=' + QString::fromLatin1(ToGbk(value).toPercentEncoding());
    return pairs.join(u'&');
}

} // namespace

// The wallet's pay type in the library's requests.
QString TIwxChannel::PayType() const
{
    return ForAlipay() ? u"ali"_qs : u"wx"_qs;
}

bool TIwxChannel::CallMerSApi(const QString &storeUid, const QString &appKey, const QString &service, QString &reply,
                               const QString &params)
{
    using TMerInit = int (*)(const char *, const char *);
    using TMerDoApi = const char *(*)(const char *, const char *, const char *);
    reply.clear();
    const QString path = m_host.Folder() + QStringLiteral("/libMerSAPI.so");
    void *library =
        QFile::exists(path) ? ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (library == nullptr) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("缺少libMerSAPI.so，请检查！"));
        return false;
    }
    if (const auto merInit = reinterpret_cast<TMerInit>(::dlsym(library, "MerInit")))
        merInit(ToGbk(storeUid).constData(), ToGbk(appKey).constData());
    if (const auto merDoApi = reinterpret_cast<TMerDoApi>(::dlsym(library, "MerDoApi"))) {
        const char *answer = merDoApi(ToGbk(service).constData(), ToGbk(params).constData(), "");
        reply = answer ? FromGbk(QByteArray(answer)) : QString();  // copied before the library goes
    }
    ::dlclose(library);
    return true;
}

QJsonObject TIwxChannel::IwxRequest(const QString &service, const TFormFields &params, QString *raw)
{
    CallMerSApi(Merchant().iwxStoreUid, Merchant().iwxAppKey, service, *raw, IwxParams(params));
    QJsonObject reply;
    if (!ParseJsonObject(raw->toUtf8(), &reply) || !reply.contains(u"status"_qs))
        return {};
    return reply;
}

bool TIwxChannel::IwxCancel(const QString &payId, QJsonObject *reply, QString *raw)
{
    *reply = IwxRequest(u"cash_cancel_pay"_qs, {{u"payid"_qs, payId}}, raw);
    const bool cancelled = reply->value(u"status"_qs).toInt() == 1;
    if (cancelled)
        m_host.Settings().RemoveRecordsOfPayId(payId);
    return cancelled;
}

// A paid reply counts only for this amount and a plain pay id; otherwise it is cancelled.
QString TIwxChannel::ReadIwxPaidReply(const QJsonObject &reply, const QString &raw)
{
    const QString fen = QString::number(Order().PayAmt);
    const QString payId = JsonField(reply, "payid");
    const QString payAmount = JsonField(reply, "pay_amount");
    qint64 paidFen = Order().PayAmt;
    if (!IsPlainId(payId)) {
        Order().LogMsg = QStringLiteral(" json解析故障-") + MaskReply(raw);
        Log(Order().LogMsg);
        return QString();
    }
    if (!payAmount.isEmpty() && (!FenOfYuan(payAmount, &paidFen) || paidFen != Order().PayAmt)) {
        QJsonObject cancel;
        QString cancelRaw;
        const bool reversed = IwxCancel(payId, &cancel, &cancelRaw);
        const QString why =
            QStringLiteral("支付金额不符(应付") + YuanText(Order().PayAmt) + QStringLiteral("元，应答") + payAmount + u')';
        Order().LogMsg = ReversalMessage(why, payId, reversed, JsonField(cancel, "info"));
        Log(Order().LogMsg + u' ' + MaskReply(raw));
        return QString();
    }
    const QString paid = payAmount.isEmpty() ? YuanText(Order().PayAmt) : payAmount;
    Log(QStringLiteral(" 支付成功, 金额:") + fen + QStringLiteral(" 单号:") + JsonField(reply, "trid") + QStringLiteral(" - ")
        + MaskReply(raw));
    PrintAliBill(payId, JsonField(reply, "buyer_id"), paid);
    return payId;
}

QString TIwxChannel::StartPay(const QString &payCode)
{
    const QString payType = PayType();
    QString result;
    const QString fen = QString::number(Order().PayAmt);
    bool claimed = false;
    QString record = m_host.Settings().ClaimCode(payCode, &claimed);
    if (record == u"paying"_qs) {
        Order().LogMsg = QStringLiteral("支付中... 请在客户支付成功后重试!");
        return result;
    }
    QString raw;
    QJsonObject reply = claimed
                            ? IwxRequest(u"cash_code_pay"_qs,
                                         {{u"bzid"_qs, Order().xiaofid}, {u"table"_qs, u"0000"_qs},
                                          {u"type"_qs, payType}, {u"amt"_qs, YuanText(Order().PayAmt)},
                                          {u"auth_code"_qs, payCode}},
                                         &raw)
                            : IwxRequest(u"cash_pay_query"_qs, {{u"payid"_qs, record}, {u"type"_qs, payType}}, &raw);
    // Whatever way the payment ends below, its record goes, but for a payment still open.
    bool open = false;
    if (reply.isEmpty()) {
        // No answer: the code is free to be tried again (a used code the wallet refuses).
        if (claimed)
            m_host.Settings().RemoveCodeRecord(payCode);
        Order().LogMsg = raw.isEmpty() ? QStringLiteral(" 支付失败, 银行接口无应答")
                                       : QStringLiteral(" json解析故障-") + MaskReply(raw);
        Log(Order().LogMsg);
        return result;
    }
    const QString state = JsonField(reply, "state");
    if (reply.value(u"status"_qs).toInt() == 1) {
        result = ReadIwxPaidReply(reply, raw);
    } else if (state != u"WAIT"_qs && state != u"RETRY"_qs) {
        Order().LogMsg = QStringLiteral(" 支付失败, 金额:") + fen + QStringLiteral(" 单号:") + record + QStringLiteral(" - ")
                         + MaskReply(raw);
        Log(Order().LogMsg);
    } else {
        if (record.isEmpty()) {
            record = JsonField(reply, "payid");
            if (!IsPlainId(record)) {
                m_host.Settings().RemoveCodeRecord(payCode);
                Order().LogMsg = QStringLiteral(" json解析故障-") + MaskReply(raw);
                Log(Order().LogMsg);
                return result;
            }
            m_host.Settings().SetCodeRecord(payCode, record);
        }
        open = true;
        for (int pass = 1; pass <= kIwxPolls && open; ++pass) {
            PaySleep(2000);
            reply = IwxRequest(u"cash_pay_query"_qs, {{u"payid"_qs, record}, {u"type"_qs, payType}}, &raw);
            if (reply.isEmpty())
                continue;
            if (reply.value(u"status"_qs).toInt() == 1) {
                result = ReadIwxPaidReply(reply, raw);
                open = false;
            } else if (JsonField(reply, "state") == u"ERROR"_qs) {
                Order().LogMsg = QStringLiteral(" 支付失败, 金额:") + fen + QStringLiteral(" 支付单号:") + record
                                 + QStringLiteral(" - ") + MaskReply(raw);
                Log(Order().LogMsg);
                open = false;
            } else {
                Log(QStringLiteral(" 等待支付, 金额:") + fen + QStringLiteral(" 支付单号:") + record + QStringLiteral(" - ")
                    + MaskReply(raw));
            }
        }
        if (open) {
            // Timed out while the customer may still confirm: cancelled, or kept on record so
            // that the next try with this code asks for this payment instead of paying again.
            QJsonObject cancel;
            QString cancelRaw;
            const bool cancelled = IwxCancel(record, &cancel, &cancelRaw);
            Order().LogMsg = ReversalMessage(QStringLiteral("支付超时"), record, cancelled, JsonField(cancel, "info"));
            Log(Order().LogMsg + u' ' + MaskReply(cancelRaw));
            return result;
        }
    }
    m_host.Settings().RemoveCodeRecord(payCode);
    return result;
}

int TIwxChannel::CancelPay(const QString &PayID)
{
    const QString fen = QString::number(Order().PayAmt);
    if (!IsPlainId(PayID)) {
        Order().LogMsg = QStringLiteral(" 撤销失败, 单号不正确");
        return 0;
    }
    QJsonObject reply;
    QString raw;
    if (IwxCancel(PayID, &reply, &raw)) {
        Log(QStringLiteral(" 撤销成功, 金额:") + fen + QStringLiteral(" 支付单号:") + PayID);
        PrintRefundBill(PayID, QString());
        return 1;
    }
    if (reply.isEmpty()) {
        Order().LogMsg = QStringLiteral(" 撤销失败, 银行接口无应答");
        return 0;
    }
    Order().LogMsg = QStringLiteral(" 撤销失败, 金额:") + fen + QStringLiteral(" 支付单号:") + PayID + JsonField(reply, "info");
    Log(Order().LogMsg);
    ShowPayMessage(QStringLiteral("RimPayDLL"), MaskReply(raw));
    return 0;
}

int TIwxChannel::CheckPay(const QString &pay_id)
{
    QString raw;
    const QJsonObject reply = IwxRequest(u"cash_pay_query"_qs, {{u"payid"_qs, pay_id}}, &raw);
    if (reply.isEmpty()) {
        Order().LogMsg += QStringLiteral(" json解析故障-") + MaskReply(raw);
        return 0;
    }
    if (reply.value(u"status"_qs).toInt() != 1)
        return 0;
    Order().mPayID = JsonField(reply, "payid");
    return 1;
}

void TIwxChannel::PrePay(QString &pay_id, QString &code_url)
{
    const QString payType = PayType();
    code_url.clear();
    pay_id.clear();
    QString raw;
    const QJsonObject reply = IwxRequest(u"cash_qr_wxpay"_qs,
                                         {{u"bzid"_qs, Order().xiaofid}, {u"table"_qs, u"0000"_qs},
                                          {u"type"_qs, payType}, {u"amt"_qs, YuanText(Order().PayAmt)}},
                                         &raw);
    if (raw.isEmpty())
        Order().LogMsg = QStringLiteral("二维码获取失败！");
    else if (reply.isEmpty())
        Order().LogMsg = QStringLiteral(" json解析故障-") + MaskReply(raw);
    else if (reply.value(u"status"_qs).toInt() == 1) {
        pay_id = JsonField(reply, "payid");
        code_url = JsonField(reply, "code_url");
        Order().LogMsg += QStringLiteral(",get code url:") + code_url;
    } else {
        Order().LogMsg += u',' + JsonField(reply, "info");
    }
    Log(Order().LogMsg);
}
