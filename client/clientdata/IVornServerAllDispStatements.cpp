// The proxy's statement operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareStatementRows(qint64 Key, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareStatementRows", {{"Key", Key}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::SaveStatementHeader(qint64 Key, qint64 Batch, int &Result)
{
    const wire::OperationCall call = Invoke("SaveStatementHeader", {{"Key", Key},
                                                                    {"Batch", Batch},
                                                                    {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::ComputeStatement(qint64 Key, const QString &Rows, int Kind, int Month, int YearMode,
                                          QString &Missing, QString &Errors, int &Result)
{
    const wire::OperationCall call =
        Invoke("ComputeStatement", {{"Key", Key},
                                    {"Rows", Rows},
                                    {"Kind", Kind},
                                    {"Month", Month},
                                    {"YearMode", YearMode},
                                    {"MissingCodes", Missing},
                                    {"Errors", Errors},
                                    {"Result", Result}});
    Missing = call.value("MissingCodes").toString();
    Errors = call.value("Errors").toString();
    Result = DataValue::AsInteger(call.value("Result"));
}

int IVornServerAllDisp::LockStatementFormulas(qint64 Key, int Lock)
{
    return InvokeForResult("LockStatementFormulas", {{"Key", Key}, {"Lock", Lock}});
}

int IVornServerAllDisp::AuditStatementReport(qint64 Report, int Audit)
{
    return InvokeForResult("AuditStatementReport", {{"Report", Report}, {"Audit", Audit}});
}

int IVornServerAllDisp::DeleteStatementReport(qint64 Report)
{
    return InvokeForResult("DeleteStatementReport", {{"Report", Report}});
}

int IVornServerAllDisp::SaveCheckFormulas(int Tag, const QString &Pairs)
{
    return InvokeForResult("SaveCheckFormulas", {{"Tag", Tag}, {"Pairs", Pairs}});
}

void IVornServerAllDisp::PrepareStatementCheck(const QString &Rows, int Kind, int Month, int &Result)
{
    Result = InvokeForResult("PrepareStatementCheck", {{"Rows", Rows},
                                                       {"Kind", Kind},
                                                       {"Month", Month},
                                                       {"Result", Result}});
}

int IVornServerAllDisp::PrepareAnalysisItems(const QString &Items, const QString &Keys)
{
    return InvokeForResult("PrepareAnalysisItems", {{"Items", Items}, {"Keys", Keys}});
}

int IVornServerAllDisp::SaveRoundingFormulas(int Kind, const QString &Memo, int Places)
{
    return InvokeForResult("SaveRoundingFormulas", {{"Kind", Kind}, {"Memo", Memo}, {"Places", Places}});
}
