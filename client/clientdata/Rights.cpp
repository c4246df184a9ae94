/*
 * HasRight asks rightrule whether the session's operator holds a right, passing callbacks for the
 * manager test and the right-bit test. On a refusal it beeps and shows why. The other functions
 * read the account set's state through SetState and reshape it: the period clamped or zero-padded,
 * and the cashier start judged from its text.
 */
#include "Rights.h"

#include "NumberRoutines.h"
#include "RightRule.h"
#include "RightsCatalogue.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>

bool HasRight(int Right, bool ShowMessage)
{
    const bool granted = rightrule::hasRight(
        DataModule1->GetOperatorID(), Right, [] { return DataModule1->IsOperatorManager(); },
        [](int right) { return DataModule1->OperatorHasRightBit(right); });
    if (granted || !ShowMessage)
        return granted;
    // Administrator and supervisor refusals get a stop icon and no caption line; other rights get
    // an info icon.
    const bool named = Right == rightrule::kAdministratorRight || Right == rightrule::kSupervisorRight;
    // A refused grantable right is named on a line of its own (the message box breaks lines
    // at carriage returns), so that the operator can ask for that one.
    QString text = rightrule::refusalText(Right);
    const QString caption = named ? QString() : RightCaption(Right);
    // A right outside the catalogue has an empty caption and adds no line.
    if (!caption.isEmpty())
        text += QStringLiteral("\r（") + caption + QStringLiteral("）");
    QApplication::beep();
    ShowMessageForm(rightrule::refusalTitle(Right), text, QStringLiteral("myok"), QString(),
                    named ? QStringLiteral("stop") : QStringLiteral("info"));
    return false;
}

bool IsLedgerNotOpened()
{
    return !SetState::BooksOpened();
}

bool IsCashierNotStarted()
{
    const QString value = SetState::CashierStartedText();
    return value.isEmpty() || value == QLatin1String("0");
}

int GetCashierOpenMonth()
{
    return SetState::CashierOpenMonth();
}

int GetCurrentPeriod()
{
    // For example, a stored 15 gives 12 and a stored -1 gives 0.
    return std::clamp(GetPeriodSetting(), 0, 12);
}

int GetPeriodSetting()
{
    return SetState::CurrentPeriod();
}

QString GetPeriodText()
{
    const int period = GetPeriodSetting();
    // For example, 3 gives "03" and 11 gives "11".
    return period < 10 ? QStringLiteral("0") + QString::number(period) : QString::number(period);
}

bool IsJxcAndCw()
{
    return SetState::TradingApart();
}
