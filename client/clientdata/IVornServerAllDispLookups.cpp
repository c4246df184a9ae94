// The proxy's lookups of basic information. Numbers travel with the types the server
// expects (the one-byte and four-byte integers of the request tables are whole numbers).

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareBasicInfoList(const BasicInfoListQuery &Query, int &Result)
{
    // The third and fourth texts are sent empty: the server reads neither.
    const wire::OperationCall call = Invoke("PrepareBasicInfoList", {{"ParentOrCode", Query.ParentOrCode},
                                                                     {"LongName", Query.NamePart},
                                                                     {"Text3", QString()},
                                                                     {"Text4", QString()},
                                                                     {"Extra", Query.Extra},
                                                                     {"Kind", Query.Kind},
                                                                     {"Number", Query.Scope},
                                                                     {"Result", Result},
                                                                     {"OperatorID", Query.OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoPick(const QString &Kind, const QString &ParentID, int UnitOption,
                                              int &Result, const QString &OperatorID)
{
    // OperatorID follows Result both in the parameter list and in the request, so callers pass
    // Result before it. UnitOption is an integer passed through unchanged.
    const wire::OperationCall call = Invoke("PrepareBasicInfoPick", {{"Kind", Kind},
                                                                     {"ParentID", ParentID},
                                                                     {"UnitOption", UnitOption},
                                                                     {"Result", Result},
                                                                     {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoByWhere(const QString &Condition, const QString &OperatorID, int &Result)
{
    // Condition is forwarded as the caller's text without change. Result is read back from the
    // returned call with AsInteger.
    const wire::OperationCall call = Invoke("PrepareBasicInfoByWhere", {{"Condition", Condition},
                                                                        {"OperatorID", OperatorID},
                                                                        {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoMatch(const QString &Key, const QString &MatchMode, const QString &Filter,
                                               const QString &RootParent, int &Result, const QString &OperatorID)
{
    // All four texts are forwarded unchanged, and only Result is read back from the call.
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
    // Key and SelfID are inputs only, and OperatorID again follows Result.
    const wire::OperationCall call = Invoke("PrepareBasicInfoParents", {{"Key", Key},
                                                                        {"SelfID", SelfID},
                                                                        {"Result", Result},
                                                                        {"OperatorID", OperatorID}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareSubjectList(const QString &Key, int Number, const QString &OperatorID, int &Result)
{
    // Number is sent as an integer beside the Key text, and Result is read back with AsInteger.
    const wire::OperationCall call = Invoke("PrepareSubjectList", {{"Key", Key},
                                                                   {"Number", Number},
                                                                   {"OperatorID", OperatorID},
                                                                   {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::AddSubject(const QString &Kind, const QString &ClassID, const QString &OperatorID,
                                    int &Result)
{
    // Reports only through Result. This method reads back no identifier of a new subject, so
    // anything else the call produces is not returned to the caller.
    const wire::OperationCall call = Invoke("AddSubject", {{"Kind", Kind},
                                                           {"ClassID", ClassID},
                                                           {"OperatorID", OperatorID},
                                                           {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoLevel(const QString &Kind, const QString &ClassID, const QString &Fields,
                                               int &Result)
{
    // Fields is a single text forwarded as given, with no splitting here.
    const wire::OperationCall call = Invoke("PrepareBasicInfoLevel", {{"Kind", Kind},
                                                                      {"ClassID", ClassID},
                                                                      {"Fields", Fields},
                                                                      {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::PrepareBasicInfoRecord(const QString &Kind, const QString &SelfID, int &Result)
{
    // Kind and SelfID select the record, and only Result comes back.
    const wire::OperationCall call = Invoke("PrepareBasicInfoRecord", {{"Kind", Kind},
                                                                       {"SelfID", SelfID},
                                                                       {"Result", Result}});
    Result = DataValue::AsInteger(call.value("Result"));
}

void IVornServerAllDisp::DeleteBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    // DeleteBasicInfo and ClassifyBasicInfo take the same two texts. The target table is named by
    // the caller through TableName rather than fixed here.
    Result = InvokeForResult("DeleteBasicInfo", {{"SelfID", SelfID}, {"TableName", TableName}, {"Result", Result}});
}

void IVornServerAllDisp::ClassifyBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    // Shares its argument shape with DeleteBasicInfo, and Result is replaced by the returned
    // integer.
    Result = InvokeForResult("ClassifyBasicInfo", {{"SelfID", SelfID}, {"TableName", TableName}, {"Result", Result}});
}

void IVornServerAllDisp::AccGetSystemValue(const QString &Name, QVariant &Value)
{
    // Value is sent with its current content and replaced by the returned Value with no
    // conversion. Its type after the call is therefore the reply's, not the caller's.
    Value = Invoke("AccGetSystemValue", {{"Name", Name}, {"Value", Value}}).value("Value");
}

void IVornServerAllDisp::AccQuerySingleBasicInfo(const QString &Kind, const QString &ID, int &Result)
{
    // Kind and ID are forwarded as text, and Result is replaced by the returned integer.
    Result = InvokeForResult("AccQuerySingleBasicInfo", {{"Kind", Kind}, {"ID", ID}, {"Result", Result}});
}
