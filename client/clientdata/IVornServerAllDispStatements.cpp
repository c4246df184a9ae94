// The proxy's statement operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareStatementRows(qint64 Key, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareStatementRows", {Key, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::SaveStatementHeader(qint64 Key, qint64 Batch, int &Result)
{
    const wire::OperationCall call = Invoke("SaveStatementHeader", {Key, Batch, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ComputeStatement(qint64 Key, const QString &Rows, int Kind, int Month, int YearMode,
                                          QString &Missing, QString &Errors, int &Result)
{
    const wire::OperationCall call =
        Invoke("ComputeStatement", {Key, Rows, Kind, Month, YearMode, Missing, Errors, Result});
    Missing = call.value("MissingCodes").toString();
    Errors = call.value("Errors").toString();
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::LockStatementFormulas(qint64 Key, int Lock)
{
    return InvokeForResult("LockStatementFormulas", {Key, Lock, 0});
}

int IVornServerAllDisp::AuditStatementReport(qint64 Report, int Audit)
{
    return InvokeForResult("AuditStatementReport", {Report, Audit, 0});
}

int IVornServerAllDisp::DeleteStatementReport(qint64 Report)
{
    return InvokeForResult("DeleteStatementReport", {Report, 0});
}

int IVornServerAllDisp::SaveCheckFormulas(int Tag, const QString &Pairs)
{
    return InvokeForResult("SaveCheckFormulas", {Tag, Pairs, 0});
}

void IVornServerAllDisp::PrepareStatementCheck(const QString &Rows, int Kind, int Month, int &Result)
{
    Result = InvokeForResult("PrepareStatementCheck", {Rows, Kind, Month, Result});
}

int IVornServerAllDisp::PrepareAnalysisItems(const QString &Items, const QString &Keys)
{
    return InvokeForResult("PrepareAnalysisItems", {Items, Keys, 0});
}

int IVornServerAllDisp::SaveRoundingFormulas(int Kind, const QString &Memo, int Places)
{
    return InvokeForResult("SaveRoundingFormulas", {Kind, Memo, Places, 0});
}
