/*
 * Wraps each server operation as a call with named arguments. Every method sends its inputs, and
 * the current values of its output parameters, under fixed names through Invoke. It then reads the
 * outputs back by name from the reply and converts them with DataValue. Invoke is the one path to
 * the server. After each call it clears the cached set state through SetState::Forget when the
 * operation writes the set's parameters, or when its SQL names a procedure that does.
 * InvokeForResult, InvokeForMessage and InvokeForVoucher handle the common reply shapes. Timeout
 * and thread changes go straight to the connection's client.
 */
#include "IVornServerAllDisp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include "DataFields.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SocketConnection.h"

namespace {

// The operations whose server side writes the set's parameters or options: what the client
// keeps of the set's state is read anew at its next question.
bool ChangesSetState(const char *name)
{
    // Matched by exact, case-sensitive name as passed to Invoke. An operation left out of this
    // set, with no matching Sql, keeps the cached state after it runs. The set is built once, on
    // first use.
    static const QSet<QByteArray> names{"OpenLedgerBooks", "CloseAccountingPeriod", "CloseYear", "SaveIncomeTaxTable",
                                        "SaveIncomeTaxSetup", "SavePayAllotSetup", "SetCashierOpenMonth", "StartCashier",
                                        "StopCashier", "CloseCashier", "ReverseCashierClose", "UpgradeDatabase",
                                        "RunAdminSql", "SaveAccountSetConfig"};
    // The C string is wrapped in a QByteArray so it can be looked up in the set.
    return names.contains(QByteArray(name));
}

// An SQL text that names a procedure writing the set's state; the text is not parsed, so a mention
// alone costs one more read of the state.
bool TextRunsProcedureChangingSetState(wire::OperationCall::Named args)
{
    // Built once on first call from the procedure list, joined as alternatives inside word
    // boundaries: names A and B give \b(A|B)\b. Later changes to that list are not seen by this
    // pattern.
    static const QRegularExpression named(
        QStringLiteral("\\b(%1)\\b").arg(ProceduresWritingSetState().join(u'|')), QRegularExpression::CaseInsensitiveOption);
    // Only an argument named exactly Sql is searched. That covers OpenQuery, ExecSql, RunQueryTool
    // and RunAdminSql but no other text argument, such as a payroll Formula. The first matching
    // value ends the search.
    for (const auto &[key, value] : args)
        if (qstrcmp(key, "Sql") == 0 && named.match(value.toString()).hasMatch())
            return true;
    return false;
}

} // namespace

bool ProcedureChangesSetState(const QString &Name)
{
    // Compares the whole name after trimming, ignoring case: " name " matches a listed Name, while
    // "Name 1" does not.
    return ProceduresWritingSetState().contains(Name.trimmed(), Qt::CaseInsensitive);
}

