/*
 * Keeps the account set's numbered options in a process-wide array. LoadSystemOptions refills that
 * array from SetState, along with the decimal formats and the log flag. GetSysOption is the
 * guarded read, and ShowConfigForm loads the options before and after the parameters window.
 */
#include "SystemOptions.h"

#include "ClientLog.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "uConfigForm.h"

bool SystemOptions[101] = {};
bool WorkLogEnabled = false;

bool GetSysOption(int number)
{
    if (number == 61 || number < 1 || number > 100)
        return false;
    return SystemOptions[number];
}

bool OpenSystemOptions(TQueryDataSet &ds)
{
    return CheckResultCode(ReadSystemOptions(ds, 0));
}

bool LoadSystemOptions()
{
    // A failed refresh returns before any option is copied, so the previous values stay.
    try {
        SetState::Refresh();
    } catch (const std::exception &) {
        return false;
    }
    for (int id = 1; id <= 100; ++id)
        SystemOptions[id] = SetState::Option(id);
    ApplyDecimalPlaces(SetState::Text(QStringLiteral("Qty_CustomDecimal")),
                       SetState::Text(QStringLiteral("Pri_CustomDecimal")),
                       SetState::Text(QStringLiteral("Sum_CustomDecimal")),
                       SetState::Text(QStringLiteral("Dis_CustomDecimal")),
                       SetState::Text(QStringLiteral("Tax_CustomDecimal")));
    WorkLogEnabled = GetSysOption(SetOption::WorkLog);
    return true;
}

void ShowConfigForm(QChar mode)
{
    LoadSystemOptions();
    {
        TConfigForm form(mode);
        if (form.FormCreate())
            form.exec();
    }
    LoadSystemOptions();
}
