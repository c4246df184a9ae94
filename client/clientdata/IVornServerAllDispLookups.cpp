// The proxy's lookups of basic information. Numbers travel with the types the server
// expects (the one-byte and four-byte integers of the request tables are whole numbers).

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareBasicInfoList(const QString &ParentOrCode, const QString &LongName,
                                              const QString &Text3, const QString &Text4, const QString &Extra,
                                              const QString &Kind, int Number, int &Result,
                                              const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoList", {ParentOrCode, LongName, Text3, Text4, Extra, Kind, Number, Result, OperatorID});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoPick(const QString &Kind, const QString &ParentID, int UnitOption,
                                              int &Result, const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoPick", {Kind, ParentID, UnitOption, Result, OperatorID});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoByWhere(const QString &Condition, const QString &OperatorID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoByWhere", {Condition, OperatorID, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoMatch(const QString &Key, const QString &MatchMode, const QString &Filter,
                                               const QString &RootParent, int &Result, const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoMatch", {Key, MatchMode, Filter, RootParent, Result, OperatorID});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoParents(const QString &Key, const QString &SelfID, int &Result,
                                                 const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoParents", {Key, SelfID, Result, OperatorID});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareSubjectList(const QString &Key, int Number, const QString &OperatorID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareSubjectList", {Key, Number, OperatorID, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::AddSubject(const QString &Kind, const QString &ClassID, const QString &OperatorID,
                                    int &Result)
{
    const wire::OperationCall call = Invoke("AddSubject", {Kind, ClassID, OperatorID, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoLevel(const QString &Kind, const QString &ClassID, const QString &Fields,
                                               int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoLevel", {Kind, ClassID, Fields, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoRecord(const QString &Kind, const QString &SelfID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoRecord", {Kind, SelfID, Result});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeleteBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("DeleteBasicInfo", {SelfID, TableName, Result});
}

void IVornServerAllDisp::ClassifyBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("ClassifyBasicInfo", {SelfID, TableName, Result});
}

void IVornServerAllDisp::AccGetSystemValue(const QString &Name, QVariant &Value)
{
    Value = Invoke("AccGetSystemValue", {Name, Value}).value("Value");
}

void IVornServerAllDisp::AccQuerySingleBasicInfo(const QString &Kind, const QString &ID, int &Result)
{
    Result = InvokeForResult("AccQuerySingleBasicInfo", {Kind, ID, Result});
}
