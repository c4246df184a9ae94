// The proxy's operations of the books and of the cash-flow split of vouchers.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareCashFlowItems(int Mode, int &Result)
{
    Result = InvokeForResult("PrepareCashFlowItems", {{"Mode", Mode}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareVoucherCashFlow(int BillID, int &Result)
{
    Result = InvokeForResult("PrepareVoucherCashFlow", {{"BillID", BillID}, {"Result", Result}});
}

void IVornServerAllDisp::SaveCashFlowItem(int ID, const QString &ParentCode, const QString &Code, const QString &Name,
                                          const QString &Direction, const Decimal &Debit, const Decimal &Credit, int Month, int Kind,
                                          int &Result)
{
    Result = InvokeForResult("SaveCashFlowItem", {{"ID", ID},
                                                  {"ParentCode", ParentCode},
                                                  {"Code", Code},
                                                  {"Name", Name},
                                                  {"Direction", Direction},
                                                  {"Debit", QVariant::fromValue(Debit)},
                                                  {"Credit", QVariant::fromValue(Credit)},
                                                  {"Month", Month},
                                                  {"Kind", Kind},
                                                  {"Result", Result}});
}

void IVornServerAllDisp::DeleteCashFlowItem(int ID, int &Result)
{
    Result = InvokeForResult("DeleteCashFlowItem", {{"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareCashFlowVouchers(const QString &FromDate, const QString &ToDate, int IncludeComplete,
                                                 int &Result)
{
    Result = InvokeForResult("PrepareCashFlowVouchers", {{"FromDate", FromDate},
                                                         {"ToDate", ToDate},
                                                         {"IncludeComplete", IncludeComplete},
                                                         {"Result", Result}});
}

void IVornServerAllDisp::LockCashFlowVoucher(int BillID, const QString &OperatorID, int Lock, int &Result)
{
    Result = InvokeForResult("LockCashFlowVoucher", {{"BillID", BillID},
                                                     {"OperatorID", OperatorID},
                                                     {"Lock", Lock},
                                                     {"Result", Result}});
}

void IVornServerAllDisp::CashFlowAssignmentRows(int Mode, const QString &Date, int BillID, int ItemID,
                                                const QVariant &Inflow, const QVariant &Outflow, int &Result)
{
    Result = InvokeForResult("CashFlowAssignmentRows", {{"Mode", Mode},
                                                        {"Date", Date},
                                                        {"BillID", BillID},
                                                        {"ItemID", ItemID},
                                                        {"Inflow", Inflow},
                                                        {"Outflow", Outflow},
                                                        {"Result", Result}});
}

int IVornServerAllDisp::FinishCashFlowAssignment(int BillID, QString &Message)
{
    return InvokeForMessage("FinishCashFlowAssignment", {{"BillID", BillID}, {"Message", Message}}, Message);
}

void IVornServerAllDisp::PrepareSubjectSummary(const QString &OperatorID, int ZeroFilter, int PeriodNo,
                                               int VoucherTypeId, const QString &DebitIds, const QString &CreditIds,
                                               int Logic, int DebitCondition, int CreditCondition,
                                               const QString &MakerId, int SubjectLevel, int RangeKind,
                                               const QString &RangeFirst, const QString &RangeLast, int PostState,
                                               int &Result)
{
    Result = InvokeForResult("PrepareSubjectSummary",
                             {{"OperatorID", OperatorID},
                                                                                    {"ZeroFilter", ZeroFilter},
                                                                                    {"PeriodNo", PeriodNo},
                                                                                    {"VoucherTypeId", VoucherTypeId},
                                                                                    {"DebitIds", DebitIds},
                                                                                    {"CreditIds", CreditIds},
                                                                                    {"Logic", Logic},
                                                                                    {"DebitCondition", DebitCondition},
                                                                                    {"CreditCondition", CreditCondition},
                                                                                    {"MakerId", MakerId},
                                                                                    {"SubjectLevel", SubjectLevel},
                                                                                    {"RangeKind", RangeKind},
                                                                                    {"RangeFirst", RangeFirst},
                                                                                    {"RangeLast", RangeLast},
                                                                                    {"PostState", PostState},
                                                                                    {"Result", Result}});
}

void IVornServerAllDisp::PrepareSubjectReconciliationRows(const QString &SubjectID, const QString &FirstDate,
                                                          const QString &LastDate)
{
    Invoke("PrepareSubjectReconciliationRows", {{"SubjectID", SubjectID},
                                                {"FirstDate", FirstDate},
                                                {"LastDate", LastDate}});
}

void IVornServerAllDisp::ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMark, int &Result)
{
    Result = InvokeForResult("ReconcileEntry", {{"NegatedSerial", NegatedSerial},
                                                {"GroupNo", GroupNo},
                                                {"TableMark", TableMark},
                                                {"Result", Result}});
}

void IVornServerAllDisp::PrepareGraphCompare(const QString &SubjectID, int &Result)
{
    Result = InvokeForResult("PrepareGraphCompare", {{"SubjectID", SubjectID}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareAuxPrintData(const QString &Mode, const QString &OperatorID, const QString &SubjectID,
                                             int &Result)
{
    Result = InvokeForResult("PrepareAuxPrintData", {{"Mode", Mode},
                                                     {"OperatorID", OperatorID},
                                                     {"SubjectID", SubjectID},
                                                     {"Result", Result}});
}

void IVornServerAllDisp::PrepareAuxPrintRows(const QString &Mode, const QString &SubjectID, const QString &PrintNextPage,
                                             const QString &PrintNextTotal, const QString &PrintBeforePage,
                                             const QString &PrintBeforeTotal, const QString &PrintMonthNewPage,
                                             const QString &PrintAllYear, int PageRowCount, int PageCount, int &Result)
{
    Result = InvokeForResult("PrepareAuxPrintRows", {{"Mode", Mode},
                                                     {"SubjectID", SubjectID},
                                                     {"PrintNextPage", PrintNextPage},
                                                     {"PrintNextTotal", PrintNextTotal},
                                                     {"PrintBeforePage", PrintBeforePage},
                                                     {"PrintBeforeTotal", PrintBeforeTotal},
                                                     {"PrintMonthNewPage", PrintMonthNewPage},
                                                     {"PrintAllYear", PrintAllYear},
                                                     {"PageRowCount", PageRowCount},
                                                     {"PageCount", PageCount},
                                                     {"Result", Result}});
}
