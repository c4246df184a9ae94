// The fixed-asset operations of the proxy: vouchers, depreciation and workload.

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::MakeFixedAssetVoucher(const QString &Kind, const QString &Date, int Number, const QString &OperatorID,
                                               const QString &SubjectID, const Decimal &Amount, const QString &Name,
                                               const Decimal &Figure1, const Decimal &Figure2, const Decimal &Figure3, const QString &DepartmentID,
                                               QVariant &Message, int &Result)
{
    const wire::OperationCall call = Invoke("MakeFixedAssetVoucher", {{"Kind", Kind},
                                                                      {"Date", Date},
                                                                      {"Number", Number},
                                                                      {"OperatorID", OperatorID},
                                                                      {"SubjectID", SubjectID},
                                                                      {"Amount", Amount.toString()},
                                                                      {"Name", Name},
                                                                      {"Figure1", QVariant::fromValue(Figure1)},
                                                                      {"Figure2", QVariant::fromValue(Figure2)},
                                                                      {"Figure3", QVariant::fromValue(Figure3)},
                                                                      {"DepartmentID", DepartmentID},
                                                                      {"Message", Message},
                                                                      {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
    Message = call.value("Message");
}

void IVornServerAllDisp::ReverseDepreciation(int Period, int &Result)
{
    Result = InvokeForResult("ReverseDepreciation", {{"Period", Period}, {"Result", Result}});
}

void IVornServerAllDisp::PrepareFixedAssetWorkload(const QString &Period, int &Result)
{
    Result = InvokeForResult("PrepareFixedAssetWorkload", {{"Period", Period}, {"Result", Result}});
}

void IVornServerAllDisp::SaveFixedAssetWorkload(qint64 ID, double Workload, const QString &Period, int &Result)
{
    Result = InvokeForResult("SaveFixedAssetWorkload", {{"ID", ID},
                                                        {"Workload", Workload},
                                                        {"Period", Period},
                                                        {"Result", Result}});
}

void IVornServerAllDisp::CancelFixedAssetVoucher(qint64 Origin, int &Result)
{
    Result = InvokeForResult("CancelFixedAssetVoucher", {{"Origin", Origin}, {"Result", Result}});
}

void IVornServerAllDisp::CancelFixedAssetEdit(qint64 Origin, const QString &Kind, int &Result)
{
    Result = InvokeForResult("CancelFixedAssetEdit", {{"Origin", Origin}, {"Kind", Kind}, {"Result", Result}});
}
