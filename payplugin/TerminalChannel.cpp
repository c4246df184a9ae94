// The payment-terminal channel (the terminal's library beside the plug-in) and the bank
// channel, which has no transport.

#include "PayChannels.h"

#include "CashBarTerminal.h"
#include "ModalSeam.h"
#include "PayLog.h"
#include "PayTypes.h"

TTerminalChannel::TTerminalChannel(TPayHost &host) : TPayChannel(host) {}

TTerminalChannel::~TTerminalChannel() = default;

bool TTerminalChannel::TerminalCall(const QString &request, QString *reply)
{
    // Cleared first, so a false return leaves reply empty.
    reply->clear();
    if (!m_terminal) {
        // Booted only when a call uses the terminal, and only when its library is installed.
        m_terminal = std::make_unique<TCashBarTerminal>(m_host.Folder());
        // The terminal object is kept after a failed load, so this box appears only on the
        // channel's first call; later calls just fail as not installed.
        if (m_terminal->State() == TCashBarTerminal::Unloadable)
            ShowPayMessage(QStringLiteral("Oops!"),
                           QStringLiteral("Error: could not load ") + TCashBarTerminal::FileName());
    }
    if (m_terminal->State() != TCashBarTerminal::Booted) {
        Order().LogMsg = QStringLiteral("未安装支付终端");
        return false;
    }
    // The dialog keeps what went to the terminal, its key masked.
    const QString key = Merchant().terminalAppKey;
    QString shown = request;
    // Only the key standing as a whole field between two "&" is masked, and the terminal still
    // gets the unmasked request. Both request and reply pass through NoteTerminalExchange.
    m_host.NoteTerminalExchange(shown.replace(u'&' + key + u'&', u'&' + MaskValue(key) + u'&'));
    *reply = QString::fromUtf8(m_terminal->Call(request.toUtf8()));
    m_host.NoteTerminalExchange(*reply);
    return true;
}

QString TTerminalChannel::StartPay(const QString &payCode)
{
    const TMerchantData merchant = Merchant();
    const TPayOrder &order = Order();
    // "&" separates the fields: a value holding one would shift every field after it.
    const QStringList values{merchant.terminalStoreId, merchant.terminalAppId, merchant.terminalAppKey,
                             merchant.orderTitle,      merchant.storeId,       order.xiaofid,
                             payCode};
    for (const QString &value : values)
        if (value.contains(u'&')) {
            Order().LogMsg = QStringLiteral("支付终端的请求中不能含有“&”：")
                             + (value == merchant.terminalAppKey ? MaskValue(value) : value);
            return QString();
        }
    // Field order: store id, app id, key, title, store id, "admin", order, "ALIPAY", amount in
    // fen, pay code. The amount is a number and needs no "&" check.
    const QString request = QStringLiteral("create sign:") + merchant.terminalStoreId + u'&' + merchant.terminalAppId
                            + u'&' + merchant.terminalAppKey + u'&' + merchant.orderTitle + u'&' + merchant.storeId
                            + QStringLiteral("&admin&") + order.xiaofid + QStringLiteral("&ALIPAY&")
                            + QString::number(order.PayAmt) + u'&' + payCode;
    QString reply;
    if (!TerminalCall(request, &reply))
        return QString();
    // Paid only in the terminal's success form: a pay id between the first "." and the
    // first "&", and no "Failure".
    const qsizetype dot = reply.indexOf(u'.');
    const qsizetype amp = reply.indexOf(u'&');
    // Example: reply "OK.P123&rest" gives dot 2, amp 7 and pay id "P123". No dot, or an "&" before
    // the dot, yields an empty id.
    const QString payId = dot >= 0 && amp > dot ? reply.mid(dot + 1, amp - dot - 1) : QString();
    if (reply.contains(QStringLiteral("Failure")) || !IsPlainId(payId)) {
        Order().LogMsg = QStringLiteral("支付终端：") + reply;
        ShowPayMessage(QStringLiteral("RimPayDLL"), reply);
        return QString();
    }
    return payId;
}

int TTerminalChannel::CancelPay(const QString &PayID)
{
    const TMerchantData merchant = Merchant();
    // A refund refuses ids that fail IsPlainId and credentials holding "&", which would shift the
    // fields.
    if (!IsPlainId(PayID) || merchant.terminalStoreId.contains(u'&') || merchant.terminalAppId.contains(u'&')
        || merchant.terminalAppKey.contains(u'&')) {
        Order().LogMsg = QStringLiteral("退款单号不正确：") + PayID;
        return 0;
    }
    const QString request = QStringLiteral("refund sign:") + merchant.terminalStoreId + u'&' + merchant.terminalAppId
                            + u'&' + merchant.terminalAppKey + u'&' + PayID + QStringLiteral("&ALIPAY&")
                            + QString::number(Order().PayAmt);
    QString reply;
    if (!TerminalCall(request, &reply))
        return 0;
    // Any reply containing "Success" counts as refunded; any other reply is logged and gives 0.
    if (reply.contains(QStringLiteral("Success")))
        return 1;
    Order().LogMsg = QStringLiteral("支付终端：") + reply;
    return 0;
}

QString TAbcChannel::StartPay(const QString &)
{
    // The bank channel never pays: it only sets LogMsg.
    Order().LogMsg = kAbcNoTransport;
    return QString();
}

int TAbcChannel::CancelPay(const QString &)
{
    Order().LogMsg = kAbcNoTransport;
    // Unlike StartPay, a refund attempt also shows the message box.
    ShowPayMessage(QStringLiteral("RimPayDLL"), Order().LogMsg);
    return 0;
}
