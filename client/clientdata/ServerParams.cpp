/*
 * Password checks and changes each run through their own temporary TQueryDataSet and succeed only
 * when the procedure returns 0. The rights string is built by reading the limits of every group
 * the operator belongs to into the data module's QueryDataSet2, then combining them position by
 * position.
 */
#include "ServerParams.h"

#include "ProgramIdentity.h"
#include "QueryDataSet.h"
#include "RightsCatalogue.h"
#include "ServerProcedures.h"
#include "uDataModule1.h"

namespace {

// The rows of a query in QueryDataSet2; false when the server has none (answer -2).
bool OpenRows(const QString &sql)
{
    TClientDataSet &rows = *DataModule1->QueryDataSet2;
    rows.Close();
    // result starts at -1, so anything but an explicit 0 from the server counts as no rows.
    int result = -1;
    DataModule1->GetAppServer().OpenQuery(sql, result);
    if (result != 0)
        return false;
    rows.Open();
    return true;
}

} // namespace

bool CheckPassword(const QString &operatorId, const QString &password)
{
    TQueryDataSet ds;
    // The local computer name is sent along with the operator and the password.
    return CheckOperatorPassword(ds, operatorId, password, GetLocalComputerName()) == 0;
}

bool ChangePassword(const QString &operatorId, const QString &oldPassword, const QString &newPassword)
{
    TQueryDataSet ds;
    return ChangeOperatorPassword(ds, operatorId, oldPassword, newPassword)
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
    // Closed after reading, so QueryDataSet2 is not left open. An operator in no group gives an
    // empty list and so an empty string.
    rows.Close();
    return CombineRights(limits);
}
