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

qint64 IVornServerAllDisp::SaveStatementReport(int Kind, qint64 Report, const QString &Name, const QString &Memo,
                                               int Month, const QString &Titles, const QString &Rows, int Audit)
{
    return InvokeForResult("SaveStatementReport", {{"Kind", Kind},
                                                   {"Report", Report},
                                                   {"Name", Name},
                                                   {"Memo", Memo},
                                                   {"Month", Month},
                                                   {"Titles", Titles},
                                                   {"Rows", Rows},
                                                   {"Audit", Audit}});
}

int IVornServerAllDisp::SaveStatementDefinition(qint64 Key, const QString &Rows)
{
    return InvokeForResult("SaveStatementDefinition", {{"Key", Key}, {"Rows", Rows}});
}

qint64 IVornServerAllDisp::SaveStatementReportType(qint64 Id, const QString &Name, const QString &Memo, int ColCount,
                                                   const QString &Titles)
{
    return InvokeForResult("SaveStatementReportType",
                           {{"ID", Id}, {"Name", Name}, {"Memo", Memo}, {"ColCount", ColCount}, {"Titles", Titles}});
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
