// The fixed-asset operations of the proxy: vouchers, depreciation and workload.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::MakeFixedAssetVoucher(const FixedAssetVoucherRequest &Request, QVariant &Message, int &Result)
{
    // Amount is sent as its toString text, while the three Figure values are wrapped with
    // QVariant::fromValue, so the two kinds of figure reach the request in different forms.
    // Message goes out with its current value.
    const wire::OperationCall call = Invoke("MakeFixedAssetVoucher", {{"Kind", Request.Kind},
                                                                      {"Date", Request.Date},
                                                                      {"Number", Request.Number},
                                                                      {"OperatorID", Request.OperatorID},
                                                                      {"SubjectID", Request.SubjectID},
                                                                      {"Amount", Request.Amount.toString()},
                                                                      {"Name", Request.Name},
                                                                      {"Figure1", QVariant::fromValue(Request.Figure1)},
                                                                      {"Figure2", QVariant::fromValue(Request.Figure2)},
                                                                      {"Figure3", QVariant::fromValue(Request.Figure3)},
                                                                      {"DepartmentID", Request.DepartmentID},
                                                                      {"Message", Message},
                                                                      {"Result", Result}});
    // Result is read back as an integer first. Message is then replaced by the raw returned value
    // with no conversion, so after the call it holds whatever type the reply carries.
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::ReverseDepreciation(int Period, int &Result)
{
    // Period is an integer here but text in the workload calls below.
    Result = InvokeForResult("ReverseDepreciation", {{"Period", Period}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareFixedAssetWorkload(const QString &Period, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetWorkload", {{"Period", Period}, {"Result", Result}});
}

void IVornServerAllDisp::SaveFixedAssetWorkload(qint64 ID, double Workload, const QString &Period, int &Result)
{
    // Workload travels as a double, so a fractional workload is kept as given. ID is a 64-bit
    // integer and Period is text.
    Result = InvokeForResult("SaveFixedAssetWorkload", {{"ID", ID},
                                                        {"Workload", Workload},
                                                        {"Period", Period},
                                                        {"Result", Result}});
}

void IVornServerAllDisp::CancelFixedAssetVoucher(qint64 Origin, int &Result)
{
    // Origin is sent as a 64-bit integer, and Result is replaced by the returned integer.
    Result = InvokeForResult("CancelFixedAssetVoucher", {{"Origin", Origin}, {"Result", Result}});
}

void IVornServerAllDisp::CancelFixedAssetEdit(qint64 Origin, const QString &Kind, int &Result)
{
    // Adds the text Kind to the same Origin used by CancelFixedAssetVoucher.
    Result = InvokeForResult("CancelFixedAssetEdit", {{"Origin", Origin}, {"Kind", Kind}, {"Result", Result}});
}
