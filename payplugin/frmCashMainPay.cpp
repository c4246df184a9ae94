// Routing of payments and refunds to the channels, and the receipts.

#include "frmCashMainUnit.h"

#include "ModalSeam.h"
#include "PayLog.h"
#include "PayReceipts.h"
#include "UTxtReport.h"

#include <QLineEdit>

void TfrmCashMain::Log(const QString &text) const
{
    AppendLogLine(QStringLiteral("RimPay.log"), NowText() + text);
}

QString TfrmCashMain::ReversalMessage(const QString &why, const QString &payId, bool reversed,
                                      const QString &error) const
{
    return u' ' + why + QStringLiteral("，金额:") + QString::number(PayAmt) + QStringLiteral(" 单号:") + payId
           + (reversed ? QStringLiteral("，已撤销该笔支付，请重新收款。")
                       : QStringLiteral("，撤销失败(") + error + QStringLiteral(")，请与客人核实支付结果！"));
}

bool TfrmCashMain::CodePay(const QString &payCode, QString &returnMsg)
{
    LogMsg.clear();
    QString letter, result;
    int mode = -1;
    if (PayWay == kWOS) {
        letter = u"S"_qs;
        WOStartPay(payCode, result);
    } else if (PayWay == kAliPay) {
        letter = u"A"_qs;
        mode = Ali_Mod;
        switch (Ali_Mod) {
        case amIWX: iwxStartPay(payCode, u"ali"_qs, result); break;
        case amLC: LcStartPay(payCode, u"020"_qs, result); break;
        case amAliPay: AliStartPay(payCode, result); break;
        case amAbcSz: LogMsg = kAbcNoTransport; break;
        }
    } else if (PayWay == kWeiXinPay) {
        letter = u"W"_qs;
        mode = WeiX_Mod;
        switch (WeiX_Mod) {
        case wmIWX: iwxStartPay(payCode, u"wx"_qs, result); break;
        case wmLC: LcStartPay(payCode, u"010"_qs, result); break;
        case wmABCSZ: LogMsg = kAbcNoTransport; break;
        case wmWeiXin: WeiXStartPay(payCode, result); break;
        }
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
    if (PayWay == kWOS)
        return WOCancelPay(PayID);
    if (PayWay == kIWX || (PayWay == kAliPay && Ali_Mod == amIWX) || (PayWay == kWeiXinPay && WeiX_Mod == wmIWX))
        return iwxCancelPay(PayID);
    if (PayWay == kAliPay && Ali_Mod == amLC)
        return LcCancelPay(PayID, u"020"_qs);
    if (PayWay == kWeiXinPay && WeiX_Mod == wmLC)
        return LcCancelPay(PayID, u"010"_qs);
    if (PayWay == kAliPay && Ali_Mod == amAliPay)
        return AliCancelPay(PayID);
    if (PayWay == kWeiXinPay && WeiX_Mod == wmWeiXin)
        return WeiXCancelPay(PayID);
    if (PayWay == kAliPay || PayWay == kWeiXinPay) {
        LogMsg = kAbcNoTransport;
        ShowPayMessage(QStringLiteral("RimPayDLL"), LogMsg);
        return 0;
    }
    ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款类型错误，请检查调用！"));
    return 0;
}

int TfrmCashMain::PrePay(const QString &qrType, QString &pay_id, QString &code_url)
{
    LogMsg.clear();
    pay_id.clear();
    code_url.clear();
    if (qrType == u"ALIQR"_qs)
        PayWay = kAliPay;
    else if (qrType == u"WXQR"_qs)
        PayWay = kWeiXinPay;
    const bool ali = PayWay == kAliPay;
    if ((ali && Ali_Mod == amIWX) || (PayWay == kWeiXinPay && WeiX_Mod == wmIWX))
        iwxPrePay(ali ? u"ali"_qs : u"wx"_qs, code_url, pay_id);
    else if ((ali && Ali_Mod == amLC) || (PayWay == kWeiXinPay && WeiX_Mod == wmLC))
        LCPrePay(ali ? u"020"_qs : u"010"_qs, code_url, pay_id);
    else
        LogMsg = QStringLiteral("不支持的支付设置，请检查！");
    return !pay_id.isEmpty() && !code_url.isEmpty() ? 1 : 0;
}

int TfrmCashMain::CheckPay(const QString &pay_id)
{
    LogMsg.clear();
    const bool ali = PayWay == kAliPay;
    if ((ali && Ali_Mod == amIWX) || (PayWay == kWeiXinPay && WeiX_Mod == wmIWX))
        return iwxCheckPay(ali ? u"ali"_qs : u"wx"_qs, pay_id);
    if ((ali && Ali_Mod == amLC) || (PayWay == kWeiXinPay && WeiX_Mod == wmLC))
        return LCCheckPay(ali ? u"020"_qs : u"010"_qs, pay_id);
    LogMsg = QStringLiteral("不支持的支付设置！");
    return 0;
}

void TfrmCashMain::PrintReceipt(const QStringList &lines)
{
    if (!m_settings.ReadBool(u"PDAGATE"_qs, u"LocalPrint"_qs, false))
        return;
    Ttxtreport report(&m_settings);
    report.PrepareOutList(lines);
    QString text;
    report.Print(false, text);
}

void TfrmCashMain::PrintAliBill(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    mPayID = PayID;
    mPayer = Payer;
    mPaymoney = paymoney;
    PrintReceipt(PaymentReceiptLines({edtOrderTitle->text(), Payer, PayID, PayWay, paymoney, NowText(), PayAmt}));
}

void TfrmCashMain::PrintLCBill(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    mPayID = PayID;
    mPayer = Payer;
    mPaymoney = paymoney;
    PrintReceipt(LcReceiptLines({edtOrderTitle->text(), Payer, PayID, PayWay, paymoney, NowText(), PayAmt}));
}

void TfrmCashMain::PrintRefundBill(const QString &PayID, const QString &Payer)
{
    PrintReceipt(RefundReceiptLines({edtOrderTitle->text(), Payer, PayID, PayWay, QString(), NowText(), PayAmt}));
}
