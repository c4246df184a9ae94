// The proxy's lookups of basic information. Numbers travel with the types the server
// expects (the one-byte and four-byte integers of the request tables are whole numbers).

#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::PrepareBasicInfoList(const QString &ParentOrCode, const QString &LongName,
                                              const QString &Text3, const QString &Text4, const QString &Extra,
                                              const QString &Kind, int Number, int &Result,
                                              const QString &OperatorID)
{
    QVariantList args{ParentOrCode, LongName, Text3, Text4, Extra, Kind, Number, Result, OperatorID};
    Invoke("PrepareBasicInfoList", args);
    Result = DataValue::AsInteger(args[7]);
}

void IVornServerAllDisp::PrepareBasicInfoPick(const QString &Kind, const QString &ParentID, int UnitOption,
                                              int &Result, const QString &OperatorID)
{
    QVariantList args{Kind, ParentID, UnitOption, Result, OperatorID};
    Invoke("PrepareBasicInfoPick", args);
    Result = DataValue::AsInteger(args[3]);
}

void IVornServerAllDisp::PrepareBasicInfoByWhere(const QString &Condition, const QString &OperatorID, int &Result)
{
    QVariantList args{Condition, OperatorID, Result};
    Invoke("PrepareBasicInfoByWhere", args);
    Result = DataValue::AsInteger(args[2]);
}

void IVornServerAllDisp::PrepareBasicInfoMatch(const QString &Key, const QString &MatchMode, const QString &Filter,
                                               const QString &RootParent, int &Result, const QString &OperatorID)
{
    QVariantList args{Key, MatchMode, Filter, RootParent, Result, OperatorID};
    Invoke("PrepareBasicInfoMatch", args);
    Result = DataValue::AsInteger(args[4]);
}

void IVornServerAllDisp::PrepareBasicInfoParents(const QString &Key, const QString &SelfID, int &Result,
                                                 const QString &OperatorID)
{
    QVariantList args{Key, SelfID, Result, OperatorID};
    Invoke("PrepareBasicInfoParents", args);
    Result = DataValue::AsInteger(args[2]);
}

void IVornServerAllDisp::PrepareSubjectList(const QString &Key, int Number, const QString &OperatorID, int &Result)
{
    QVariantList args{Key, Number, OperatorID, Result};
    Invoke("PrepareSubjectList", args);
    Result = DataValue::AsInteger(args[3]);
}

void IVornServerAllDisp::AddSubject(const QString &Kind, const QString &ClassID, const QString &OperatorID,
                                    int &Result)
{
    QVariantList args{Kind, ClassID, OperatorID, Result};
    Invoke("AddSubject", args);
    Result = DataValue::AsInteger(args[3]);
}

void IVornServerAllDisp::PrepareBasicInfoLevel(const QString &Kind, const QString &ClassID, const QString &Fields,
                                               int &Result)
{
    QVariantList args{Kind, ClassID, Fields, Result};
    Invoke("PrepareBasicInfoLevel", args);
    Result = DataValue::AsInteger(args[3]);
}

void IVornServerAllDisp::PrepareBasicInfoRecord(const QString &Kind, const QString &SelfID, int &Result)
{
    QVariantList args{Kind, SelfID, Result};
    Invoke("PrepareBasicInfoRecord", args);
    Result = DataValue::AsInteger(args[2]);
}

void IVornServerAllDisp::DeleteBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("DeleteBasicInfo", {SelfID, TableName, Result});
}

void IVornServerAllDisp::ClassifyBasicInfo(const QString &SelfID, const QString &TableName, int &Result)
{
    Result = InvokeForResult("ClassifyBasicInfo", {SelfID, TableName, Result});
}
