// The proxy's operations of the books and of the cash-flow split of vouchers.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

// Sends Mode together with the caller's current Result under the operation name
// PrepareCashFlowItems. Result is then overwritten with the integer that InvokeForResult returns,
// so its incoming value only travels with the request and is not kept.
void IVornServerAllDisp::PrepareCashFlowItems(int Mode, int &Result)
{
    Result = InvokeForResult("PrepareCashFlowItems", {{"Mode", Mode}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareVoucherCashFlow(int BillID, int &Result)
{
    // Follows the same pattern as PrepareCashFlowItems but is keyed by BillID. The value handed
    // back replaces Result whatever Result held before the call.
    Result = InvokeForResult("PrepareVoucherCashFlow", {{"BillID", BillID}, {"Result", Result}});
}

void IVornServerAllDisp::SaveCashFlowItem(const CashFlowItemSave &Item, int &Result)
{
    // The item's opening figures go out under wire names that differ from its fields.
    // OpeningInflow goes as Debit, OpeningOutflow as Credit, OpeningMonth as Month, and the
    // OpeningAmounts flag as Kind, which is 1 when set and 0 otherwise. For example, an item with
    // OpeningAmounts true and OpeningInflow 500 sends Kind 1 and Debit 500. The two amounts are
    // wrapped with QVariant::fromValue rather than converted.
    Result = InvokeForResult("SaveCashFlowItem", {{"ID", Item.ID},
                                                  {"ParentCode", Item.ParentCode},
                                                  {"Code", Item.Code},
                                                  {"Name", Item.Name},
                                                  {"Direction", Item.Direction},
                                                  {"Debit", QVariant::fromValue(Item.OpeningInflow)},
                                                  {"Credit", QVariant::fromValue(Item.OpeningOutflow)},
                                                  {"Month", Item.OpeningMonth},
                                                  {"Kind", Item.OpeningAmounts ? 1 : 0},
                                                  {"Result", Result}});
}

void IVornServerAllDisp::DeleteCashFlowItem(int ID, int &Result)
{
    // Only the ID identifies the item to delete. Result is replaced by the returned integer.
    Result = InvokeForResult("DeleteCashFlowItem", {{"ID", ID}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareCashFlowVouchers(const QString &FromDate, const QString &ToDate, int IncludeComplete,
                                                 int &Result)
{
    // Both dates are forwarded as the caller's text without parsing here, so their format must be
    // the one the operation accepts. IncludeComplete is passed through as an integer.
    Result = InvokeForResult("PrepareCashFlowVouchers", {{"FromDate", FromDate},
                                                         {"ToDate", ToDate},
                                                         {"IncludeComplete", IncludeComplete},
                                                         {"Result", Result}});
}

void IVornServerAllDisp::LockCashFlowVoucher(int BillID, const QString &OperatorID, int Lock, int &Result)
{
    // Lock is sent as a plain integer beside the OperatorID. This method stores nothing about the
    // lock, so every lock or unlock is its own call, and the outcome reaches the caller only
    // through Result.
    Result = InvokeForResult("LockCashFlowVoucher", {{"BillID", BillID},
                                                     {"OperatorID", OperatorID},
                                                     {"Lock", Lock},
                                                     {"Result", Result}});
}

void IVornServerAllDisp::CashFlowAssignmentRows(int Mode, const QString &Date, int BillID, int ItemID,
                                                const QVariant &Inflow, const QVariant &Outflow, int &Result)
{
    // Inflow and Outflow are forwarded as the QVariants the caller built, with no conversion, so
    // an empty QVariant travels as such. Mode, Date, BillID and ItemID go out unchanged under
    // their own names.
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
    // Message is both sent as a request value and passed as the reference given to
    // InvokeForMessage, so its text before the call goes out and InvokeForMessage may rewrite it.
    // The method returns InvokeForMessage's integer directly instead of filling a Result
    // parameter.
    return InvokeForMessage("FinishCashFlowAssignment", {{"BillID", BillID}, {"Message", Message}}, Message);
}

void IVornServerAllDisp::PrepareSubjectSummary(const SubjectSummaryQuery &Query, int &Result)
{
    // Every field of Query is copied under a wire name equal to its own field name. A field added
    // to SubjectSummaryQuery is therefore sent only once a matching entry is added to this list.
    Result = InvokeForResult("PrepareSubjectSummary", {{"OperatorID", Query.OperatorID},
                                                       {"ZeroFilter", Query.ZeroFilter},
                                                       {"PeriodNo", Query.PeriodNo},
                                                       {"VoucherTypeId", Query.VoucherTypeId},
                                                       {"DebitIds", Query.DebitIds},
                                                       {"CreditIds", Query.CreditIds},
                                                       {"Logic", Query.Logic},
                                                       {"DebitCondition", Query.DebitCondition},
                                                       {"CreditCondition", Query.CreditCondition},
                                                       {"MakerId", Query.MakerId},
                                                       {"SubjectLevel", Query.SubjectLevel},
                                                       {"RangeKind", Query.RangeKind},
                                                       {"RangeFirst", Query.RangeFirst},
                                                       {"RangeLast", Query.RangeLast},
                                                       {"PostState", Query.PostState},
                                                       {"Result", Result}});
}

void IVornServerAllDisp::PrepareSubjectReconciliationRows(const QString &SubjectID, const QString &FirstDate,
                                                          const QString &LastDate)
{
    // Uses plain Invoke and discards the returned call. Unlike its neighbours it reads back no
    // Result, so the caller cannot learn from this method whether the rows were prepared.
    Invoke("PrepareSubjectReconciliationRows", {{"SubjectID", SubjectID},
                                                {"FirstDate", FirstDate},
                                                {"LastDate", LastDate}});
}

void IVornServerAllDisp::ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMark, int &Result)
{
    // NegatedSerial is sent as a 64-bit integer, so a value outside the int range reaches the
    // request intact. GroupNo and TableMark go with it unchanged, and Result is replaced by the
    // returned integer.
    Result = InvokeForResult("ReconcileEntry", {{"NegatedSerial", NegatedSerial},
                                                {"GroupNo", GroupNo},
                                                {"TableMark", TableMark},
                                                {"Result", Result}});
}

void IVornServerAllDisp::PrepareGraphCompare(const QString &SubjectID, int &Result)
{
    // Sends only the SubjectID and the current Result; Result is overwritten by the returned
    // integer.
    Result = InvokeForResult("PrepareGraphCompare", {{"SubjectID", SubjectID}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareAuxPrintData(const QString &Mode, const QString &OperatorID, const QString &SubjectID,
                                             int &Result)
{
    // Mode here is text, unlike the integer Mode of the cash-flow calls above. All three texts are
    // forwarded as given.
    Result = InvokeForResult("PrepareAuxPrintData", {{"Mode", Mode},
                                                     {"OperatorID", OperatorID},
                                                     {"SubjectID", SubjectID},
                                                     {"Result", Result}});
}

void IVornServerAllDisp::PrepareAuxPrintRows(const AuxPrintSettings &Settings, int &Result)
{
    // Each print option travels as the text TRUE or FALSE rather than as a boolean. For example,
    // with PrintAllYear true and PrintMonthNewPage false, the request carries PrintAllYear "TRUE"
    // and PrintMonthNewPage "FALSE". PageRowCount and PageCount are sent with their own types,
    // without this text mapping.
    const auto flag = [](bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    Result = InvokeForResult("PrepareAuxPrintRows", {{"Mode", Settings.Mode},
                                                     {"SubjectID", Settings.SubjectID},
                                                     {"PrintNextPage", flag(Settings.PrintNextPage)},
                                                     {"PrintNextTotal", flag(Settings.PrintNextTotal)},
                                                     {"PrintBeforePage", flag(Settings.PrintBeforePage)},
                                                     {"PrintBeforeTotal", flag(Settings.PrintBeforeTotal)},
                                                     {"PrintMonthNewPage", flag(Settings.PrintMonthNewPage)},
                                                     {"PrintAllYear", flag(Settings.PrintAllYear)},
                                                     {"PageRowCount", Settings.PageRowCount},
                                                     {"PageCount", Settings.PageCount},
                                                     {"Result", Result}});
}