wire::OperationCall IVornServerAllDisp::Invoke(const char *name, wire::OperationCall::Named args)
{
    // The reply is taken into the same call object, so every wrapper reads its outputs by the
    // names it sent.
    wire::OperationCall call = wire::OperationCall::named(QLatin1String(name), args);
    call.take(m_connection->AppServer().Call(call.request()));
    // Forget runs only after the reply has been taken, so a call that throws keeps the cached
    // state. Both tests are applied to every operation name.
    if (ChangesSetState(name) || TextRunsProcedureChangingSetState(args))
        SetState::Forget();
    return call;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    // Result is sent with its incoming value and then overwritten from the reply, as in most
    // wrappers below.
    const wire::OperationCall call = Invoke("OpenProductSession", {{"ProductCode", ProductCode}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion)
{
    const wire::OperationCall call = Invoke("OpenAccountSet", {{"DBName", DBName},
                                                               {"Result", Result},
                                                               {"ClientVersion", ClientVersion}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetServerTime(QDateTime &Value)
{
    const wire::OperationCall call = Invoke("GetServerTime", {{"Value", Value}});
    // A null Value in the reply leaves the caller's time untouched, so what the caller passed
    // serves as the default.
    if (!call.value("Value").isNull())
        Value = DataValue::AsDateTime(call.value("Value"));
}

void IVornServerAllDisp::OpenQuery(const QString &Sql, int &Result)
{
    // The Sql text is also scanned by Invoke, so a query naming a state-writing procedure clears
    // the cached set state.
    const wire::OperationCall call = Invoke("OpenQuery", {{"Sql", Sql}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate,
                                             const QString &Mode, int &Result)
{
    const wire::OperationCall call = Invoke("CustomPeriodRequest", {{"Month", Month},
                                                                    {"StartDate", StartDate},
                                                                    {"EndDate", EndDate},
                                                                    {"Mode", Mode},
                                                                    {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ExecSql(const QString &Sql, int &Result)
{
    // Like OpenQuery, the statement is scanned for state-writing procedures after the call
    // returns.
    const wire::OperationCall call = Invoke("ExecSql", {{"Sql", Sql}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ResumeSession(const QString &Ticket, int &Result)
{
    const wire::OperationCall call = Invoke("ResumeSession", {{"Ticket", Ticket}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::CheckClientVersion(const QString &ProductCode, const QString &Version,
                                           const QDateTime &FileDate, int &Result)
{
    const wire::OperationCall call = Invoke("CheckClientVersion", {{"ProductCode", ProductCode},
                                                                   {"Version", Version},
                                                                   {"FileDate", FileDate},
                                                                   {"Result", Result}});
    // Two answers: Result comes from the reply's Result entry, while the return value is the
    // call's own result, read with call.result().
    Result = DataValue::AsInteger(call.value("Result"));
    return DataValue::AsInteger(call.result());
}

void IVornServerAllDisp::OpenMasterQuery(const QString &Text, int &Result)
{
    // The text goes under the name Text, not Sql, so Invoke never scans it for procedures.
    const wire::OperationCall call = Invoke("OpenMasterQuery", {{"Text", Text}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareLoginUsers(int &Result)
{
    const wire::OperationCall call = Invoke("PrepareLoginUsers", {{"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetBasicInfoText(const QString &Kind, const QString &What, const QString &Id, QString &Text,
                                          int &Result)
{
    // Text is sent with its current content and replaced by the reply's value. Kind, What and Id
    // pass through as given.
    const wire::OperationCall call = Invoke("GetBasicInfoText", {{"Kind", Kind},
                                                                 {"What", What},
                                                                 {"Id", Id},
                                                                 {"Text", Text},
                                                                 {"Result", Result}});
    Text = DataValue::AsString(call.value("Text"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetSubjectFullNames(const QString &SubjectId, const QString &Empty1, const QString &UnitId,
                                             const QString &EmployeeId, const QString &Empty2, int &Result)
{
    // Empty1 and Empty2 go out under those names exactly as the caller gives them. Only Result is
    // read back.
    const wire::OperationCall call = Invoke("GetSubjectFullNames", {{"SubjectId", SubjectId},
                                                                    {"Empty1", Empty1},
                                                                    {"UnitId", UnitId},
                                                                    {"EmployeeId", EmployeeId},
                                                                    {"Empty2", Empty2},
                                                                    {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}


void IVornServerAllDisp::WorkLogRequest(const WorkLogEntry &Entry, int &Result)
{
    // Sends the entry's nine fields plus Result. InvokeForResult hands back the reply's Result
    // entry as an int.
    Result = InvokeForResult("WorkLogRequest", {{"OperatorID", Entry.OperatorID},
                                                {"Company", Entry.Company},
                                                {"Mode", Entry.Mode},
                                                {"ComputerName", Entry.ComputerName},
                                                {"ComputerIP", Entry.ComputerIP},
                                                {"WorkingDate", Entry.WorkingDate},
                                                {"Module", Entry.Module},
                                                {"Event", Entry.Event},
                                                {"Content", Entry.Content},
                                                {"Result", Result}});
}

void IVornServerAllDisp::RunQueryTool(const QString &Sql, int &Result)
{
    // The tool's text also goes as Sql, so it is scanned like OpenQuery.
    const wire::OperationCall call = Invoke("RunQueryTool", {{"Sql", Sql}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetYearTotals(int Mode, const QString &SubjectId, Decimal &Debit, Decimal &Credit)
{
    // The two Decimal totals are wrapped in QVariant to travel. No Result is sent or read.
    const wire::OperationCall call = Invoke("GetYearTotals", {{"Mode", Mode},
                                                              {"SubjectId", SubjectId},
                                                              {"Debit", QVariant::fromValue(Debit)},
                                                              {"Credit", QVariant::fromValue(Credit)}});
    // Both totals are replaced with the reply's values read as currency.
    Debit = DataValue::AsCurrency(call.value("Debit"));
    Credit = DataValue::AsCurrency(call.value("Credit"));
}

void IVornServerAllDisp::ReadSystemValue(const QString &Name, QString &Value)
{
    const wire::OperationCall call = Invoke("ReadSystemValue", {{"Name", Name}, {"Value", Value}});
    Value = DataValue::AsString(call.value("Value"));
}

void IVornServerAllDisp::ReadSetState(QVariant &Names, QVariant &Values, QVariant &Options)
{
    // The three values come back as raw QVariants with no conversion; unpacking them is left to
    // the caller.
    const wire::OperationCall call = Invoke("ReadSetState", {{"Names", Names}, {"Values", Values}, {"Options", Options}});
    Names = call.value("Names");
    Values = call.value("Values");
    Options = call.value("Options");
}

void IVornServerAllDisp::WriteSystemValue(const QString &Name, const QString &Value, const QString &Description,
                                          int &Result)
{
    // WriteSystemValue is not in the state-writing list, so a value written here leaves any cached
    // set state in place.
    const wire::OperationCall call = Invoke("WriteSystemValue", {{"Name", Name},
                                                                 {"Value", Value},
                                                                 {"Description", Description},
                                                                 {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::MoveToThread(QThread *Thread)
{
    // Changes the thread affinity of the connection's client object. Under Qt's rule for
    // moveToThread, this must be called from the thread that object currently lives in.
    m_connection->Client().moveToThread(Thread);
}

int IVornServerAllDisp::Timeout() const
{
    // The timeout, in milliseconds, is kept by the client and not stored here.
    return m_connection->Client().timeout();
}

void IVornServerAllDisp::SetTimeout(int Milliseconds)
{
    m_connection->Client().setTimeout(Milliseconds);
}

int IVornServerAllDisp::InvokeForResult(const char *name, wire::OperationCall::Named args)
{
    // Reads the reply's Result entry. The caller's own Result value is only what was sent.
    return DataValue::AsInteger(Invoke(name, args).value("Result"));
}

int IVornServerAllDisp::InvokeForMessage(const char *name, wire::OperationCall::Named args, QString &Message)
{
    const wire::OperationCall call = Invoke(name, args);
    Message = DataValue::AsString(call.value("Message"));
    // Unlike InvokeForResult, this returns the call's own result rather than a Result entry.
    // Message is taken from the reply every time.
    return DataValue::AsInteger(call.result());
}

void IVornServerAllDisp::InvokeForVoucher(const char *name, wire::OperationCall::Named args, qint64 &VoucherID, int &Result,
                                          QString &Message)
{
    // args is moved, since it is not used again. The voucher ID, Result and Message are never
    // sent; they are read only from the reply.
    const wire::OperationCall call = Invoke(name, std::move(args));
    VoucherID = DataValue::AsLargeInt(call.value("VoucherID"));
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

// Modify travels as 1 or 0, and the card's Contact goes under the name Linkman.
void IVornServerAllDisp::SaveUnit(const UnitCard &Unit, int &Result)
{
    // The three reserved numbers are sent as 0.
    Result = InvokeForResult("SaveUnit", {{"Modify", Unit.Modify ? 1 : 0},
                                          {"ID", Unit.ID},
                                          {"TableCode", Unit.TableCode},
                                          {"FullName", Unit.FullName},
                                          {"ShortName", Unit.ShortName},
                                          {"Code", Unit.Code},
                                          {"Telephone", Unit.Telephone},
                                          {"Address", Unit.Address},
                                          {"PostalCode", Unit.PostalCode},
                                          {"Linkman", Unit.Contact},
                                          {"TaxNumber", Unit.TaxNumber},
                                          {"Bank", Unit.Bank},
                                          {"Reserved1", 0},
                                          {"Reserved2", 0},
                                          {"Memo", Unit.Memo},
                                          {"PinYin", Unit.PinYin},
                                          {"UnitType", Unit.UnitType},
                                          {"AreaID", Unit.AreaID},
                                          {"Fax", Unit.Fax},
                                          {"PriceCode", Unit.PriceCode},
                                          {"Reserved3", 0},
                                          {"Result", Result}});
}

void IVornServerAllDisp::SaveEmployee(const EmployeeCard &Employee, int &Result)
{
    // Modify goes as 1 or 0 and the Decimal credit limit as a QVariant. The other fields are sent
    // as the card holds them.
    Result = InvokeForResult("SaveEmployee", {{"Modify", Employee.Modify ? 1 : 0},
                                              {"ID", Employee.ID},
                                              {"TableCode", Employee.TableCode},
                                              {"FullName", Employee.FullName},
                                              {"Code", Employee.Code},
                                              {"DepartmentID", Employee.DepartmentID},
                                              {"Telephone", Employee.Telephone},
                                              {"Address", Employee.Address},
                                              {"Memo", Employee.Memo},
                                              {"PinYin", Employee.PinYin},
                                              {"Birthday", Employee.Birthday},
                                              {"CreditLimit", QVariant::fromValue(Employee.CreditLimit)},
                                              {"Result", Result}});
}

void IVornServerAllDisp::SaveRegion(int Modify, const QString &ID, const QString &FullName, const QString &Code,
                                    const QString &Memo, const QString &PinYin, int &Result)
{
    // Unlike SaveUnit and SaveEmployee, Modify arrives as an int and is sent unchanged.
    Result = InvokeForResult("SaveRegion", {{"Modify", Modify},
                                            {"ID", ID},
                                            {"FullName", FullName},
                                            {"Code", Code},
                                            {"Memo", Memo},
                                            {"PinYin", PinYin},
                                            {"Result", Result}});
}

void IVornServerAllDisp::PrepareSummaries(int A, int KindID, const QString &Text, const QString &Mode, int &Result)
{
    // The first argument, A, is sent under the name Reserved.
    Result = InvokeForResult("PrepareSummaries", {{"Reserved", A},
                                                  {"KindID", KindID},
                                                  {"Text", Text},
                                                  {"Mode", Mode},
                                                  {"Result", Result}});
}

void IVornServerAllDisp::SaveSummaries(int ID, int KindID, const QString &Text, const QString &PinYin,
                                       const QString &UserCode, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveSummaries", {{"ID", ID},
                                               {"KindID", KindID},
                                               {"Text", Text},
                                               {"PinYin", PinYin},
                                               {"UserCode", UserCode},
                                               {"Mode", Mode},
                                               {"Result", Result}});
}

void IVornServerAllDisp::SaveUnits(const QString &ParentID, const QList<QStringList> &Units, QList<int> &Results)
{
    QJsonArray units;
    // Each unit becomes a JSON array of up to its first 12 strings, followed by its 13th entry as
    // an integer. A unit of two strings a and b gives ["a","b",0], since the 13th entry is absent
    // and converts to 0.
    for (const QStringList &unit : Units)
        units.append(QJsonArray::fromStringList(unit.mid(0, 12)) + QJsonValue(unit.value(12).toInt()));
    // The whole list goes as one compact JSON string. Results is sent as an empty list.
    const wire::OperationCall call = Invoke("SaveUnits", {{"ParentID", ParentID},
                                                          {"Units", QString::fromUtf8(QJsonDocument(units).toJson(QJsonDocument::Compact))},
                                                          {"Results", QVariantList()}});
    // Results is cleared first, then gets one code per entry in the reply's list. Each code goes
    // through toInt, so a non-numeric code becomes 0.
    Results.clear();
    for (const QVariant &code : call.value("Results").toList())
        Results.append(code.toInt());
}

void IVornServerAllDisp::PrepareFixedAssetBasicInfo(const QString &Kind, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetBasicInfo", {{"Kind", Kind}, {"Result", Result}});
}

void IVornServerAllDisp::DeleteFixedAssetBasicInfo(qint64 IndexID, int &Result)
{
    // IndexID is sent under the name ID.
    Result = InvokeForResult("DeleteFixedAssetBasicInfo", {{"ID", IndexID}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareFixedAssetList(const QString &Kind, int Period, int FirstDate, int LastDate, int &Result)
{
    // FirstDate and LastDate travel as ints here, not as the date text other calls send.
    Result = InvokeForResult("PrepareFixedAssetList", {{"Kind", Kind},
                                                       {"Period", Period},
                                                       {"FirstDate", FirstDate},
                                                       {"LastDate", LastDate},
                                                       {"Result", Result}});
}

void IVornServerAllDisp::DeleteFixedAsset(const QString &Kind, qint64 ID, QVariant &Message, int &Result)
{
    // Message is sent and copied back as a raw QVariant, not converted to a string as elsewhere.
    const wire::OperationCall call = Invoke("DeleteFixedAsset", {{"Kind", Kind},
                                                                 {"ID", ID},
                                                                 {"Message", Message},
                                                                 {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::FixedAssetEquipmentRequest(const AssetEquipmentRequest &Request, int &Result)
{
    // CardID goes out as BillID and Specification as Stand. The Decimal amount is sent as its
    // text.
    Result = InvokeForResult("FixedAssetEquipmentRequest", {{"Operation", Request.Operation},
                                                            {"BillID", Request.CardID},
                                                            {"Name", Request.Name},
                                                            {"Stand", Request.Specification},
                                                            {"Unit", Request.Unit},
                                                            {"Quantity", Request.Quantity},
                                                            {"Amount", Request.Amount.toString()},
                                                            {"UseDate", Request.UseDate},
                                                            {"Comment", Request.Comment},
                                                            {"Result", Result}});
}

void IVornServerAllDisp::SaveIncomeTaxTable(const QString &Threshold, const QString &Brackets, int &Result)
{
    // In the state-writing list, so the cached set state is cleared once this call returns.
    Result = InvokeForResult("SaveIncomeTaxTable", {{"Threshold", Threshold},
                                                    {"Brackets", Brackets},
                                                    {"Result", Result}});
}

void IVornServerAllDisp::SaveIncomeTaxSetup(const QString &Threshold, int PieceWage, const QString &Items, int &Result)
{
    // Also in the state-writing list; PieceWage goes as an int.
    Result = InvokeForResult("SaveIncomeTaxSetup", {{"Threshold", Threshold},
                                                    {"PieceWage", PieceWage},
                                                    {"Items", Items},
                                                    {"Result", Result}});
}

void IVornServerAllDisp::SaveBaseWage(qint64 IndexID, const QString &Wage, int Incumbency, int &Result)
{
    // The wage travels as text, not as a Decimal.
    Result = InvokeForResult("SaveBaseWage", {{"IndexID", IndexID},
                                              {"Wage", Wage},
                                              {"Incumbency", Incumbency},
                                              {"Result", Result}});
}

void IVornServerAllDisp::PreparePayItems(int &Result)
{
    Result = InvokeForResult("PreparePayItems", {{"Result", Result}});
}

void IVornServerAllDisp::PreparePayrollInput(qint64 EmployeeID, const QString &FirstDay, const QString &LastDay,
                                             int &Result)
{
    Result = InvokeForResult("PreparePayrollInput", {{"EmployeeID", EmployeeID},
                                                     {"FirstDay", FirstDay},
                                                     {"LastDay", LastDay},
                                                     {"Result", Result}});
}

void IVornServerAllDisp::WritePayrollValue(qint64 EmployeeID, qint64 SalaryID, const QString &Date, const QString &Amount,
                                           int &Result)
{
    // The amount travels as text, exactly as the caller formats it.
    Result = InvokeForResult("WritePayrollValue", {{"EmployeeID", EmployeeID},
                                                   {"SalaryID", SalaryID},
                                                   {"Date", Date},
                                                   {"Amount", Amount},
                                                   {"Result", Result}});
}

void IVornServerAllDisp::SavePayrollSheet(const QString &FirstDay, const QString &Values, const QString &Formula,
                                          int ComputeTax, int &Result, QString &Message)
{
    // Result and Message are both sent with their current values and replaced from the reply.
    const wire::OperationCall call = Invoke("SavePayrollSheet", {{"FirstDay", FirstDay},
                                                                 {"Values", Values},
                                                                 {"Formula", Formula},
                                                                 {"ComputeTax", ComputeTax},
                                                                 {"Result", Result},
                                                                 {"Message", Message}});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::AllocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                                         const QString &Lines, qint64 &VoucherID, int &Result, QString &Message)
{
    // The voucher ID, Result and Message come back through InvokeForVoucher; none of them is sent.
    InvokeForVoucher("AllocatePayroll",
                     {{"FirstDay", FirstDay}, {"VoucherDate", VoucherDate}, {"Handler", Handler}, {"Lines", Lines}},
                     VoucherID, Result, Message);
}

void IVornServerAllDisp::ReallocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                                           const QString &Lines, qint64 &VoucherID, int &Result, QString &Message)
{
    // Same arguments and reply shape as AllocatePayroll, under another operation name.
    InvokeForVoucher("ReallocatePayroll",
                     {{"FirstDay", FirstDay}, {"VoucherDate", VoucherDate}, {"Handler", Handler}, {"Lines", Lines}},
                     VoucherID, Result, Message);
}

void IVornServerAllDisp::PreparePayAllotFigures(const QString &FirstDay, int &Allocated, int &Check, QString &Message,
                                                int &Result)
{
    // Only FirstDay is sent. The four outputs are read from the reply alone, whatever the caller
    // passed.
    const wire::OperationCall call = Invoke("PreparePayAllotFigures", {{"FirstDay", FirstDay}});
    Allocated = DataValue::AsInteger(call.value("Allocated"));
    Check = DataValue::AsInteger(call.value("Check"));
    Message = DataValue::AsString(call.value("Message"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CheckFixedAssetMove(qint64 AssetID, const QString &Kind, QString &Message, int &Result)
{
    // Sends only the asset and kind; Message and Result are read only from the reply.
    const wire::OperationCall call = Invoke("CheckFixedAssetMove", {{"AssetID", AssetID}, {"Kind", Kind}});
    Message = DataValue::AsString(call.value("Message"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PreparePayrollPayment(QString &PayableID, QString &Owed, int &Result)
{
    // Sent with no arguments. PayableID and Owed come back as text, not as numbers.
    const wire::OperationCall call = Invoke("PreparePayrollPayment", {});
    PayableID = DataValue::AsString(call.value("PayableID"));
    Owed = DataValue::AsString(call.value("Owed"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PayPayroll(const PayrollPayment &Payment, qint64 &VoucherID, int &Result, QString &Message)
{
    // The Decimal amount travels as text. Settle goes as the payment holds it.
    InvokeForVoucher("PayPayroll",
                     {{"FirstDay", Payment.FirstDay},
                      {"VoucherDate", Payment.VoucherDate},
                      {"AccountID", Payment.AccountID},
                      {"PayableID", Payment.PayableID},
                      {"Handler", Payment.Handler},
                      {"Amount", Payment.Amount.toString()},
                      {"Settle", Payment.Settle}},
                     VoucherID, Result, Message);
}

void IVornServerAllDisp::UndoPayrollPayment(const QString &FirstDay, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke("UndoPayrollPayment", {{"FirstDay", FirstDay},
                                                                   {"Result", Result},
                                                                   {"Message", Message}});
    // Unlike the voucher calls, Result and Message are sent here as well as read back.
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::UndoPayrollAllocation(const QString &FirstDay, int &Result, QString &Message)
{
    const wire::OperationCall call = Invoke("UndoPayrollAllocation", {{"FirstDay", FirstDay},
                                                                      {"Result", Result},
                                                                      {"Message", Message}});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = DataValue::AsString(call.value("Message"));
}

void IVornServerAllDisp::SavePayAllotSetup(int ByEmployee, const QString &Rows, int &Result)
{
    // In the state-writing list, so the cached set state is cleared afterwards.
    Result = InvokeForResult("SavePayAllotSetup", {{"ByEmployee", ByEmployee}, {"Rows", Rows}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareWorkClasses(int &Result)
{
    Result = InvokeForResult("PrepareWorkClasses", {{"Result", Result}});
}

void IVornServerAllDisp::PrepareWorkProcedures(int &Result)
{
    Result = InvokeForResult("PrepareWorkProcedures", {{"Result", Result}});
}

void IVornServerAllDisp::SaveWorkClass(qint64 ID, const QString &Empty, const QString &Name, const QString &Memo, int Zero,
                                       const QString &Mode, int &Result)
{
    // Empty and Zero pass through under those names as the caller gives them.
    Result = InvokeForResult("SaveWorkClass", {{"ID", ID},
                                               {"Empty", Empty},
                                               {"Name", Name},
                                               {"Memo", Memo},
                                               {"Zero", Zero},
                                               {"Mode", Mode},
                                               {"Result", Result}});
}

// The procedure's Price goes under the name Cost, and Since and ClassName are sent as the record
// holds them.
void IVornServerAllDisp::SaveWorkProcedure(const WorkProcedure &Procedure, int &Result)
{
    // The price travels as a number; the zero after it is reserved.
    Result = InvokeForResult("SaveWorkProcedure", {{"ID", Procedure.ID},
                                                   {"Since", Procedure.Since},
                                                   {"ClassName", Procedure.ClassName},
                                                   {"Name", Procedure.Name},
                                                   {"Cost", Procedure.Price.toDouble()},
                                                   {"Zero", 0},
                                                   {"Mode", Procedure.Mode},
                                                   {"Result", Result}});
}

void IVornServerAllDisp::DeleteWorkClass(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeleteWorkClass", {{"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::DeleteWorkProcedure(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeleteWorkProcedure", {{"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::SavePieceRate(qint64 ID, const QString &PersonID, const QString &Date, qint64 ProcedureID,
                                       const Decimal &Quantity, const QString &Mode, int &Result)
{
    // The Decimal quantity travels wrapped in QVariant, unlike the text amounts of the payroll
    // calls.
    Result = InvokeForResult("SavePieceRate", {{"ID", ID},
                                               {"PersonID", PersonID},
                                               {"Date", Date},
                                               {"ProcedureID", ProcedureID},
                                               {"Quantity", QVariant::fromValue(Quantity)},
                                               {"Mode", Mode},
                                               {"Result", Result}});
}

void IVornServerAllDisp::RepricePieceWages(const QString &Filter, const QString &FirstDay, const QString &LastDay,
                                           qint64 &Count, int &Result)
{
    const wire::OperationCall call = Invoke("RepricePieceWages", {{"Filter", Filter},
                                                                  {"FirstDay", FirstDay},
                                                                  {"LastDay", LastDay},
                                                                  {"Count", Count},
                                                                  {"Result", Result}});
    // Count and Result are both replaced from the reply.
    Count = DataValue::AsInteger(call.value("Count"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeletePieceRate(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeletePieceRate", {{"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::PreparePieceRates(const QString &Filter, const QString &FirstDay, const QString &LastDay,
                                           int &Result)
{
    Result = InvokeForResult("PreparePieceRates", {{"Filter", Filter},
                                                   {"FirstDay", FirstDay},
                                                   {"LastDay", LastDay},
                                                   {"Result", Result}});
}

void IVornServerAllDisp::GetPayrollTotal(const QString &PersonID, const QString &FirstDay, const QString &LastDay,
                                         double &Amount, int &Result)
{
    const wire::OperationCall call = Invoke("GetPayrollTotal", {{"PersonID", PersonID},
                                                                {"FirstDay", FirstDay},
                                                                {"LastDay", LastDay},
                                                                {"Amount", Amount},
                                                                {"Result", Result}});
    // The total is a double here, read back with AsFloat rather than as currency.
    Amount = DataValue::AsFloat(call.value("Amount"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareWorkOrderTemplates(const QString &Mode, int &Result)
{
    Result = InvokeForResult("PrepareWorkOrderTemplates", {{"Mode", Mode}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareWorkOrderTemplateLines(qint64 ID, const QString &Mode, int &Result)
{
    Result = InvokeForResult("PrepareWorkOrderTemplateLines", {{"ID", ID}, {"Mode", Mode}, {"Result", Result}});
}

void IVornServerAllDisp::SaveWorkOrderTemplate(qint64 ID, const QString &Name, const QString &Code, int Use,
                                               const QString &Empty, const QString &Mode, int &Result)
{
    // Use is an int flag, and Empty is passed through as given.
    Result = InvokeForResult("SaveWorkOrderTemplate", {{"ID", ID},
                                                       {"Name", Name},
                                                       {"Code", Code},
                                                       {"Use", Use},
                                                       {"Empty", Empty},
                                                       {"Mode", Mode},
                                                       {"Result", Result}});
}

void IVornServerAllDisp::SaveWorkOrderTemplateLine(const WorkOrderTemplateLine &Line, int &Result)
{
    // TemplateID goes out as ID and the line's own IndexID as IndexID. InUse becomes 1 or 0.
    Result = InvokeForResult("SaveWorkOrderTemplateLine", {{"IndexID", Line.IndexID},
                                                           {"ID", Line.TemplateID},
                                                           {"PersonID", Line.PersonID},
                                                           {"ProcedureID", Line.ProcedureID},
                                                           {"Quantity", Line.Quantity},
                                                           {"Use", Line.InUse ? 1 : 0},
                                                           {"Mode", Line.Mode},
                                                           {"Result", Result}});
}

void IVornServerAllDisp::DeleteSummaries(int ID, int KindID, const QString &Mode, int &Result)
{
    Result = InvokeForResult("DeleteSummaries", {{"ID", ID}, {"KindID", KindID}, {"Mode", Mode}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareOperatorList(int &Result)
{
    Result = InvokeForResult("PrepareOperatorList", {{"Result", Result}});
}

void IVornServerAllDisp::OperatorRequest(int Mode, const QString &OperatorID, const QString &Rights,
                                         const QString &Password, int &Result)
{
    // Mode, the operator's ID, the rights text and the password go together; only Result comes
    // back.
    Result = InvokeForResult("OperatorRequest", {{"Mode", Mode},
                                                 {"OperatorID", OperatorID},
                                                 {"Rights", Rights},
                                                 {"Password", Password},
                                                 {"Result", Result}});
}

void IVornServerAllDisp::GetServerFolder(int Kind, QVariant &Folder)
{
    // Folder is replaced by the reply's raw QVariant, with no conversion.
    const wire::OperationCall call = Invoke("GetServerFolder", {{"Kind", Kind}, {"Folder", Folder}});
    Folder = call.value("Folder");
}

void IVornServerAllDisp::ListBackupFiles(const QString &ProductCode, const QString &Folder, QVariant &List)
{
    const wire::OperationCall call = Invoke("ListBackupFiles", {{"ProductCode", ProductCode},
                                                                {"Folder", Folder},
                                                                {"List", List}});
    // List is replaced by the raw reply value; reading its shape is left to the caller.
    List = call.value("List");
}

void IVornServerAllDisp::BackupAccountSet(const QString &ProductCode, const QString &DBName, const QString &FileName,
                                          const QString &Kind, int &Result)
{
    const wire::OperationCall call = Invoke("BackupAccountSet", {{"ProductCode", ProductCode},
                                                                 {"DBName", DBName},
                                                                 {"FileName", FileName},
                                                                 {"Kind", Kind},
                                                                 {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RestoreAccountSet(const QString &ProductCode, const QString &DBName, const QString &FilePath,
                                           const QString &Caption, const QString &Kind, int &Result)
{
    const wire::OperationCall call = Invoke("RestoreAccountSet", {{"ProductCode", ProductCode},
                                                                  {"DBName", DBName},
                                                                  {"FilePath", FilePath},
                                                                  {"Caption", Caption},
                                                                  {"Kind", Kind},
                                                                  {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RestoreAccountSetConfirmed(const ConfirmedRestore &Restore, int &Result)
{
    // Carries the same fields as RestoreAccountSet plus Login and Password, all taken from the one
    // struct.
    const wire::OperationCall call = Invoke("RestoreAccountSetConfirmed", {{"ProductCode", Restore.ProductCode},
                                                                           {"DBName", Restore.DBName},
                                                                           {"FilePath", Restore.FilePath},
                                                                           {"Caption", Restore.Caption},
                                                                           {"Kind", Restore.Kind},
                                                                           {"Login", Restore.Login},
                                                                           {"Password", Restore.Password},
                                                                           {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::UpgradeDatabase(const QString &ProductCode, const QString &Folder, const QString &Package,
                                         const QString &Kind, int &Result, QVariant &Message)
{
    // In the state-writing list. Message comes back as a raw QVariant.
    const wire::OperationCall call = Invoke("UpgradeDatabase", {{"ProductCode", ProductCode},
                                                                {"Folder", Folder},
                                                                {"Package", Package},
                                                                {"Kind", Kind},
                                                                {"Result", Result},
                                                                {"Message", Message}});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::CreateAccountSet(const QString &ProductCode, const QString &Login, const QString &Password,
                                          const QString &DBName, const QString &Caption, const QString &ProductCode2,
                                          int &Result)
{
    // ProductCode2 is sent as its own argument beside ProductCode.
    const wire::OperationCall call = Invoke("CreateAccountSet", {{"ProductCode", ProductCode},
                                                                 {"Login", Login},
                                                                 {"Password", Password},
                                                                 {"DBName", DBName},
                                                                 {"Caption", Caption},
                                                                 {"ProductCode2", ProductCode2},
                                                                 {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeleteAccountSet(const QString &Login, const QString &Password, int SetID, int &Result)
{
    const wire::OperationCall call = Invoke("DeleteAccountSet", {{"Login", Login},
                                                                 {"Password", Password},
                                                                 {"SetID", SetID},
                                                                 {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RunAdminSql(const QString &Sql, bool Flag, int &Result)
{
    // Listed as state-writing by name and also carries Sql, so both tests can match; Forget still
    // runs once.
    const wire::OperationCall call = Invoke("RunAdminSql", {{"Sql", Sql}, {"Flag", Flag}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::AddUserGroup(const QString &Name, const QString &Memo, int &Result)
{
    Result = InvokeForResult("AddUserGroup", {{"Name", Name}, {"Memo", Memo}, {"Result", Result}});
}

void IVornServerAllDisp::ChangeUserGroup(int GroupID, const QString &Name, const QString &Memo, int &Result)
{
    Result = InvokeForResult("ChangeUserGroup", {{"GroupID", GroupID},
                                                 {"Name", Name},
                                                 {"Memo", Memo},
                                                 {"Result", Result}});
}

void IVornServerAllDisp::DeleteUserGroup(int GroupID, int &Result)
{
    Result = InvokeForResult("DeleteUserGroup", {{"GroupID", GroupID}, {"Result", Result}});
}

void IVornServerAllDisp::SetGroupRights(int GroupID, const QString &Rights, int &Result)
{
    // Rights goes as one text value. Group calls are not in the state-writing list, so they leave
    // the cached state in place.
    Result = InvokeForResult("SetGroupRights", {{"GroupID", GroupID}, {"Rights", Rights}, {"Result", Result}});
}

void IVornServerAllDisp::SetGroupExclusions(int GroupID, const QString &PartnerIDs, int &Result)
{
    Result = InvokeForResult("SetGroupExclusions", {{"GroupID", GroupID},
                                                    {"PartnerIDs", PartnerIDs},
                                                    {"Result", Result}});
}

void IVornServerAllDisp::SetOperatorGroups(const QString &OperatorID, const QString &GroupIDs, int &Result)
{
    Result = InvokeForResult("SetOperatorGroups", {{"OperatorID", OperatorID},
                                                   {"GroupIDs", GroupIDs},
                                                   {"Result", Result}});
}

void IVornServerAllDisp::GetPhoneLoginSetting(int &Setting, QString &DBName)
{
    // Setting and DBName are sent with their current values and both replaced from the reply.
    const wire::OperationCall call = Invoke("GetPhoneLoginSetting", {{"Setting", Setting}, {"DBName", DBName}});
    Setting = DataValue::AsInteger(call.value("Setting"));
    DBName = DataValue::AsString(call.value("DBName"));
}

void IVornServerAllDisp::CheckPhoneLogin(const QString &Telephone, int &Allowed, QString &DBName, QString &OperatorName)
{
    // Allowed, DBName and OperatorName are all overwritten from the reply.
    const wire::OperationCall call = Invoke("CheckPhoneLogin", {{"Telephone", Telephone},
                                                                {"Allowed", Allowed},
                                                                {"DBName", DBName},
                                                                {"OperatorName", OperatorName}});
    Allowed = DataValue::AsInteger(call.value("Allowed"));
    DBName = DataValue::AsString(call.value("DBName"));
    OperatorName = DataValue::AsString(call.value("OperatorName"));
}

void IVornServerAllDisp::OpenLedgerBooks(int Mode, int &Result, int Period, const QString &WorkingDate)
{
    // Opening the books is in the state-writing list, so the cached set state is cleared once the
    // reply arrives.
    const wire::OperationCall call = Invoke("OpenLedgerBooks", {{"Mode", Mode},
                                                                {"Result", Result},
                                                                {"Period", Period},
                                                                {"WorkingDate", WorkingDate}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::RenumberVouchers(int Mode, int &Result)
{
    // RenumberVouchers is not listed, so the cached state is kept.
    const wire::OperationCall call = Invoke("RenumberVouchers", {{"Mode", Mode}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::PreparePeriodCloseNotes(QString &Notes)
{
    // Returns the reply's Result entry instead of taking an out parameter. Notes is sent and
    // replaced.
    const wire::OperationCall call = Invoke("PreparePeriodCloseNotes", {{"Notes", Notes}});
    Notes = DataValue::AsString(call.value("Notes"));
    return DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CloseAccountingPeriod(const QString &Operation, int &Result)
{
    // Closing a period is state-writing, so the cache is cleared after it.
    const wire::OperationCall call = Invoke("CloseAccountingPeriod", {{"Operation", Operation}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::CloseYear(int Mode, int &Result)
{
    // Closing the year is state-writing as well.
    const wire::OperationCall call = Invoke("CloseYear", {{"Mode", Mode}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::SaveAccountSetConfig(const QString &Kind, const QString &Action, int Mode, int &Result)
{
    // Listed as state-writing, so a saved set configuration is read anew at the next question.
    const wire::OperationCall call = Invoke("SaveAccountSetConfig", {{"Kind", Kind},
                                                                     {"Action", Action},
                                                                     {"Mode", Mode},
                                                                     {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}
