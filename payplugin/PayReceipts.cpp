/*
 * Builds the text lines of the payment, LC payment and refund receipts from one TReceiptFacts. The
 * wallet line appears only for Alipay and WeChat Pay. Trailing line feeds or a cutter feed end
 * each receipt.
 */
#include "PayReceipts.h"

#include "PayText.h"
#include "PayTypes.h"
#include "UTxtReport.h"

namespace {

QString PayKind(const QString &payWay)
{
    if (payWay == kAliPay)
        return QStringLiteral("交易类型 :   支付宝条码");
    if (payWay == kWeiXinPay)
        return QStringLiteral("交易类型 :   微信支付");
    return QString();
}

} // namespace

QStringList PaymentReceiptLines(const TReceiptFacts &facts)
{
    qint64 paid = 0;
    // An unreadable paid amount counts as 0, so the discount line then shows the whole order
    // amount.
    if (!FenOfYuan(facts.paymoney, &paid))
        paid = 0;
    QStringList lines{QStringLiteral("                  付 款 单"), QString(),
                      QStringLiteral("   商户名称 ：  ") + facts.orderTitle, QStringLiteral("   买家账号 :   ") + facts.payer,
                      QStringLiteral("   商户单号 :   ") + facts.payId};
    if (!PayKind(facts.payWay).isEmpty())
        lines << QStringLiteral("   ") + PayKind(facts.payWay);
    lines << QString() << QStringLiteral("   订单金额 :   ") + YuanText(facts.fen)
          << QStringLiteral("   付款金额 :   ") + facts.paymoney
          << QStringLiteral("   优惠金额 :   ") + YuanText(facts.fen - paid)
          << QStringLiteral("   时    间 :   ") + facts.now << QStringLiteral("\r\n").repeated(7);
    return lines;
}

QStringList LcReceiptLines(const TReceiptFacts &facts)
{
    QStringList lines{QStringLiteral("            付 款 单"), QString(), QStringLiteral("商户名称 ：  ") + facts.orderTitle,
                      QStringLiteral("买家账号 :   ") + facts.payer, QStringLiteral("商户单号 :   ") + facts.payId};
    if (!PayKind(facts.payWay).isEmpty())
        lines << PayKind(facts.payWay);
    // The LC receipt shows the order amount as the paid amount and has no discount line.
    lines << QStringLiteral("付款金额 :   ") + YuanText(facts.fen) << QString()
          << QStringLiteral("     时    间 :   ") + facts.now << QStringLiteral("\r\n") + kCutterFeed1;
    return lines;
}

QStringList RefundReceiptLines(const TReceiptFacts &facts)
{
    // The refund amount printed is the order amount in fen, with blank lines between the fields.
    return {QStringLiteral("                 退 款 单"),
            QString(),
            QString(),
            QStringLiteral("     商户名称 ：  ") + facts.orderTitle,
            QString(),
            QStringLiteral("     买家账号 :   ") + facts.payer,
            QString(),
            QStringLiteral("     单    号 :   ") + facts.payId,
            QString(),
            QStringLiteral("     退款金额 :   ") + YuanText(facts.fen),
            QString(),
            QStringLiteral("     时    间 :   ") + facts.now,
            QStringLiteral("\r\n").repeated(8)};
}
