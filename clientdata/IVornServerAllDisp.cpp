/*
 * Client stubs for named operations of the application server. Each stub builds a QVariantList in
 * the operation's parameter order, including the current values of its out parameters, and passes
 * it to Invoke by reference. Afterwards it reads the out values back from the same positions,
 * converting them with DataValue. InvokeForResult shortens the stubs whose only out value is a
 * trailing integer Result. Only CheckClientVersion uses the operation's own return value.
 */
#include "IVornServerAllDisp.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "DataFields.h"
#include "SocketConnection.h"

// Looks up the connection's app server on each call and returns only the result field of the
// answer. The argument list stays with the caller, which reads the out values from it after this
// returns.
QVariant IVornServerAllDisp::Invoke(const char *name, QVariantList &args)
{
    return m_connection->AppServer().CallOperation(QLatin1String(name), args).result;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    // Result's value on entry is sent at index 1, and index 1 is also where it is read back.
    QVariantList args{ProductCode, Result};
    Invoke("OpenProductSession", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion)
{
    // Result sits at index 1 between the two inputs, so the positions follow the operation's
    // order, not the order of the C++ parameters; ClientVersion is at index 2.
    QVariantList args{DBName, Result, ClientVersion};
    Invoke("OpenAccountSet", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::GetServerTime(QDateTime &Value)
{
    QVariantList args{Value};
    Invoke("GetServerTime", args);
    // A null entry leaves the caller's Value as it was instead of converting null into a date.
    if (!args[0].isNull())
        Value = DataValue::AsDateTime(args[0]);
}

void IVornServerAllDisp::OpenQuery(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("OpenQuery", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate,
                                             const QString &Mode, int &Result)
{
    // Result is the fifth entry, index 4, after the month and the three texts.
    QVariantList args{Month, StartDate, EndDate, Mode, Result};
    Invoke("CustomPeriodRequest", args);
    Result = DataValue::AsInteger(args[4]);
}

void IVornServerAllDisp::ExecSql(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("ExecSql", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::ResumeSession(const QString &Ticket, int &Result)
{
    QVariantList args{Ticket, Result};
    Invoke("ResumeSession", args);
    Result = DataValue::AsInteger(args[1]);
}

int IVornServerAllDisp::CheckClientVersion(const QString &ProductCode, const QString &Version,
                                           const QDateTime &FileDate, int &Result)
{
    QVariantList args{ProductCode, Version, FileDate, Result};
    // Both the operation's return value and the out Result are used, as two separate numbers.
    const QVariant answer = Invoke("CheckClientVersion", args);
    Result = DataValue::AsInteger(args[3]);
    return DataValue::AsInteger(answer);
}

void IVornServerAllDisp::OpenMasterQuery(const QString &Text, int &Result)
{
    QVariantList args{Text, Result};
    Invoke("OpenMasterQuery", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::PrepareLoginUsers(int &Result)
{
    QVariantList args{Result};
    Invoke("PrepareLoginUsers", args);
    Result = DataValue::AsInteger(args[0]);
}

void IVornServerAllDisp::GetBasicInfoText(const QString &Kind, const QString &What, const QString &Id, QString &Text,
                                          int &Result)
{
    // Text is both sent and returned: index 3 is read back as the text and index 4 as Result.
    QVariantList args{Kind, What, Id, Text, Result};
    Invoke("GetBasicInfoText", args);
    Text = DataValue::AsString(args[3]);
    Result = DataValue::AsInteger(args[4]);
}

void IVornServerAllDisp::GetSubjectFullNames(const QString &SubjectId, const QString &Empty1, const QString &UnitId,
                                             const QString &EmployeeId, const QString &Empty2, int &Result)
{
    // Six entries, the two empty ones included, so Result is at index 5.
    QVariantList args{SubjectId, Empty1, UnitId, EmployeeId, Empty2, Result};
    Invoke("GetSubjectFullNames", args);
    Result = DataValue::AsInteger(args[5]);
}


void IVornServerAllDisp::WorkLogRequest(const QStringList &Texts, int &Result)
{
    // The number of texts varies, so Result is appended after them and read back with last()
    // instead of a fixed index; with no texts it is index 0.
    QVariantList args;
    for (const QString &t : Texts)
        args << t;
    args << Result;
    Invoke("WorkLogRequest", args);
    Result = DataValue::AsInteger(args.last());
}

void IVornServerAllDisp::RunQueryTool(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("RunQueryTool", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::GetYearTotals(int Mode, const QString &SubjectId, double &Debit, double &Credit)
{
    // Debit and Credit are sent with their current values, and both are read back as floating
    // point from indices 2 and 3.
    QVariantList args{Mode, SubjectId, Debit, Credit};
    Invoke("GetYearTotals", args);
    Debit = DataValue::AsFloat(args[2]);
    Credit = DataValue::AsFloat(args[3]);
}

void IVornServerAllDisp::ReadSystemValue(const QString &Name, QString &Value)
{
    // Value's current content is sent and replaced by whatever is at index 1 afterwards.
    QVariantList args{Name, Value};
    Invoke("ReadSystemValue", args);
    Value = DataValue::AsString(args[1]);
}

void IVornServerAllDisp::WriteSystemValue(const QString &Name, const QString &Value, const QString &Description,
                                          int &Result)
{
    QVariantList args{Name, Value, Description, Result};
    Invoke("WriteSystemValue", args);
    Result = DataValue::AsInteger(args[3]);
}

// Takes the list by value so callers can pass a braced list. The out integer must be the list's
// last entry, which holds for each caller here, as each ends its list with Result.
int IVornServerAllDisp::InvokeForResult(const char *name, QVariantList args)
{
    Invoke(name, args);
    return DataValue::AsInteger(args.last());
}

void IVornServerAllDisp::SaveUnit(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                  const QString &ShortName, const QString &Code, const QString &Telephone,
                                  const QString &Address, const QString &PostalCode, const QString &Linkman,
                                  const QString &TaxNumber, const QString &Bank, int Reserved1, int Reserved2,
                                  const QString &Memo, const QString &PinYin, int UnitType, const QString &AreaID,
                                  const QString &Fax, int PriceCode, int Reserved3, int &Result)
{
    // Twenty-two entries with Result last, at index 21, where InvokeForResult reads it.
    Result = InvokeForResult("SaveUnit", {Modify, ID, TableCode, FullName, ShortName, Code, Telephone, Address, PostalCode,
                                          Linkman, TaxNumber, Bank, Reserved1, Reserved2, Memo, PinYin, UnitType, AreaID,
                                          Fax, PriceCode, Reserved3, Result});
}

void IVornServerAllDisp::SaveEmployee(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                      const QString &Code, const QString &DepartmentID, const QString &Telephone,
                                      const QString &Address, const QString &Memo, const QString &PinYin,
                                      const QString &Birthday, double CreditLimit, int &Result)
{
    // Birthday travels as text and CreditLimit as a double; Result is the thirteenth entry, index
    // 12.
    Result = InvokeForResult("SaveEmployee", {Modify, ID, TableCode, FullName, Code, DepartmentID, Telephone, Address, Memo,
                                              PinYin, Birthday, CreditLimit, Result});
}

void IVornServerAllDisp::SaveRegion(int Modify, const QString &ID, const QString &FullName, const QString &Code,
                                    const QString &Memo, const QString &PinYin, int &Result)
{
    Result = InvokeForResult("SaveRegion", {Modify, ID, FullName, Code, Memo, PinYin, Result});
}

void IVornServerAllDisp::PrepareSummaries(int A, int KindID, const QString &Text, const QString &Mode, int &Result)
{
    Result = InvokeForResult("PrepareSummaries", {A, KindID, Text, Mode, Result});
}

void IVornServerAllDisp::SaveSummaries(int ID, int KindID, const QString &Text, const QString &PinYin,
                                       const QString &UserCode, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveSummaries", {ID, KindID, Text, PinYin, UserCode, Mode, Result});
}

void IVornServerAllDisp::SaveUnits(const QString &ParentID, const QList<QStringList> &Units, QList<int> &Results)
{
    // Each unit becomes a JSON array of its first 12 strings followed by entry 12 as an integer. A
    // unit of 13 strings ending in "3" gives 12 strings then 3; a shorter unit gives a shorter
    // array ending in 0, as a missing or non-numeric entry 12 converts to 0.
    QJsonArray units;
    for (const QStringList &unit : Units)
        units.append(QJsonArray::fromStringList(unit.mid(0, 12)) + QJsonValue(unit.value(12).toInt()));
    // All units travel as one compact JSON text at index 1; index 2 starts as an empty list and is
    // where the per-unit codes are read from.
    QVariantList args{ParentID, QString::fromUtf8(QJsonDocument(units).toJson(QJsonDocument::Compact)), QVariantList()};
    Invoke("SaveUnits", args);
    // Results is cleared first, so it holds only this call's codes, one integer per element of the
    // list at index 2, in that list's order.
    Results.clear();
    for (const QVariant &code : args[2].toList())
        Results.append(code.toInt());
}

void IVornServerAllDisp::PrepareFixedAssetBasicInfo(const QString &Kind, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetBasicInfo", {Kind, Result});
}

void IVornServerAllDisp::DeleteFixedAssetBasicInfo(qint64 IndexID, int &Result)
{
    // IndexID is sent as a 64-bit integer.
    Result = InvokeForResult("DeleteFixedAssetBasicInfo", {IndexID, Result});
}

void IVornServerAllDisp::DeleteSummaries(int ID, int KindID, const QString &Mode, int &Result)
{
    Result = InvokeForResult("DeleteSummaries", {ID, KindID, Mode, Result});
}

void IVornServerAllDisp::PrepareOperatorList(int &Result)
{
    Result = InvokeForResult("PrepareOperatorList", {Result});
}

void IVornServerAllDisp::OperatorRequest(int Mode, const QString &OperatorID, const QString &Rights,
                                         const QString &Password, int &Result)
{
    Result = InvokeForResult("OperatorRequest", {Mode, OperatorID, Rights, Password, Result});
}

void IVornServerAllDisp::GetServerFolder(int Kind, QVariant &Folder)
{
    // Folder is copied back as the raw variant, without conversion, so its type is whatever is at
    // index 1.
    QVariantList args{Kind, Folder};
    Invoke("GetServerFolder", args);
    Folder = args[1];
}

void IVornServerAllDisp::ListBackupFiles(const QString &ProductCode, const QString &Folder, QVariant &List)
{
    // List is likewise copied back unconverted, from index 2.
    QVariantList args{ProductCode, Folder, List};
    Invoke("ListBackupFiles", args);
    List = args[2];
}

void IVornServerAllDisp::BackupAccountSet(const QString &ProductCode, const QString &DBName, const QString &FileName,
                                          const QString &Kind, int &Result)
{
    QVariantList args{ProductCode, DBName, FileName, Kind, Result};
    Invoke("BackupAccountSet", args);
    Result = DataValue::AsInteger(args[4]);
}

void IVornServerAllDisp::RestoreAccountSet(const QString &ProductCode, const QString &DBName, const QString &FilePath,
                                           const QString &Caption, const QString &Kind, int &Result)
{
    QVariantList args{ProductCode, DBName, FilePath, Caption, Kind, Result};
    Invoke("RestoreAccountSet", args);
    Result = DataValue::AsInteger(args[5]);
}

void IVornServerAllDisp::RestoreAccountSetConfirmed(const QString &ProductCode, const QString &DBName,
                                                    const QString &FilePath, const QString &Caption, const QString &Kind,
                                                    const QString &Login, const QString &Password, int &Result)
{
    QVariantList args{ProductCode, DBName, FilePath, Caption, Kind, Login, Password, Result};
    Invoke("RestoreAccountSetConfirmed", args);
    Result = DataValue::AsInteger(args[7]);
}

void IVornServerAllDisp::UpgradeDatabase(const QString &ProductCode, const QString &Folder, const QString &Package,
                                         const QString &Kind, int &Result, QVariant &Message)
{
    // Two out values: Result is read as an integer from index 4 and Message as a raw variant from
    // index 5.
    QVariantList args{ProductCode, Folder, Package, Kind, Result, Message};
    Invoke("UpgradeDatabase", args);
    Result = DataValue::AsInteger(args[4]);
    Message = args[5];
}

void IVornServerAllDisp::CreateAccountSet(const QString &ProductCode, const QString &Login, const QString &Password,
                                          const QString &DBName, const QString &Caption, const QString &ProductCode2,
                                          int &Result)
{
    // The two product codes are separate parameters at indices 0 and 5; Result is read from index
    // 6.
    QVariantList args{ProductCode, Login, Password, DBName, Caption, ProductCode2, Result};
    Invoke("CreateAccountSet", args);
    Result = DataValue::AsInteger(args[6]);
}

void IVornServerAllDisp::DeleteAccountSet(const QString &Login, const QString &Password, int SetID, int &Result)
{
    QVariantList args{Login, Password, SetID, Result};
    Invoke("DeleteAccountSet", args);
    Result = DataValue::AsInteger(args[3]);
}

void IVornServerAllDisp::RunAdminSql(const QString &Sql, bool Flag, int &Result)
{
    // Flag travels as a bool at index 1, and Result comes back from index 2.
    QVariantList args{Sql, Flag, Result};
    Invoke("RunAdminSql", args);
    Result = DataValue::AsInteger(args[2]);
}

void IVornServerAllDisp::AddUserGroup(const QString &Name, const QString &Memo, int &Result)
{
    Result = InvokeForResult("AddUserGroup", {Name, Memo, Result});
}

void IVornServerAllDisp::ChangeUserGroup(int GroupID, const QString &Name, const QString &Memo, int &Result)
{
    Result = InvokeForResult("ChangeUserGroup", {GroupID, Name, Memo, Result});
}

void IVornServerAllDisp::DeleteUserGroup(int GroupID, int &Result)
{
    Result = InvokeForResult("DeleteUserGroup", {GroupID, Result});
}

void IVornServerAllDisp::SetGroupRights(int GroupID, const QString &Rights, int &Result)
{
    Result = InvokeForResult("SetGroupRights", {GroupID, Rights, Result});
}

void IVornServerAllDisp::SetGroupExclusions(int GroupID, const QString &PartnerIDs, int &Result)
{
    Result = InvokeForResult("SetGroupExclusions", {GroupID, PartnerIDs, Result});
}

void IVornServerAllDisp::SetOperatorGroups(const QString &OperatorID, const QString &GroupIDs, int &Result)
{
    Result = InvokeForResult("SetOperatorGroups", {OperatorID, GroupIDs, Result});
}

void IVornServerAllDisp::GetPhoneLoginSetting(int &Setting, QString &DBName)
{
    // Both entries are out values: Setting and DBName are sent with their current contents and
    // replaced from indices 0 and 1.
    QVariantList args{Setting, DBName};
    Invoke("GetPhoneLoginSetting", args);
    Setting = DataValue::AsInteger(args[0]);
    DBName = DataValue::AsString(args[1]);
}

void IVornServerAllDisp::CheckPhoneLogin(const QString &Telephone, int &Allowed, QString &DBName, QString &OperatorName)
{
    // The three out values follow Telephone and are each read back from their own index, 1 to 3.
    QVariantList args{Telephone, Allowed, DBName, OperatorName};
    Invoke("CheckPhoneLogin", args);
    Allowed = DataValue::AsInteger(args[1]);
    DBName = DataValue::AsString(args[2]);
    OperatorName = DataValue::AsString(args[3]);
}

void IVornServerAllDisp::OpenLedgerBooks(int Mode, int &Result, int Period, const QString &WorkingDate)
{
    // Result is read from index 1 even though Period and WorkingDate follow it in the list.
    QVariantList args{Mode, Result, Period, WorkingDate};
    Invoke("OpenLedgerBooks", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::RenumberVouchers(int Mode, int &Result)
{
    QVariantList args{Mode, Result};
    Invoke("RenumberVouchers", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::CloseAccountingPeriod(const QString &Operation, int &Result)
{
    QVariantList args{Operation, Result};
    Invoke("CloseAccountingPeriod", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::CloseYear(int Mode, int &Result)
{
    QVariantList args{Mode, Result};
    Invoke("CloseYear", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::SaveAccountSetConfig(const QString &Kind, const QString &Action, int Mode, int &Result)
{
    // Three empty strings fill indices 3 to 5 between Mode and Result, so Result is read from
    // index 6.
    QVariantList args{Kind, Action, Mode, QString(), QString(), QString(), Result};
    Invoke("SaveAccountSetConfig", args);
    Result = DataValue::AsInteger(args[6]);
}
