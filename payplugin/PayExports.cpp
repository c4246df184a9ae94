/*
 * Runs the plug-in's pay, refund, settings and version actions. Each action builds a TfrmCashMain
 * over the plug-in folder's settings. A payment fills it from the arguments, takes the code in a
 * dialog, picks the wallet from the code and calls CodePay. A refund picks the channel from the
 * pay result's first letter before CancelPay. Failures are shown to the cashier and return an
 * empty text or 0.
 */
#include "PayExports.h"

#include "ModalSeam.h"
#include "PayLog.h"
#include "PayText.h"
#include "frmCashMainUnit.h"
#include "frmInputPayIDUnit.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <dlfcn.h>

QString PluginFolder()
{
    Dl_info info{};
    // dladdr on one of this library's own functions names the shared object that holds it, not the
    // host program; the result is empty when that cannot be resolved.
    if (dladdr(reinterpret_cast<void *>(&PluginFolder), &info) == 0 || info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

namespace {

QString PayWayCaption(const QString &payWay)
{
    // An empty pay way leaves the wallet to be chosen from the scanned code, hence the automatic
    // caption.
    if (payWay.isEmpty())
        return QStringLiteral("自动");
    if (payWay == kAliPay)
        return QStringLiteral("支付宝");
    if (payWay == kWeiXinPay)
        return QStringLiteral("微信支付");
    return QString();
}

} // namespace

QString RunCodeBarPay(const QString &orderNo, const QString &payWay, int amount, quint32 discountable)
{
    if (amount <= 0) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("支付金额不正确！") + YuanText(amount));
        return QString();
    }
    TfrmCashMain context(PluginFolder());
    context.PayAmt = amount;
    context.PayWay = payWay;
    context.discountableAmt = discountable;
    context.xiaofid = orderNo.isEmpty() ? OrderNumberOfNow() : orderNo;

    TfrmInputPayID dialog;
    dialog.Label1->setText(QStringLiteral("支付金额：") + YuanText(amount));
    dialog.Label2->setText(QStringLiteral("商品标题：") + context.edtOrderTitle->text());
    dialog.Label3->setText(QStringLiteral("支付方式：") + PayWayCaption(payWay));
    for (QLabel *label : {dialog.Label1, dialog.Label2, dialog.Label3})
        label->adjustSize();
    if (dialog.Execute() != QDialog::Accepted) {
        if (dialog.bSetup)
            context.ExecuteSettings(true);
        return QString();
    }
    const QString code = dialog.PayCode;
    if (code.isEmpty())
        return QString();
    // The wallet comes from the scanned code itself and overrides the payWay argument. For
    // example, an 18-digit code beginning 13 goes to WeChat Pay.
    const QString way = PayWayOfCode(code);
    if (way.isEmpty()) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("支付码不正确！") + code.left(8));
        return QString();
    }
    context.PayWay = way;
    QString result;
    if (context.CodePay(code, result))
        return result;
    ShowPayMessage(QStringLiteral("提示"), result.isEmpty() ? QStringLiteral("支付失败！") : result);
    return QString();
}

int RunCancelPay(const QString &payResult, int amount)
{
    TfrmCashMain context(PluginFolder());
    context.xiaofid.clear();
    const QString payId = PayIdOfResult(payResult);
    AppendLogLine(QStringLiteral("RimPay.log"), NowText() + u' ' + MaskReply(payResult) + QStringLiteral("-退单-")
                                                    + QString::number(amount) + u',' + payId);
    const QChar letter = payResult.isEmpty() ? QChar() : payResult.front();
    // The first letter of the pay result names the channel that took the payment; any other
    // letter, or an empty result, is refused with 0.
    if (letter == u'S')
        context.PayWay = kWOS;
    else if (letter == u'G')
        context.PayWay = kIWX;
    else if (letter == u'A')
        context.PayWay = kAliPay;
    else if (letter == u'W')
        context.PayWay = kWeiXinPay;
    else {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款类型错误，请检查调用！"));
        return 0;
    }
    context.PayAmt = amount;
    // A MOBILE pay id returns success without the amount check or any channel call.
    if (payId == QStringLiteral("MOBILE"))
        return 1;
    if (amount <= 0) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款金额不正确！") + YuanText(amount));
        return 0;
    }
    context.UseRecordedChannel(payId);
    return context.CancelPay(payId);
}

void RunShowCfg()
{
    TfrmCashMain context(PluginFolder());
    context.ExecuteSettings(false);
}

void RunShowVersion()
{
    ShowPayMessage(QStringLiteral("关于"), QStringLiteral("KelPaydll 收单插件 1.0\n微信支付、支付宝付款码收款与退款"));
}
