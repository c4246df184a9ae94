/*
 * A currency call is taken when its @prm_AppCode is zero or more. Otherwise the trimmed
 * @prm_ErrorMsg is shown and False returned.
 */
#include "CurrencyProcedures.h"

#include "uMessageForm.h"

bool CurrencyCallTaken(TQueryDataSet &ds)
{
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() >= 0)
        return true;
    ShowMessageForm(QStringLiteral("提示"), ds.Params.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString().trimmed(),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}
