#include "IVornServerAllDisp.h"

#include "DataFields.h"
#include "SocketConnection.h"

QVariant IVornServerAllDisp::Invoke(const char *name, QVariantList &args, const QList<int> &byRef)
{
    const wire::Answer answer =
        m_connection->AppServer().Call(wire::operationRequest(QLatin1String(name), args, byRef));
    wire::takeRefs(answer, byRef, args);
    return answer.result;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    QVariantList args{ProductCode, Result};
    Invoke("OpenProductSession", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion)
{
    QVariantList args{DBName, Result, ClientVersion};
    Invoke("OpenAccountSet", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::GetServerTime(QDateTime &Value)
{
    QVariantList args{Value};
    Invoke("GetServerTime", args, {0});
    if (!args[0].isNull())
        Value = DataValue::AsDateTime(args[0]);
}

void IVornServerAllDisp::OpenQuery(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("OpenQuery", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate,
                                             const QString &Mode, int &Result)
{
    QVariantList args{Month, StartDate, EndDate, Mode, Result};
    Invoke("CustomPeriodRequest", args, {4});
    Result = DataValue::AsInteger(args[4]);
}

void IVornServerAllDisp::ExecSql(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("ExecSql", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::ResumeSession(const QString &Ticket, int &Result)
{
    QVariantList args{Ticket, Result};
    Invoke("ResumeSession", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

int IVornServerAllDisp::CheckClientVersion(const QString &ProductCode, const QString &Version,
                                           const QDateTime &FileDate, int &Result)
{
    QVariantList args{ProductCode, Version, FileDate, Result};
    const QVariant answer = Invoke("CheckClientVersion", args, {3});
    Result = DataValue::AsInteger(args[3]);
    return DataValue::AsInteger(answer);
}

void IVornServerAllDisp::OpenMasterQuery(const QString &Text, int &Result)
{
    QVariantList args{Text, Result};
    Invoke("OpenMasterQuery", args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::PrepareLoginUsers(int &Result)
{
    QVariantList args{Result};
    Invoke("PrepareLoginUsers", args, {0});
    Result = DataValue::AsInteger(args[0]);
}
