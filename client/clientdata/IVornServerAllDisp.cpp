#include "IVornServerAllDisp.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "DataFields.h"
#include "SocketConnection.h"

wire::OperationCall IVornServerAllDisp::Invoke(const char *name, QVariantList args)
{
    wire::OperationCall call(QLatin1String(name), std::move(args));
    call.take(m_connection->AppServer().Call(call.request()));
    return call;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    const wire::OperationCall call = Invoke("OpenProductSession", {ProductCode, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion)
{
    const wire::OperationCall call = Invoke("OpenAccountSet", {DBName, Result, ClientVersion});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetServerTime(QDateTime &Value)
{
    const wire::OperationCall call = Invoke("GetServerTime", {Value});
    if (!call.value("Value").isNull())
        Value = DataValue::AsDateTime(call.value("Value"));
}

void IVornServerAllDisp::OpenQuery(const QString &Sql, int &Result)
{
    const wire::OperationCall call = Invoke("OpenQuery", {Sql, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate,
                                             const QString &Mode, int &Result)
{
    const wire::OperationCall call = Invoke("CustomPeriodRequest", {Month, StartDate, EndDate, Mode, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ExecSql(const QString &Sql, int &Result)
{
    const wire::OperationCall call = Invoke("ExecSql", {Sql, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ResumeSession(const QString &Ticket, int &Result)
{
    const wire::OperationCall call = Invoke("ResumeSession", {Ticket, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::CheckClientVersion(const QString &ProductCode, const QString &Version,
                                           const QDateTime &FileDate, int &Result)
{
    const wire::OperationCall call = Invoke("CheckClientVersion", {ProductCode, Version, FileDate, Result});
    Result = DataValue::AsInteger(call.value("Result"));
    return DataValue::AsInteger(call.result());
}

void IVornServerAllDisp::OpenMasterQuery(const QString &Text, int &Result)
{
    const wire::OperationCall call = Invoke("OpenMasterQuery", {Text, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareLoginUsers(int &Result)
{
    const wire::OperationCall call = Invoke("PrepareLoginUsers", {Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetBasicInfoText(const QString &Kind, const QString &What, const QString &Id, QString &Text,
                                          int &Result)
{
    const wire::OperationCall call = Invoke("GetBasicInfoText", {Kind, What, Id, Text, Result});
    Text = DataValue::AsString(call.value("Text"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetSubjectFullNames(const QString &SubjectId, const QString &Empty1, const QString &UnitId,
                                             const QString &EmployeeId, const QString &Empty2, int &Result)
{
    const wire::OperationCall call = Invoke("GetSubjectFullNames", {SubjectId, Empty1, UnitId, EmployeeId, Empty2, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}


void IVornServerAllDisp::WorkLogRequest(const QStringList &Texts, int &Result)
{
    QVariantList args;
    for (const QString &t : Texts)
        args << t;
    Result = InvokeForResult("WorkLogRequest", args << Result);
}

void IVornServerAllDisp::RunQueryTool(const QString &Sql, int &Result)
{
    const wire::OperationCall call = Invoke("RunQueryTool", {Sql, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetYearTotals(int Mode, const QString &SubjectId, double &Debit, double &Credit)
{
    const wire::OperationCall call = Invoke("GetYearTotals", {Mode, SubjectId, Debit, Credit});
    Debit = DataValue::AsFloat(call.value("Debit"));
    Credit = DataValue::AsFloat(call.value("Credit"));
}

void IVornServerAllDisp::ReadSystemValue(const QString &Name, QString &Value)
{
    const wire::OperationCall call = Invoke("ReadSystemValue", {Name, Value});
    Value = DataValue::AsString(call.value("Value"));
}

void IVornServerAllDisp::WriteSystemValue(const QString &Name, const QString &Value, const QString &Description,
                                          int &Result)
{
    const wire::OperationCall call = Invoke("WriteSystemValue", {Name, Value, Description, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::MoveToThread(QThread *Thread)
{
    m_connection->Client().moveToThread(Thread);
}

int IVornServerAllDisp::Timeout() const
{
    return m_connection->Client().timeout();
}

void IVornServerAllDisp::SetTimeout(int Milliseconds)
{
    m_connection->Client().setTimeout(Milliseconds);
}

int IVornServerAllDisp::InvokeForResult(const char *name, QVariantList args)
{
    return DataValue::AsInteger(Invoke(name, std::move(args)).value("Result"));
}

int IVornServerAllDisp::InvokeForMessage(const char *name, QVariantList args, QString &Message)
{
    const wire::OperationCall call = Invoke(name, std::move(args));
    Message = DataValue::AsString(call.value("Message"));
    return DataValue::AsInteger(call.result());
}

void IVornServerAllDisp::InvokeForVoucher(const char *name, QVariantList args, qint64 &VoucherID, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke(name, std::move(args));
    VoucherID = DataValue::AsLargeInt(call.value("VoucherID"));
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::SaveUnit(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                  const QString &ShortName, const QString &Code, const QString &Telephone,
                                  const QString &Address, const QString &PostalCode, const QString &Linkman,
                                  const QString &TaxNumber, const QString &Bank, int Reserved1, int Reserved2,
                                  const QString &Memo, const QString &PinYin, int UnitType, const QString &AreaID,
                                  const QString &Fax, int PriceCode, int Reserved3, int &Result)
{
    Result = InvokeForResult("SaveUnit", {Modify, ID, TableCode, FullName, ShortName, Code, Telephone, Address, PostalCode,
                                          Linkman, TaxNumber, Bank, Reserved1, Reserved2, Memo, PinYin, UnitType, AreaID,
                                          Fax, PriceCode, Reserved3, Result});
}

void IVornServerAllDisp::SaveEmployee(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                      const QString &Code, const QString &DepartmentID, const QString &Telephone,
                                      const QString &Address, const QString &Memo, const QString &PinYin,
                                      const QString &Birthday, double CreditLimit, int &Result)
{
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
    QJsonArray units;
    for (const QStringList &unit : Units)
        units.append(QJsonArray::fromStringList(unit.mid(0, 12)) + QJsonValue(unit.value(12).toInt()));
    const wire::OperationCall call = Invoke("SaveUnits", {ParentID, QString::fromUtf8(QJsonDocument(units).toJson(QJsonDocument::Compact)), QVariantList()});
    Results.clear();
    for (const QVariant &code : call.value("Results").toList())
        Results.append(code.toInt());
}

void IVornServerAllDisp::PrepareFixedAssetBasicInfo(const QString &Kind, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetBasicInfo", {Kind, Result});
}

void IVornServerAllDisp::DeleteFixedAssetBasicInfo(qint64 IndexID, int &Result)
{
    Result = InvokeForResult("DeleteFixedAssetBasicInfo", {IndexID, Result});
}

void IVornServerAllDisp::PrepareFixedAssetList(const QString &Kind, int Period, int FirstDate, int LastDate, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetList", {Kind, Period, FirstDate, LastDate, Result});
}

void IVornServerAllDisp::DeleteFixedAsset(const QString &Kind, qint64 ID, QVariant &Message, int &Result)
{
    const wire::OperationCall call = Invoke("DeleteFixedAsset", {Kind, ID, Message, Result});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::FixedAssetEquipmentRequest(const QString &Operation, qint64 BillID, const QString &Name,
                                                    const QString &Stand, const QString &Unit, double Quantity,
                                                    const Decimal &Amount, int UseDate, const QString &Comment, int &Result)
{
    Result = InvokeForResult("FixedAssetEquipmentRequest",
                             {Operation, BillID, Name, Stand, Unit, Quantity, Amount.toString(), UseDate, Comment, Result});
}

void IVornServerAllDisp::SaveIncomeTaxTable(const QString &Threshold, const QString &Brackets, int &Result)
{
    Result = InvokeForResult("SaveIncomeTaxTable", {Threshold, Brackets, Result});
}

void IVornServerAllDisp::SaveIncomeTaxSetup(const QString &Threshold, int PieceWage, const QString &Items, int &Result)
{
    Result = InvokeForResult("SaveIncomeTaxSetup", {Threshold, PieceWage, Items, Result});
}

void IVornServerAllDisp::SaveBaseWage(qint64 IndexID, const QString &Wage, int Incumbency, int &Result)
{
    Result = InvokeForResult("SaveBaseWage", {IndexID, Wage, Incumbency, Result});
}

void IVornServerAllDisp::PreparePayItems(int &Result)
{
    Result = InvokeForResult("PreparePayItems", {Result});
}

void IVornServerAllDisp::PreparePayrollInput(qint64 EmployeeID, const QString &FirstDay, const QString &LastDay,
                                             int &Result)
{
    Result = InvokeForResult("PreparePayrollInput", {EmployeeID, FirstDay, LastDay, Result});
}

void IVornServerAllDisp::WritePayrollValue(qint64 EmployeeID, qint64 SalaryID, const QString &Date, const QString &Amount,
                                           int &Result)
{
    Result = InvokeForResult("WritePayrollValue", {EmployeeID, SalaryID, Date, Amount, Result});
}

void IVornServerAllDisp::SavePayrollSheet(const QString &FirstDay, const QString &Values, const QString &Formula,
                                          int ComputeTax, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke("SavePayrollSheet", {FirstDay, Values, Formula, ComputeTax, Result, Message});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::AllocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                                         const QString &Lines, qint64 &VoucherID, int &Result, QString &Message)
{
    InvokeForVoucher("AllocatePayroll", {FirstDay, VoucherDate, Handler, Lines, VoucherID, Result, Message}, VoucherID, Result, Message);
}

void IVornServerAllDisp::ReallocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                                           const QString &Lines, qint64 &VoucherID, int &Result, QString &Message)
{
    InvokeForVoucher("ReallocatePayroll", {FirstDay, VoucherDate, Handler, Lines, VoucherID, Result, Message}, VoucherID, Result,
                     Message);
}

void IVornServerAllDisp::PreparePayAllotFigures(const QString &FirstDay, int &Allocated, int &Check, QString &Message,
                                                int &Result)
{
    const wire::OperationCall call = Invoke("PreparePayAllotFigures", {FirstDay, Allocated, Check, Message, Result});
    Allocated = DataValue::AsInteger(call.value("Allocated"));
    Check = DataValue::AsInteger(call.value("Check"));
    Message = DataValue::AsString(call.value("Message"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CheckFixedAssetMove(qint64 AssetID, const QString &Kind, QString &Message, int &Result)
{
    const wire::OperationCall call = Invoke("CheckFixedAssetMove", {AssetID, Kind, Message, Result});
    Message = DataValue::AsString(call.value("Message"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PreparePayrollPayment(QString &PayableID, QString &Owed, int &Result)
{
    const wire::OperationCall call = Invoke("PreparePayrollPayment", {PayableID, Owed, Result});
    PayableID = DataValue::AsString(call.value("PayableID"));
    Owed = DataValue::AsString(call.value("Owed"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PayPayroll(const QString &FirstDay, const QString &VoucherDate, const QString &AccountID,
                                    const QString &PayableID, const QString &Handler, const QString &Amount,
                                    const QString &Settle, qint64 &VoucherID, int &Result, QString &Message)
{
    InvokeForVoucher("PayPayroll", {FirstDay, VoucherDate, AccountID, PayableID, Handler, Amount, Settle, VoucherID, Result, Message},
                     VoucherID, Result, Message);
}

void IVornServerAllDisp::UndoPayrollPayment(const QString &FirstDay, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke("UndoPayrollPayment", {FirstDay, Result, Message});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::UndoPayrollAllocation(const QString &FirstDay, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke("UndoPayrollAllocation", {FirstDay, Result, Message});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::SavePayAllotSetup(int ByEmployee, const QString &Rows, int &Result)
{
    Result = InvokeForResult("SavePayAllotSetup", {ByEmployee, Rows, Result});
}

void IVornServerAllDisp::PrepareWorkClasses(int &Result)
{
    Result = InvokeForResult("PrepareWorkClasses", {Result});
}

void IVornServerAllDisp::PrepareWorkProcedures(int &Result)
{
    Result = InvokeForResult("PrepareWorkProcedures", {Result});
}

void IVornServerAllDisp::SaveWorkClass(qint64 ID, const QString &Empty, const QString &Name, const QString &Memo, int Zero,
                                       const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveWorkClass", {ID, Empty, Name, Memo, Zero, Mode, Result});
}

void IVornServerAllDisp::SaveWorkProcedure(qint64 ID, const QString &Empty, const QString &ClassName, const QString &Name,
                                           double Cost, int Zero, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveWorkProcedure", {ID, Empty, ClassName, Name, Cost, Zero, Mode, Result});
}

void IVornServerAllDisp::DeleteWorkClass(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeleteWorkClass", {ID, Result});
}

void IVornServerAllDisp::DeleteWorkProcedure(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeleteWorkProcedure", {ID, Result});
}

void IVornServerAllDisp::SavePieceRate(qint64 ID, const QString &PersonID, const QString &Date, qint64 ProcedureID,
                                       double Quantity, double Amount, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SavePieceRate", {ID, PersonID, Date, ProcedureID, Quantity, Amount, Mode, Result});
}

void IVornServerAllDisp::RepricePieceWages(const QString &Filter, const QString &FirstDay, const QString &LastDay,
                                           qint64 &Count, int &Result)
{
    const wire::OperationCall call = Invoke("RepricePieceWages", {Filter, FirstDay, LastDay, Count, Result});
    Count = DataValue::AsInteger(call.value("Count"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeletePieceRate(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeletePieceRate", {ID, Result});
}

void IVornServerAllDisp::PreparePieceRates(const QString &Filter, const QString &FirstDay, const QString &LastDay,
                                           int &Result)
{
    Result = InvokeForResult("PreparePieceRates", {Filter, FirstDay, LastDay, Result});
}

void IVornServerAllDisp::GetPayrollTotal(const QString &PersonID, const QString &FirstDay, const QString &LastDay,
                                         double &Amount, int &Result)
{
    const wire::OperationCall call = Invoke("GetPayrollTotal", {PersonID, FirstDay, LastDay, Amount, Result});
    Amount = DataValue::AsFloat(call.value("Amount"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareWorkOrderTemplates(const QString &Mode, int &Result)
{
    Result = InvokeForResult("PrepareWorkOrderTemplates", {Mode, Result});
}

void IVornServerAllDisp::PrepareWorkOrderTemplateLines(qint64 ID, const QString &Mode, int &Result)
{
    Result = InvokeForResult("PrepareWorkOrderTemplateLines", {ID, Mode, Result});
}

void IVornServerAllDisp::SaveWorkOrderTemplate(qint64 ID, const QString &Name, const QString &Code, int Use,
                                               const QString &Empty, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveWorkOrderTemplate", {ID, Name, Code, Use, Empty, Mode, Result});
}

void IVornServerAllDisp::SaveWorkOrderTemplateLine(qint64 IndexID, qint64 ID, const QString &PersonID,
                                                   qint64 ProcedureID, double Quantity, int Use, const QString &Mode,
                                                   int &Result)
{
    Result = InvokeForResult("SaveWorkOrderTemplateLine", {IndexID, ID, PersonID, ProcedureID, Quantity, Use, Mode, Result});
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
    const wire::OperationCall call = Invoke("GetServerFolder", {Kind, Folder});
    Folder = call.value("Folder");
}

void IVornServerAllDisp::ListBackupFiles(const QString &ProductCode, const QString &Folder, QVariant &List)
{
    const wire::OperationCall call = Invoke("ListBackupFiles", {ProductCode, Folder, List});
    List = call.value("List");
}

void IVornServerAllDisp::BackupAccountSet(const QString &ProductCode, const QString &DBName, const QString &FileName,
                                          const QString &Kind, int &Result)
{
    const wire::OperationCall call = Invoke("BackupAccountSet", {ProductCode, DBName, FileName, Kind, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RestoreAccountSet(const QString &ProductCode, const QString &DBName, const QString &FilePath,
                                           const QString &Caption, const QString &Kind, int &Result)
{
    const wire::OperationCall call = Invoke("RestoreAccountSet", {ProductCode, DBName, FilePath, Caption, Kind, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RestoreAccountSetConfirmed(const QString &ProductCode, const QString &DBName,
                                                    const QString &FilePath, const QString &Caption, const QString &Kind,
                                                    const QString &Login, const QString &Password, int &Result)
{
    const wire::OperationCall call = Invoke("RestoreAccountSetConfirmed", {ProductCode, DBName, FilePath, Caption, Kind, Login, Password, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::UpgradeDatabase(const QString &ProductCode, const QString &Folder, const QString &Package,
                                         const QString &Kind, int &Result, QVariant &Message)
{
    const wire::OperationCall call = Invoke("UpgradeDatabase", {ProductCode, Folder, Package, Kind, Result, Message});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::CreateAccountSet(const QString &ProductCode, const QString &Login, const QString &Password,
                                          const QString &DBName, const QString &Caption, const QString &ProductCode2,
                                          int &Result)
{
    const wire::OperationCall call = Invoke("CreateAccountSet", {ProductCode, Login, Password, DBName, Caption, ProductCode2, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeleteAccountSet(const QString &Login, const QString &Password, int SetID, int &Result)
{
    const wire::OperationCall call = Invoke("DeleteAccountSet", {Login, Password, SetID, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RunAdminSql(const QString &Sql, bool Flag, int &Result)
{
    const wire::OperationCall call = Invoke("RunAdminSql", {Sql, Flag, Result});
    Result = DataValue::AsInteger(call.value("Result"));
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
    const wire::OperationCall call = Invoke("GetPhoneLoginSetting", {Setting, DBName});
    Setting = DataValue::AsInteger(call.value("Setting"));
    DBName = DataValue::AsString(call.value("DBName"));
}

void IVornServerAllDisp::CheckPhoneLogin(const QString &Telephone, int &Allowed, QString &DBName, QString &OperatorName)
{
    const wire::OperationCall call = Invoke("CheckPhoneLogin", {Telephone, Allowed, DBName, OperatorName});
    Allowed = DataValue::AsInteger(call.value("Allowed"));
    DBName = DataValue::AsString(call.value("DBName"));
    OperatorName = DataValue::AsString(call.value("OperatorName"));
}

void IVornServerAllDisp::OpenLedgerBooks(int Mode, int &Result, int Period, const QString &WorkingDate)
{
    const wire::OperationCall call = Invoke("OpenLedgerBooks", {Mode, Result, Period, WorkingDate});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RenumberVouchers(int Mode, int &Result)
{
    const wire::OperationCall call = Invoke("RenumberVouchers", {Mode, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::PreparePeriodCloseNotes(QString &Notes)
{
    const wire::OperationCall call = Invoke("PreparePeriodCloseNotes", {Notes, 0});
    Notes = DataValue::AsString(call.value("Notes"));
    return DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CloseAccountingPeriod(const QString &Operation, int &Result)
{
    const wire::OperationCall call = Invoke("CloseAccountingPeriod", {Operation, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CloseYear(int Mode, int &Result)
{
    const wire::OperationCall call = Invoke("CloseYear", {Mode, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::SaveAccountSetConfig(const QString &Kind, const QString &Action, int Mode, int &Result)
{
    const wire::OperationCall call = Invoke("SaveAccountSetConfig", {Kind, Action, Mode, QString(), QString(), QString(), Result});
    Result = DataValue::AsInteger(call.value("Result"));
}
