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
