// Routing of payments and refunds to the channels.

#include "frmCashMainUnit.h"

#include "ModalSeam.h"
#include "PayLog.h"

namespace {

// The channels of the other settings pages come with their own builds of the plug-in.
QString ChannelMissing(const QString &channel)
{
    return QStringLiteral("支付通道") + channel + QStringLiteral("未安装，请检查设置！");
}

} // namespace

void TfrmCashMain::Log(const QString &text) const
{
    AppendLogLine(QStringLiteral("RimPay.log"), NowText() + text);
}

bool TfrmCashMain::CodePay(const QString &payCode, QString &returnMsg)
{
    LogMsg.clear();
    QString letter, result;
    int mode = -1;
    if (PayWay == kAliPay) {
        letter = u"A"_qs;
        mode = Ali_Mod;
        if (Ali_Mod == amAliPay)
            AliStartPay(payCode, result);
        else
            LogMsg = ChannelMissing(PayModName(Ali_Mod));
    } else if (PayWay == kWeiXinPay) {
        letter = u"W"_qs;
        mode = WeiX_Mod;
        if (WeiX_Mod == wmWeiXin)
            WeiXStartPay(payCode, result);
        else
            LogMsg = ChannelMissing(PayModName(WeiX_Mod));
    } else if (PayWay == kWOS) {
        LogMsg = ChannelMissing(kWOS);
    } else {
        LogMsg = QStringLiteral("没有设置支付通道，请检查调用！") + payCode.left(8);
    }
    if (result.isEmpty()) {
        returnMsg = LogMsg;
        return false;
    }
    returnMsg = letter + result;
    m_settings.RecordPayChannel(PayIdOfResult(returnMsg), PayWay, mode);
    return true;
}

void TfrmCashMain::UseRecordedChannel(const QString &PayID)
{
    QString way;
    int mode = 0;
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
    if (PayWay == kAliPay && Ali_Mod == amAliPay)
        return AliCancelPay(PayID);
    if (PayWay == kWeiXinPay && WeiX_Mod == wmWeiXin)
        return WeiXCancelPay(PayID);
    if (PayWay == kAliPay || PayWay == kWeiXinPay || PayWay == kWOS || PayWay == kIWX) {
        const int mode = PayWay == kAliPay ? int(Ali_Mod) : int(WeiX_Mod);
        LogMsg = ChannelMissing(PayWay == kWOS || PayWay == kIWX ? PayWay : PayModName(mode));
        ShowPayMessage(QStringLiteral("RimPayDLL"), LogMsg);
        return 0;
    }
    ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款类型错误，请检查调用！"));
    return 0;
}

void TfrmCashMain::PrintAliBill(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    mPayID = PayID;
    mPayer = Payer;
    mPaymoney = paymoney;
}
