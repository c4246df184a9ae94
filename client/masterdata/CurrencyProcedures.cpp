#include "CurrencyProcedures.h"

#include "uMessageForm.h"

bool CallCurrencyProcedure(TQueryDataSet &ds, const QString &name, QVariantMap inputs, TProcedureMode mode)
{
    inputs.insert(QStringLiteral("@prm_AppCode"), 0);
    inputs.insert(QStringLiteral("@prm_ErrorMsg"), QString(256, QLatin1Char(' ')));
    ds.CallProcedure(name, inputs, mode);
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() >= 0)
        return true;
    ShowMessageForm(QStringLiteral("提示"), ds.Params.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString().trimmed(),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}
