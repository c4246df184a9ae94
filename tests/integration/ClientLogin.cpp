#include "ClientLogin.h"

#include "ServerParams.h"

int CheckPassword(TQueryDataSet &ds, const QString &id, const QString &password)
{
    ds.Close();
    ds.SetProcedureName("AAAABDT");
    ds.Params.Clear();
    ds.FetchProcedureParams();
    ds.Params.ParamByName("@szOperatorID").SetAsString(id);
    ds.Params.ParamByName("@szPassword").SetAsString(password);
    ds.Execute();
    return ds.Params[0].AsInteger();
}

bool LogInAsAdministrator()
{
    return CheckPassword(QStringLiteral("00000"), QString());
}
