#include "BookCalls.h"

#include "DataFields.h"
#include "Operations.h"
#include "SocketConnection.h"
#include "uDataModule1.h"
#include "uSubjectGather.h"

namespace {

// Calls the operation and writes its by-reference arguments back into args.
void Call(const QString &operation, QVariantList &args, const QList<int> &byRef)
{
    const wire::Answer answer =
        DataModule1->GetAppServer().Connection()->AppServer().Call(wire::operationRequest(operation, args, byRef));
    wire::takeRefs(answer, byRef, args);
}

} // namespace

int PrepareSubjectSummary(const QString &OperatorId, int ZeroFilter, const TGatherCond &c)
{
    QVariantList args{OperatorId, ZeroFilter,        c.PeriodNo,     c.VoucherTypeId,   c.DebitIds, c.CreditIds,
                      c.Logic,    c.DebitCondition,  c.CreditCondition, c.MakerId,     c.SubjectLevel, c.RangeKind,
                      c.RangeFirst, c.RangeLast,     c.PostState,    0};
    Call(QStringLiteral("PrepareSubjectSummary"), args, {15});
    return DataValue::AsInteger(args[15]);
}

void PrepareSubjectReconciliationRows(const QString &SelfID, const QString &FirstDate, const QString &LastDate)
{
    QVariantList args{SelfID, FirstDate, LastDate};
    Call(QStringLiteral("PrepareSubjectReconciliationRows"), args, {});
}

int ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMarker)
{
    QVariantList args{NegatedSerial, GroupNo, TableMarker, 0};
    Call(QStringLiteral("ReconcileEntry"), args, {3});
    return DataValue::AsInteger(args[3]);
}

int PrepareGraphCompare(const QString &SubjectID)
{
    QVariantList args{SubjectID, 0};
    Call(QStringLiteral("PrepareGraphCompare"), args, {1});
    return DataValue::AsInteger(args[1]);
}
