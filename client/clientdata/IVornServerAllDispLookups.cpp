// The proxy's lookups of basic information. Numbers travel with the types the server
// expects (the one-byte and four-byte integers of the request tables are whole numbers).

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareBasicInfoList(const QString &ParentOrCode, const QString &LongName,
                                              const QString &Text3, const QString &Text4, const QString &Extra,
                                              const QString &Kind, int Number, int &Result,
                                              const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoList", {{"ParentOrCode", ParentOrCode},
                                                                     {"LongName", LongName},
                                                                     {"Text3", Text3},
                                                                     {"Text4", Text4},
                                                                     {"Extra", Extra},
                                                                     {"Kind", Kind},
                                                                     {"Number", Number},
                                                                     {"Result", Result},
                                                                     {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoPick(const QString &Kind, const QString &ParentID, int UnitOption,
                                              int &Result, const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoPick", {{"Kind", Kind},
                                                                     {"ParentID", ParentID},
                                                                     {"UnitOption", UnitOption},
                                                                     {"Result", Result},
                                                                     {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoByWhere(const QString &Condition, const QString &OperatorID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoByWhere", {{"Condition", Condition},
                                                                        {"OperatorID", OperatorID},
                                                                        {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoMatch(const QString &Key, const QString &MatchMode, const QString &Filter,
                                               const QString &RootParent, int &Result, const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoMatch", {{"Key", Key},
                                                                      {"MatchMode", MatchMode},
                                                                      {"Filter", Filter},
                                                                      {"RootParent", RootParent},
                                                                      {"Result", Result},
                                                                      {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoParents(const QString &Key, const QString &SelfID, int &Result,
                                                 const QString &OperatorID)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoParents", {{"Key", Key},
                                                                        {"SelfID", SelfID},
                                                                        {"Result", Result},
                                                                        {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareSubjectList(const QString &Key, int Number, const QString &OperatorID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareSubjectList", {{"Key", Key},
                                                                   {"Number", Number},
                                                                   {"OperatorID", OperatorID},
                                                                   {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::AddSubject(const QString &Kind, const QString &ClassID, const QString &OperatorID,
                                    int &Result)
{
    const wire::OperationCall call = Invoke("AddSubject", {{"Kind", Kind},
                                                           {"ClassID", ClassID},
                                                           {"OperatorID", OperatorID},
                                                           {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoLevel(const QString &Kind, const QString &ClassID, const QString &Fields,
                                               int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoLevel", {{"Kind", Kind},
                                                                      {"ClassID", ClassID},
                                                                      {"Fields", Fields},
                                                                      {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoRecord(const QString &Kind, const QString &SelfID, int &Result)
{
    const wire::OperationCall call = Invoke("PrepareBasicInfoRecord", {{"Kind", Kind},
                                                                       {"SelfID", SelfID},
                                                                       {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeleteBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("DeleteBasicInfo", {{"SelfID", SelfID}, {"TableName", TableName}, {"Result", Result}});
}

void IVornServerAllDisp::ClassifyBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("ClassifyBasicInfo", {{"SelfID", SelfID}, {"TableName", TableName}, {"Result", Result}});
}

void IVornServerAllDisp::AccGetSystemValue(const QString &Name, QVariant &Value)
{
    Value = Invoke("AccGetSystemValue", {{"Name", Name}, {"Value", Value}}).value("Value");
}

void IVornServerAllDisp::AccQuerySingleBasicInfo(const QString &Kind, const QString &ID, int &Result)
{
    Result = InvokeForResult("AccQuerySingleBasicInfo", {{"Kind", Kind}, {"ID", ID}, {"Result", Result}});
}
