/*
 * Creates the channel for a kind and supplies the behaviour every channel shares: refusals for QR
 * payments and queries, log lines, the reversal message, and receipts. PrintAliBill and
 * PrintLCBill first store the payment's id, payer and amount in the order through KeepPaid. All
 * three receipts print only when PDAGATE LocalPrint is on.
 */
#include "PayChannel.h"
#include "PayChannels.h"

#include "PayLog.h"
#include "PayReceipts.h"
#include "PayText.h"
#include "PayTypes.h"
#include "UTxtReport.h"

std::unique_ptr<TPayChannel> NewPayChannel(TPayChannelKind kind, TPayHost &host)
{
    switch (kind) {
    case pcIWX: return std::make_unique<TIwxChannel>(host);
    case pcLC: return std::make_unique<TLcChannel>(host);
    case pcAbc: return std::make_unique<TAbcChannel>(host);
    case pcTerminal: return std::make_unique<TTerminalChannel>(host);
    // pcDirect and any other value, pcCount included, get the relay channel.
    default: return std::make_unique<TRelayChannel>(host);
    }
}

// Channels without payment queries inherit this: 0, with LogMsg set to kNoCheckPay.
int TPayChannel::CheckPay(const QString &)
{
    Order().LogMsg = kNoCheckPay;
    return 0;
}

void TPayChannel::PrePay(QString &, QString &)
{
    Order().LogMsg = kNoPrePay;
}

bool TPayChannel::ForAlipay() const
{
    return Order().PayWay == kAliPay;
}

void TPayChannel::Log(const QString &text) const
{
    AppendLogLine(QStringLiteral("RimPay.log"), NowText() + text);
}

QString TPayChannel::ReversalMessage(const QString &why, const QString &payId, bool reversed,
                                     const QString &error) const
{
    // The amount is in fen; e.g. why "支付超时", PayAmt 1234 and id T1, when reversed, give "
    // 支付超时，金额:1234 单号:T1，已撤销该笔支付，请重新收款。".
    return u' ' + why + QStringLiteral("，金额:") + QString::number(Order().PayAmt) + QStringLiteral(" 单号:") + payId
           + (reversed ? QStringLiteral("，已撤销该笔支付，请重新收款。")
                       : QStringLiteral("，撤销失败(") + error + QStringLiteral(")，请与客人核实支付结果！"));
}

void TPayChannel::PrintReceipt(const QStringList &lines)
{
    // Printing is off unless the setting is present and true.
    if (!m_host.Settings().ReadBool(u"PDAGATE"_qs, u"LocalPrint"_qs, false))
        return;
    Ttxtreport report(&m_host.Settings());
    report.PrepareOutList(lines);
    QString text;
    report.Print(false, text);
}

TReceiptFacts TPayChannel::KeepPaid(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    TPayOrder &order = Order();
    // The order's figures are written before any printing, so they are kept even when nothing
    // prints.
    order.mPayID = PayID;
    order.mPayer = Payer;
    order.mPaymoney = paymoney;
    return {Merchant().orderTitle, Payer, PayID, order.PayWay, paymoney, NowText(), order.PayAmt};
}

void TPayChannel::PrintAliBill(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    PrintReceipt(PaymentReceiptLines(KeepPaid(PayID, Payer, paymoney)));
}

void TPayChannel::PrintLCBill(const QString &PayID, const QString &Payer, const QString &paymoney)
{
    PrintReceipt(LcReceiptLines(KeepPaid(PayID, Payer, paymoney)));
}

void TPayChannel::PrintRefundBill(const QString &PayID, const QString &Payer)
{
    // A refund receipt stores nothing in the order and carries no amount text.
    PrintReceipt(RefundReceiptLines(
        {Merchant().orderTitle, Payer, PayID, Order().PayWay, QString(), NowText(), Order().PayAmt}));
}
