#include "ServerParams.h"

#include "ParameterText.h"

#include "ProgramIdentity.h"
#include "QueryDataSet.h"
#include "RightsCatalogue.h"
#include "uDataModule1.h"

namespace {

// The rows of a query in QueryDataSet2; false when the server has none (answer -2).
bool OpenRows(const QString &sql)
{
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    rows.Close();
    int result = -1;
    DataModule1->GetAppServer().OpenQuery(sql, result);
    if (result != 0)
        return false;
    rows.Open();
    return true;
}

} // namespace

QString GetServerParam(const QString &name)
{
    QString value;
    DataModule1->GetAppServer().ReadSystemValue(name, value);
    return value;
}

int ServerParamNumber(const QString &name)
{
    return ParameterNumber(GetServerParam(name));
}

bool ServerParamOn(const QString &name)
{
    return ParameterIsOn(GetServerParam(name));
}

bool SetServerParam(const QString &name, const QString &value, const QString &description)
{
    // Through the server's own operation: it writes the parameters that carry book state
    // (period, OpenPeriod, ...) under its rules, which plain SQL may not touch.
    int result = -1;
    DataModule1->GetAppServer().WriteSystemValue(name, value, description, result);
    return result == 0;
}

bool CheckPassword(const QString &operatorId, const QString &password)
{
    TQueryDataSet ds;
    return ds.CallProcedure(QStringLiteral("AAAABDT"),
                            {{QStringLiteral("@szOperatorID"), operatorId},
                             {QStringLiteral("@szPassword"), password},
                             {QStringLiteral("@szComputerName"), GetLocalComputerName()}},
                            TProcedureMode::Execute)
        == 0;
}

bool ChangePassword(const QString &operatorId, const QString &oldPassword, const QString &newPassword)
{
    TQueryDataSet ds;
    return ds.CallProcedure(QStringLiteral("AAAABIH"),
                            {{QStringLiteral("@szOperatorID"), operatorId},
                             {QStringLiteral("@szOldPassword"), oldPassword},
                             {QStringLiteral("@szNewPassword"), newPassword}},
                            TProcedureMode::Execute)
        == 0;
}

QString BuildRightsString(const QString &operatorId)
{
    if (!OpenRows(QStringLiteral("select c.Limit from AAAAAHA a,AAAAAGZ b,AAAAAGX c where a.PersonID = b.userid "
                                 "and b.groupid = c.id and a.PersonID = %1")
                      .arg(SqlLiteral(operatorId))))
        return QString();
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    QStringList limits;
    for (rows.First(); !rows.Eof(); rows.Next())
        limits << rows.Fields(0).AsString();
    rows.Close();
    return CombineRights(limits);
}
