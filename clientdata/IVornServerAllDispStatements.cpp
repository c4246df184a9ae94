// The proxy's statement operations.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareStatementRows(qint64 Key, int &Result)
{
    QVariantList args{Key, Result};
    Invoke("PrepareStatementRows", args);
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::SaveStatementHeader(qint64 Key, qint64 Batch, int &Result)
{
    QVariantList args{Key, Batch, Result};
    Invoke("SaveStatementHeader", args);
    Result = DataValue::AsInteger(args[2]);
}

void IVornServerAllDisp::ComputeStatement(qint64 Key, const QString &Rows, int Kind, int Month, int YearMode,
                                          QString &Missing, QString &Errors, int &Result)
{
    QVariantList args{Key, Rows, Kind, Month, YearMode, Missing, Errors, Result};
    Invoke("ComputeStatement", args);
    Missing = args[5].toString();
    Errors = args[6].toString();
    Result = DataValue::AsInteger(args[7]);
}

int IVornServerAllDisp::LockStatementFormulas(qint64 Key, int Lock)
{
    return InvokeForResult("LockStatementFormulas", {Key, Lock, 0});
}

int IVornServerAllDisp::AuditStatementReport(qint64 Report, int Audit)
{
    return InvokeForResult("AuditStatementReport", {Report, Audit, 0});
}
