#include "Rights.h"

#include "NumberRoutines.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>

namespace {

const QString kAdministrator = QStringLiteral("00000");

bool Refuse(bool showMessage, const QString &title, const QString &text, const QString &icon)
{
    if (showMessage) {
        QApplication::beep();
        ShowMessageForm(title, text, QStringLiteral("myok"), QString(), icon);
    }
    return false;
}

} // namespace

bool HasRight(int Right, bool ShowMessage)
{
    if (DataModule1->GetOperatorID() == kAdministrator)
        return true;
    if (Right == 0)
        return Refuse(ShowMessage, QStringLiteral("错误"), QStringLiteral("此项功能只有系统管理员才能使用！"),
                      QStringLiteral("stop"));
    if (Right == 10) {
        if (DataModule1->IsOperatorManager())
            return true;
        return Refuse(ShowMessage, QStringLiteral("错误"), QStringLiteral("此项功能只有会计主管和系统管理才能使用！"),
                      QStringLiteral("stop"));
    }
    if (Right >= 1000)
        return true;
    // A negative number names no right: refused like any right not granted.
    if (Right > 0 && DataModule1->OperatorHasRightBit(Right))
        return true;
    return Refuse(ShowMessage, QStringLiteral("提示"), QStringLiteral("对不起，您没有使用此项功能的权限！"),
                  QStringLiteral("info"));
}

bool IsLedgerNotOpened()
{
    return StrToIntLead(GetServerParam(QStringLiteral("INIOVER"))) == 0;
}

bool IsCashierNotStarted()
{
    const QString value = GetServerParam(QStringLiteral("RPInitOver"));
    return value.isEmpty() || value == QLatin1String("0");
}

int GetCashierOpenMonth()
{
    return StrToIntLead(GetServerParam(QStringLiteral("RPOpenMonth")));
}

int GetCurrentPeriod()
{
    return std::clamp(GetPeriodSetting(), 0, 12);
}

int GetPeriodSetting()
{
    return StrToIntLead(GetServerParam(QStringLiteral("period")));
}

QString GetPeriodText()
{
    const int period = GetPeriodSetting();
    return period < 10 ? QStringLiteral("0") + QString::number(period) : QString::number(period);
}

bool IsJxcAndCw()
{
    return GetServerParam(QStringLiteral("JXCAndCW")) == QLatin1String("1");
}
