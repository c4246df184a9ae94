#include "SystemOptions.h"

#include "ClientLog.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "uConfigForm.h"

bool SystemOptions[101] = {};
bool WorkLogEnabled = false;
QString DefaultSubjectGroups[16];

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

void FillDefaultSubjectGroups()
{
    const auto id = [](const char *name) { return GetDefaultSubjectID(QLatin1String(name)); };
    const QString cash = id("ACCOUNT_CASH_MONEY_ID"), bank = id("ACCOUNT_CASH_BANK_ID");
    const QString business = id("ACCOUNT_BUSINESS_FEE_ID"), overhead = id("ACCOUNT_OVERHEAD_FEE_ID"),
                  financial = id("ACCOUNT_FINANCIAL_FEE_ID");
    const QString income = id("ACCOUNT_ROOT_INCOME_ID"), outlay = id("ACCOUNT_ROOT_OUTLAY_ID");
    DefaultSubjectGroups[0].clear();
    DefaultSubjectGroups[1] = cash;
    DefaultSubjectGroups[2] = bank;
    DefaultSubjectGroups[3] = cash + u',' + bank;
    DefaultSubjectGroups[4] = business + u',' + overhead + u',' + financial;
    DefaultSubjectGroups[5] = business;
    DefaultSubjectGroups[6] = overhead;
    DefaultSubjectGroups[7] = financial;
    DefaultSubjectGroups[8] = id("ACCOUNT_ROOT_CAPITAL_ID");
    DefaultSubjectGroups[9] = id("ACCOUNT_ROOT_DEBT_ID");
    DefaultSubjectGroups[10] = income;
    DefaultSubjectGroups[11] = outlay;
    DefaultSubjectGroups[12] = income + u',' + outlay;
    DefaultSubjectGroups[13] = id("ACCOUNT_ROOT_POWER_ID");
    DefaultSubjectGroups[14] = id("ACCOUNT_ROOT_COST_ID");
    DefaultSubjectGroups[15] = id("ACCOUNT_PUBLIC_CUSTOM_ID");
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
