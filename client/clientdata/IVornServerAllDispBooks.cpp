// The proxy's operations of the books and of the cash-flow split of vouchers.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareCashFlowItems(int Mode, int &Result)
{
    Result = InvokeForResult("PrepareCashFlowItems", {Mode, Result});
}

void IVornServerAllDisp::PrepareVoucherCashFlow(int BillID, int &Result)
{
    Result = InvokeForResult("PrepareVoucherCashFlow", {BillID, Result});
}

void IVornServerAllDisp::SaveCashFlowItem(int ID, const QString &ParentCode, const QString &Code, const QString &Name,
                                          const QString &Direction, double Debit, double Credit, int Month, int Kind,
                                          int &Result)
{
    Result = InvokeForResult("SaveCashFlowItem", {ID, ParentCode, Code, Name, Direction, Debit, Credit, Month, Kind, Result});
}

void IVornServerAllDisp::DeleteCashFlowItem(int ID, int &Result)
{
    Result = InvokeForResult("DeleteCashFlowItem", {ID, Result});
}

void IVornServerAllDisp::PrepareCashFlowVouchers(const QString &FromDate, const QString &ToDate, int IncludeComplete,
                                                 int &Result)
{
    Result = InvokeForResult("PrepareCashFlowVouchers", {FromDate, ToDate, IncludeComplete, Result});
}

void IVornServerAllDisp::LockCashFlowVoucher(int BillID, const QString &OperatorID, int Lock, int &Result)
{
    Result = InvokeForResult("LockCashFlowVoucher", {BillID, OperatorID, Lock, Result});
}

void IVornServerAllDisp::CashFlowAssignmentRows(int Mode, const QString &Date, int BillID, int ItemID,
                                                const QVariant &Inflow, const QVariant &Outflow, int &Result)
{
    Result = InvokeForResult("CashFlowAssignmentRows", {Mode, Date, BillID, ItemID, Inflow, Outflow, 0, Result});
}

int IVornServerAllDisp::FinishCashFlowAssignment(int BillID, QString &Message)
{
    return InvokeForMessage("FinishCashFlowAssignment", {BillID, Message}, Message);
}

void IVornServerAllDisp::PrepareSubjectSummary(const QString &OperatorID, int ZeroFilter, int PeriodNo,
                                               int VoucherTypeId, const QString &DebitIds, const QString &CreditIds,
                                               int Logic, int DebitCondition, int CreditCondition,
                                               const QString &MakerId, int SubjectLevel, int RangeKind,
                                               const QString &RangeFirst, const QString &RangeLast, int PostState,
                                               int &Result)
{
    Result = InvokeForResult("PrepareSubjectSummary",
                             {OperatorID, ZeroFilter, PeriodNo, VoucherTypeId, DebitIds, CreditIds, Logic,
                              DebitCondition, CreditCondition, MakerId, SubjectLevel, RangeKind, RangeFirst, RangeLast,
                              PostState, Result});
}

void IVornServerAllDisp::PrepareSubjectReconciliationRows(const QString &SubjectID, const QString &FirstDate,
                                                          const QString &LastDate)
{
    Invoke("PrepareSubjectReconciliationRows", {SubjectID, FirstDate, LastDate});
}

void IVornServerAllDisp::ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMark, int &Result)
{
    Result = InvokeForResult("ReconcileEntry", {NegatedSerial, GroupNo, TableMark, Result});
}

void IVornServerAllDisp::PrepareGraphCompare(const QString &SubjectID, int &Result)
{
    Result = InvokeForResult("PrepareGraphCompare", {SubjectID, Result});
}

void IVornServerAllDisp::PrepareAuxPrintData(const QString &Mode, const QString &OperatorID, const QString &SubjectID,
                                             int &Result)
{
    Result = InvokeForResult("PrepareAuxPrintData", {Mode, OperatorID, SubjectID, Result});
}

void IVornServerAllDisp::PrepareAuxPrintRows(const QString &Mode, const QString &SubjectID, const QStringList &Flags,
                                             int PageRowCount, int PageCount, int &Result)
{
    QVariantList args{Mode, SubjectID};
    for (const QString &flag : Flags)
        args << flag;
    Result = InvokeForResult("PrepareAuxPrintRows", args << PageRowCount << PageCount << Result);
}
