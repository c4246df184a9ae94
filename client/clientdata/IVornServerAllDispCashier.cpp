// The proxy's cashier operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::SetCashierOpenMonth(int Month, int &Result)
{
    // Month goes out as an integer with the current Result, which is replaced by the integer
    // InvokeForResult returns.
    Result = InvokeForResult("SetCashierOpenMonth", {{"Month", Month}, {"Result", Result}});
}

void IVornServerAllDisp::StartCashier(QString &Subject, int &Result)
{
    // Subject is both input and output. Its text is sent under SubjectID; after the call it is
    // replaced by the SubjectID value read back from the returned call and converted with
    // DataValue::AsString. Result is then read the same way with AsInteger.
    const wire::OperationCall call = Invoke("StartCashier", {{"SubjectID", Subject}, {"Result", Result}});
    Subject = DataValue::AsString(call.value("SubjectID"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::StopCashier(int &Result)
{
    // Sends nothing but Result, which is overwritten by the returned integer.
    Result = InvokeForResult("StopCashier", {{"Result", Result}});
}

void IVornServerAllDisp::CloseCashier(const QString &Date, QString &LastClose, int &Result)
{
    // LastClose goes out with its current text and is then replaced by the returned LastClose
    // value. The caller's variable therefore ends up holding what the call reports rather than
    // what was passed in, while Date is input only.
    const wire::OperationCall call = Invoke("CloseCashier", {{"Date", Date},
                                                             {"LastClose", LastClose},
                                                             {"Result", Result}});
    LastClose = DataValue::AsString(call.value("LastClose"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ReverseCashierClose(QString &CloseDate, int &Result)
{
    // CloseDate is handled in and out the same way as LastClose in CloseCashier: it is sent, then
    // replaced by the returned CloseDate text converted with AsString.
    const wire::OperationCall call = Invoke("ReverseCashierClose", {{"CloseDate", CloseDate}, {"Result", Result}});
    CloseDate = DataValue::AsString(call.value("CloseDate"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetCashierBalance(int Kind, const QString &SubjectID, const QString &Date, Decimal &Balance,
                                           int &Result)
{
    // Balance's incoming value is sent wrapped with QVariant::fromValue, and the returned Balance
    // is converted back with DataValue::AsCurrency. The caller's Decimal always ends as the
    // converted reply value, and Result is read after it.
    const wire::OperationCall call =
        Invoke("GetCashierBalance", {{"Kind", Kind},
                                     {"SubjectID", SubjectID},
                                     {"Date", Date},
                                     {"Balance", QVariant::fromValue(Balance)},
                                     {"Result", Result}});
    Balance = DataValue::AsCurrency(call.value("Balance"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetNextDailySerial(int Kind, const QString &Date, int &Result)
{
    // Kind and Date are inputs only, and Result is the only value that comes back.
    Result = InvokeForResult("GetNextDailySerial", {{"Kind", Kind}, {"Date", Date}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareDailyAccountEdit(int Kind, qint64 ID, int &Result)
{
    // ID is sent as a 64-bit integer together with Kind, and Result is replaced by the returned
    // integer.
    Result = InvokeForResult("PrepareDailyAccountEdit", {{"Kind", Kind}, {"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::DeleteDailyAccount(int Kind, qint64 ID, int &Result)
{
    // The request's other thirteen values are unused by a deletion.
    const wire::OperationCall call =
        Invoke("DailyAccountRequest", {{"Kind", Kind}, {"Action", 2}, {"ID", ID}, {"Field4", 0}, {"Field5", QString()},
                                       {"Field6", 0}, {"Field7", 0}, {"Field8", QString()}, {"Field9", QString()},
                                       {"Field10", QString()}, {"Field11", QString()}, {"Field12", 0}, {"Field13", 0},
                                       {"Field14", 0}, {"Field15", QString()}, {"Field16", QString()}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBankJournalRows(int Kind, const QString &SubjectIDs, int WithChecked, int &Result)
{
    // SubjectIDs is a single text rather than a list, so any joining of several subjects is up to
    // the caller. WithChecked is an integer passed through unchanged.
    Result = InvokeForResult("PrepareBankJournalRows", {{"Kind", Kind},
                                                        {"SubjectIDs", SubjectIDs},
                                                        {"WithChecked", WithChecked},
                                                        {"Result", Result}});
}

void IVornServerAllDisp::BankReconciliationRequest(int Mode, int State, int Automatic, qint64 ID, const QString &Date,
                                                   const QString &EndDate, int &Result)
{
    // Two arguments are renamed on the wire: Automatic travels as Auto and ID as DailyAcntID. A
    // search for the parameter names will therefore not find the request keys. Mode, State and
    // Automatic are sent as given, with no range check here.
    Result = InvokeForResult("BankReconciliationRequest", {{"Mode", Mode},
                                                           {"State", State},
                                                           {"Auto", Automatic},
                                                           {"DailyAcntID", ID},
                                                           {"Date", Date},
                                                           {"EndDate", EndDate},
                                                           {"Result", Result}});
}

void IVornServerAllDisp::PrepareBankBalanceAdjust(const QString &SubjectIDs, const QString &EndDate, int &Result)
{
    // Both texts are forwarded unchanged, and Result is replaced by the returned integer.
    Result = InvokeForResult("PrepareBankBalanceAdjust", {{"SubjectIDs", SubjectIDs},
                                                          {"EndDate", EndDate},
                                                          {"Result", Result}});
}

void IVornServerAllDisp::GetInitialBankBalance(int Kind, const QString &SubjectID, Decimal &Balance, int &Result)
{
    // Balance is handled in and out the same way as in GetCashierBalance: it is sent with
    // fromValue and replaced by AsCurrency of the reply, before Result is read.
    const wire::OperationCall call = Invoke("GetInitialBankBalance", {{"Kind", Kind},
                                                                      {"SubjectID", SubjectID},
                                                                      {"Balance", QVariant::fromValue(Balance)},
                                                                      {"Result", Result}});
    Balance = DataValue::AsCurrency(call.value("Balance"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetInitialBankAdjust(int Kind, const QString &SubjectID, Decimal &First, Decimal &Second, int &Result)
{
    // First and Second both go out and come back as currency values. They are read in the order
    // First, Second, Result, and each reply value replaces the caller's Decimal.
    const wire::OperationCall call =
        Invoke("GetInitialBankAdjust", {{"Kind", Kind},
                                        {"SubjectID", SubjectID},
                                        {"First", QVariant::fromValue(First)},
                                        {"Second", QVariant::fromValue(Second)},
                                        {"Result", Result}});
    First = DataValue::AsCurrency(call.value("First"));
    Second = DataValue::AsCurrency(call.value("Second"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareCashierLedgerCheck(const QString &SubjectID, const QString &StartDate, const QString &EndDate,
                                                   int InState, int &Result)
{
    // InState is sent as an integer, and both dates travel as the caller's text.
    Result = InvokeForResult("PrepareCashierLedgerCheck", {{"SubjectID", SubjectID},
                                                           {"StartDate", StartDate},
                                                           {"EndDate", EndDate},
                                                           {"InState", InState},
                                                           {"Result", Result}});
}

void IVornServerAllDisp::PrepareCashBankDailyReport(const QString &Mode, const QString &FirstCode, const QString &LastCode,
                                                    const QVariant &FirstLevel, const QVariant &LastLevel,
                                                    const QString &ReportDate, int &Result)
{
    // FirstLevel and LastLevel are QVariants forwarded unchanged, so the caller decides whether a
    // level goes as a number, as text or empty. The code range and ReportDate are plain text.
    Result = InvokeForResult("PrepareCashBankDailyReport", {{"Mode", Mode},
                                                            {"FirstCode", FirstCode},
                                                            {"LastCode", LastCode},
                                                            {"FirstLevel", FirstLevel},
                                                            {"LastLevel", LastLevel},
                                                            {"ReportDate", ReportDate},
                                                            {"Result", Result}});
}

void IVornServerAllDisp::BillBookRequest(const BankBillRequest &Request, int &Result)
{
    // The request fields keep their own names, and Amount alone is wrapped with
    // QVariant::fromValue instead of being sent as a plain value.
    Result = InvokeForResult("BillBookRequest", {{"Mode", Request.Mode},
                                                 {"ID", Request.ID},
                                                 {"TicketNo", Request.TicketNo},
                                                 {"Unit", Request.Unit},
                                                 {"Amount", QVariant::fromValue(Request.Amount)},
                                                 {"Date", Request.Date},
                                                 {"Memo", Request.Memo},
                                                 {"Flag", Request.Flag},
                                                 {"Result", Result}});
}

void IVornServerAllDisp::BuyCheques(const QString &BankName, const QString &BuyTime, const QString &ChequeNo,
                                    const QString &Buyer, int Kind, const QString &BankID, int &Result)
{
    // Every argument is input only, and Result is replaced by the returned integer.
    Result = InvokeForResult("BuyCheques", {{"BankName", BankName},
                                            {"BuyTime", BuyTime},
                                            {"ChequeNo", ChequeNo},
                                            {"Buyer", Buyer},
                                            {"Kind", Kind},
                                            {"BankID", BankID},
                                            {"Result", Result}});
}

void IVornServerAllDisp::ChequeUseRequest(const ChequeUse &Use, int &Result)
{
    // Several ChequeUse fields are renamed on the wire: UsedBy goes as UseMan, WrittenOffBy as
    // WriteOffMan, Limit as UseLimit and Amount as UseMoney. The two amounts are wrapped with
    // QVariant::fromValue.
    Result = InvokeForResult("ChequeUseRequest", {{"ID", Use.ID},
                                                  {"Status", Use.Status},
                                                  {"UseMan", Use.UsedBy},
                                                  {"UseTime", Use.UseTime},
                                                  {"UseLimit", QVariant::fromValue(Use.Limit)},
                                                  {"UseMoney", QVariant::fromValue(Use.Amount)},
                                                  {"Payee", Use.Payee},
                                                  {"WriteOffMan", Use.WrittenOffBy},
                                                  {"Purpose", Use.Purpose},
                                                  {"WriteOffTime", Use.WriteOffTime},
                                                  {"Result", Result}});
}

void IVornServerAllDisp::DeleteCheque(qint64 ID, int &Result)
{
    // ID is sent as a 64-bit integer, and Result is replaced by the returned integer.
    Result = InvokeForResult("DeleteCheque", {{"ID", ID}, {"Result", Result}});
}
