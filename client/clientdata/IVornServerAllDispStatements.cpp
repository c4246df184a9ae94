// The proxy's statement operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

// Result is both sent and read back: its current value goes out under "Result" and is replaced by
// the answer's value, converted by DataValue::AsInteger.
void IVornServerAllDisp::PrepareStatementRows(qint64 Key, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareStatementRows", {{"Key", Key}, {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

// The same in-out pattern as PrepareStatementRows, with the batch key added; Result is overwritten
// only once Invoke has returned.
void IVornServerAllDisp::SaveStatementHeader(qint64 Key, qint64 Batch, int &Result)
{
    const wire::OperationCall call = Invoke("SaveStatementHeader", {{"Key", Key},
                                                                    {"Batch", Batch},
                                                                    {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

// Missing, Errors and Result are all in-out. Each is sent with its current contents and then
// replaced from the reply, so earlier text in Missing or Errors is overwritten, not added to.
void IVornServerAllDisp::ComputeStatement(const StatementComputation &Computation, QString &Missing, QString &Errors,
                                          int &Result)
{
    const wire::OperationCall call =
        Invoke("ComputeStatement", {{"Key", Computation.Key},
                                    {"Rows", Computation.Rows},
                                    {"Kind", Computation.Kind},
                                    {"Month", Computation.Month},
                                    {"YearMode", Computation.WholeYear ? 1 : 0},
                                    {"MissingCodes", Missing},
                                    {"Errors", Errors},
                                    {"Result", Result}});
    Missing = call.value("MissingCodes").toString();
    Errors = call.value("Errors").toString();
    Result = DataValue::AsInteger(call.value("Result"));
}

// The verdict is the int that InvokeForResult yields; no out-parameter is involved.
int IVornServerAllDisp::LockStatementFormulas(qint64 Key, int Lock)
{
    return InvokeForResult("LockStatementFormulas", {{"Key", Key}, {"Lock", Lock}});
}

int IVornServerAllDisp::AuditStatementReport(qint64 Report, int Audit)
{
    return InvokeForResult("AuditStatementReport", {{"Report", Report}, {"Audit", Audit}});
}

// Returns the qint64 that InvokeForResult yields, unchanged; Audit goes out as 1 or 0.
qint64 IVornServerAllDisp::SaveStatementReport(const StatementReportSave &Save)
{
    return InvokeForResult("SaveStatementReport", {{"Kind", Save.Kind},
                                                   {"Report", Save.Report},
                                                   {"Name", Save.Name},
                                                   {"Memo", Save.Memo},
                                                   {"Month", Save.Month},
                                                   {"Titles", Save.Titles},
                                                   {"Rows", Save.Rows},
                                                   {"Audit", Save.Audit ? 1 : 0}});
}

int IVornServerAllDisp::SaveStatementDefinition(qint64 Key, const QString &Rows)
{
    return InvokeForResult("SaveStatementDefinition", {{"Key", Key}, {"Rows", Rows}});
}

qint64 IVornServerAllDisp::SaveStatementReportType(qint64 Id, const QString &Name, const QString &Memo, int ColCount,
                                                   const QString &Titles)
{
    // Id goes out under the wire name "ID"; the other four values keep their own names.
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
    // Unlike PrepareStatementRows, Result is taken from InvokeForResult's return, not read from a
    // named answer value, although it is still sent as an argument.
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
    // Returns InvokeForResult's int unchanged; Places travels as a plain integer.
    return InvokeForResult("SaveRoundingFormulas", {{"Kind", Kind}, {"Memo", Memo}, {"Places", Places}});
}
