#include "CurrencyProcedures.h"

#include "QueryDataSet.h"
#include "uMessageForm.h"

bool CallCurrencyProcedure(TQueryDataSet &ds, const QString &name, const QVariantMap &inputs, bool openRows)
{
    ds.Close();
    ds.SetProcedureName(name);
    ds.Params.Clear();
    ds.FetchProcedureParams();
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        ds.Params.ParamByName(it.key()).Value = it.value();
    ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).SetAsInteger(0);
    ds.Params.ParamByName(QStringLiteral("@prm_ErrorMsg")).SetAsString(QString(256, QLatin1Char(' ')));
    if (openRows)
        ds.Open();
    else
        ds.Execute();
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() >= 0)
        return true;
    ShowMessageForm(QStringLiteral("提示"), ds.Params.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString().trimmed(),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}
