// The proxy's cashier operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::SetCashierOpenMonth(int Month, int &Result)
{
    Result = InvokeForResult("SetCashierOpenMonth", {Month, Result});
}

void IVornServerAllDisp::StartCashier(QString &Subject, int &Result)
{
    const wire::OperationCall call = Invoke("StartCashier", {Subject, Result});
    Subject = DataValue::AsString(call.value("SubjectID"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::StopCashier(int &Result)
{
    Result = InvokeForResult("StopCashier", {Result});
}

void IVornServerAllDisp::CloseCashier(const QString &Date, QString &LastClose, int &Result)
{
    const wire::OperationCall call = Invoke("CloseCashier", {Date, LastClose, Result});
    LastClose = DataValue::AsString(call.value("LastClose"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ReverseCashierClose(QString &CloseDate, int &Result)
{
    const wire::OperationCall call = Invoke("ReverseCashierClose", {CloseDate, Result});
    CloseDate = DataValue::AsString(call.value("CloseDate"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetCashierBalance(int Kind, const QString &SubjectID, const QString &Date, Decimal &Balance,
                                           int &Result)
{
    const wire::OperationCall call =
        Invoke("GetCashierBalance", {Kind, SubjectID, Date, QVariant::fromValue(Balance), Result});
    Balance = DataValue::AsCurrency(call.value("Balance"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetNextDailySerial(int Kind, const QString &Date, int &Result)
{
    Result = InvokeForResult("GetNextDailySerial", {Kind, Date, Result});
}

void IVornServerAllDisp::PrepareDailyAccountEdit(int Kind, qint64 ID, int &Result)
{
    Result = InvokeForResult("PrepareDailyAccountEdit", {Kind, ID, Result});
}

void IVornServerAllDisp::DeleteDailyAccount(int Kind, qint64 ID, int &Result)
{
    // The request's other thirteen values are unused by a deletion.
    const wire::OperationCall call =
        Invoke("DailyAccountRequest", {Kind, 2, ID, 0, QString(), 0, 0, QString(), QString(), QString(), QString(), 0, 0, 0,
                                       QString(), QString(), 0, 0, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBankJournalRows(int Kind, const QString &SubjectIDs, int WithChecked, int &Result)
{
    Result = InvokeForResult("PrepareBankJournalRows", {Kind, SubjectIDs, WithChecked, Result});
}

void IVornServerAllDisp::BankReconciliationRequest(int Mode, int State, int Automatic, qint64 ID, const QString &Date,
                                                   const QString &EndDate, int &Result)
{
    Result = InvokeForResult("BankReconciliationRequest", {Mode, State, Automatic, ID, Date, EndDate, Result});
}

void IVornServerAllDisp::PrepareBankBalanceAdjust(const QString &SubjectIDs, const QString &EndDate, int &Result)
{
    Result = InvokeForResult("PrepareBankBalanceAdjust", {SubjectIDs, EndDate, Result});
}

void IVornServerAllDisp::GetInitialBankBalance(int Kind, const QString &SubjectID, Decimal &Balance, int &Result)
{
    const wire::OperationCall call = Invoke("GetInitialBankBalance", {Kind, SubjectID, QVariant::fromValue(Balance), Result});
    Balance = DataValue::AsCurrency(call.value("Balance"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::GetInitialBankAdjust(int Kind, const QString &SubjectID, Decimal &First, Decimal &Second, int &Result)
{
    const wire::OperationCall call =
        Invoke("GetInitialBankAdjust", {Kind, SubjectID, QVariant::fromValue(First), QVariant::fromValue(Second), Result});
    First = DataValue::AsCurrency(call.value("First"));
    Second = DataValue::AsCurrency(call.value("Second"));
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareCashierLedgerCheck(const QString &SubjectID, const QString &StartDate, const QString &EndDate,
                                                   int InState, int &Result)
{
    Result = InvokeForResult("PrepareCashierLedgerCheck", {SubjectID, StartDate, EndDate, InState, Result});
}

void IVornServerAllDisp::PrepareCashBankDailyReport(const QString &Mode, const QString &FirstCode, const QString &LastCode,
                                                    const QVariant &FirstLevel, const QVariant &LastLevel,
                                                    const QString &ReportDate, int &Result)
{
    Result = InvokeForResult("PrepareCashBankDailyReport", {Mode, FirstCode, LastCode, FirstLevel, LastLevel, ReportDate, Result});
}

void IVornServerAllDisp::BillBookRequest(const QString &Mode, qint64 ID, const QString &TicketNo, const QString &Unit,
                                         const Decimal &Amount, const QString &Date, const QString &Memo, int Flag, int &Result)
{
    Result = InvokeForResult("BillBookRequest", {Mode, ID, TicketNo, Unit, QVariant::fromValue(Amount), Date, Memo, Flag, Result});
}

void IVornServerAllDisp::BuyCheques(const QString &BankName, const QString &BuyTime, const QString &ChequeNo,
                                    const QString &Buyer, int Kind, const QString &BankID, int &Result)
{
    Result = InvokeForResult("BuyCheques", {BankName, BuyTime, ChequeNo, Buyer, Kind, BankID, Result});
}

void IVornServerAllDisp::ChequeUseRequest(qint64 ID, int Status, const QString &UseMan, const QString &UseTime,
                                          const Decimal &UseLimit, const Decimal &UseMoney, const QString &Payee,
                                          const QString &WriteOffMan, const QString &Purpose, const QString &WriteOffTime,
                                          int &Result)
{
    Result = InvokeForResult("ChequeUseRequest", {ID, Status, UseMan, UseTime, QVariant::fromValue(UseLimit),
                                                  QVariant::fromValue(UseMoney), Payee, WriteOffMan, Purpose, WriteOffTime, Result});
}

void IVornServerAllDisp::DeleteCheque(qint64 ID, int &Result)
{
    Result = InvokeForResult("DeleteCheque", {ID, Result});
}
