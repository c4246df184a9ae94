// Routing of payments and refunds to the channels, and what the channels take from the pay
// context.

#include "frmCashMainUnit.h"

#include "ModalSeam.h"
#include "PayChannels.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TMerchantData TfrmCashMain::Merchant() const
{
    // The values are positional, so their order here must match the order TMerchantData expects; a
    // new field has to go in at the same place.
    return {edtStoreid->text(),   edtOrderTitle->text(), edtAliShopid->text(), edtAliShopKey->text(),
            edtAliAppID->text(),  AliPriKey,             AliPubKey,            edtWxShopID->text(),
            edtWxShopKey->text(), edtWXAPPID->text(),    edtWosAppKey->text(), edtWosStoreID->text(),
            edtWosAppid->text(),  IWSTOREUID,            IWAPPKEY,             WSSTOREID,
            WSAPPID,              WSAPPKEY};
}

void TfrmCashMain::NoteTerminalExchange(const QString &text)
{
    Memo1->appendPlainText(text);
}

TPayChannel *TfrmCashMain::Channel()
{
    TPayChannelKind kind;
    // Alipay and WeChat Pay take their kind from the current Ali_Mod or WeiX_Mod, so changing the
    // mode selects a different channel object. An unknown PayWay gives null.
    if (PayWay == kWOS)
        kind = pcTerminal;
    else if (PayWay == kIWX)
        kind = pcIWX;
    else if (PayWay == kAliPay)
        kind = TPayChannelKind(Ali_Mod);
    else if (PayWay == kWeiXinPay)
        kind = TPayChannelKind(WeiX_Mod);
    else
        return nullptr;
    // Channels are created on first use and cached per kind in m_channels, so one instance serves
    // every later call of that kind.
    std::unique_ptr<TPayChannel> &channel = m_channels[kind];
    if (!channel)
        channel = NewPayChannel(kind, *this);
    return channel.get();
}

bool TfrmCashMain::CodePay(const QString &payCode, QString &returnMsg)
{
    LogMsg.clear();
    // "IWX" names the channel of a refund only.
    TPayChannel *channel = PayWay == kIWX ? nullptr : Channel();
    const QString result = channel ? channel->StartPay(payCode) : QString();
    if (!channel)
        LogMsg = QStringLiteral("没有设置支付通道，请检查调用！") + payCode.left(8);
    // An empty result means failure. returnMsg then carries whatever the channel, or the
    // missing-channel branch above, left in LogMsg.
    if (result.isEmpty()) {
        returnMsg = LogMsg;
        return false;
    }
    // Example: an Alipay result "123" becomes "A123". The terminal gets "S", any other way "W",
    // and ways without a mode record mode -1.
    const QString letter = PayWay == kWOS ? u"S"_qs : PayWay == kAliPay ? u"A"_qs : u"W"_qs;
    const int mode = PayWay == kAliPay ? int(Ali_Mod) : PayWay == kWeiXinPay ? int(WeiX_Mod) : -1;
    returnMsg = letter + result;
    // Stores which way and mode took this payment, so that a later refund can reuse the same
    // channel through UseRecordedChannel.
    m_settings.RecordPayChannel(PayIdOfResult(returnMsg), PayWay, mode);
    return true;
}

void TfrmCashMain::UseRecordedChannel(const QString &PayID)
{
    QString way;
    int mode = 0;
    // The recorded mode is used only when the recorded way equals the current PayWay. It is
    // clamped to 0..3 before being cast.
    if (!m_settings.PayChannelOf(PayID, &way, &mode) || way != PayWay)
        return;
    if (way == kAliPay)
        Ali_Mod = TAliPayMod(std::clamp(mode, 0, 3));
    else if (way == kWeiXinPay)
        WeiX_Mod = TWeiXinPayMod(std::clamp(mode, 0, 3));
}

int TfrmCashMain::CancelPay(const QString &PayID)
{
    LogMsg.clear();
    if (TPayChannel *channel = Channel())
        return channel->CancelPay(PayID);
    ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款类型错误，请检查调用！"));
    return 0;
}

int TfrmCashMain::PrePay(const QString &qrType, QString &pay_id, QString &code_url)
{
    LogMsg.clear();
    pay_id.clear();
    code_url.clear();
    // Any other qrType leaves PayWay as it was. If that is neither wallet, the request is refused
    // below.
    if (qrType == u"ALIQR"_qs)
        PayWay = kAliPay;
    else if (qrType == u"WXQR"_qs)
        PayWay = kWeiXinPay;
    // Only the wallets' channels may offer QR-code payments.
    if (PayWay == kAliPay || PayWay == kWeiXinPay)
        Channel()->PrePay(pay_id, code_url);
    else
        LogMsg = kNoPrePay;
    // Returns 1 only when the channel filled in both the pay id and the code URL.
    return !pay_id.isEmpty() && !code_url.isEmpty() ? 1 : 0;
}

int TfrmCashMain::CheckPay(const QString &pay_id)
{
    LogMsg.clear();
    if (PayWay == kAliPay || PayWay == kWeiXinPay)
        return Channel()->CheckPay(pay_id);
    LogMsg = kNoCheckPay;
    return 0;
}
