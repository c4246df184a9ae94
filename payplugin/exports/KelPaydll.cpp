// The seven C exports of the payment plug-in.

#include "KelPaydll.h"

#include "GbkText.h"
#include "PayExports.h"
#include "PayLog.h"
#include "PayText.h"
#include "QtCallScope.h"

#include <exception>

#define KELPAY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The last pay result handed to the host.
QByteArray lastResult;
// One pay context at a time: a call that arrives while another runs (from the host's
// windows, during the wait loop) is refused.
bool busy = false;

QString Text(const char *gbk)
{
    return gbk == nullptr ? QString() : FromGbk(QByteArray(gbk));
}

// Runs one export call with Qt at hand; nothing thrown crosses into the host.
template <typename Result, typename Work>
Result Guarded(Result failed, Work work)
{
    if (busy)
        return failed;
    busy = true;
    Result result = failed;
    try {
        TQtCallScope qt;
        if (qt.Usable())
            result = work();
        else
            AppendLogLine(QStringLiteral("RimPay.log"), NowText() + QStringLiteral(" 宿主程序的Qt环境不能显示窗口"));
    } catch (const std::exception &error) {
        AppendLogLine(QStringLiteral("RimPay.log"), NowText() + QStringLiteral(" 例外 ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        AppendLogLine(QStringLiteral("RimPay.log"), NowText() + QStringLiteral(" 例外"));
    }
    busy = false;
    return result;
}

} // namespace

KELPAY_EXPORT void ShowVersion(void)
{
    Guarded(0, [] {
        RunShowVersion();
        return 0;
    });
}

KELPAY_EXPORT int ShowCfg(int, int, int, int)
{
    Guarded(0, [] {
        RunShowCfg();
        return 0;
    });
    return -1;
}

KELPAY_EXPORT int CancelPay(const char *payResult, int amount)
{
    return Guarded(0, [&] { return RunCancelPay(Text(payResult), amount); });
}

KELPAY_EXPORT int OCancelPay(const char *payResult, int amount)
{
    return CancelPay(payResult, amount);
}

KELPAY_EXPORT const char *CodeBarPay(const char *orderNo, const char *payWay, int amount, unsigned discountable)
{
    if (busy)
        return "";
    lastResult = ToGbk(Guarded(QString(), [&] { return RunCodeBarPay(Text(orderNo), Text(payWay), amount, discountable); }));
    return lastResult.constData();
}

KELPAY_EXPORT const char *OPay(const char *orderNo, int amount)
{
    return CodeBarPay(orderNo, "AliPay", amount, 0);
}

KELPAY_EXPORT const char *WeiXinPay(const char *orderNo, int amount)
{
    return CodeBarPay(orderNo, "WeiXinPay", amount, 0);
}
