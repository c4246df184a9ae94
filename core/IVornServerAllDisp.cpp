#include "IVornServerAllDisp.h"

#include <DataFields.h>
#include <SocketConnection.h>

QVariant IVornServerAllDisp::Invoke(const char *name, int number, QVariantList &args, const QList<int> &byRef)
{
    wire::Request request;
    request.call = wire::Call::Operation;
    request.operation = QLatin1String(name);
    request.number = number;
    request.args = args;
    request.byRef = byRef;
    const wire::Answer answer = m_connection->AppServer().Call(std::move(request));
    for (auto it = answer.refs.cbegin(); it != answer.refs.cend(); ++it)
        if (byRef.contains(it.key()))
            args[it.key()] = it.value();
    return answer.result;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    QVariantList args{ProductCode, Result};
    Invoke("OpenProductSession", DispOpenProductSession, args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion)
{
    QVariantList args{DBName, Result, ClientVersion};
    Invoke("OpenAccountSet", DispOpenAccountSet, args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::GetServerTime(QDateTime &Value)
{
    QVariantList args{Value};
    Invoke("GetServerTime", DispGetServerTime, args, {0});
    if (!args[0].isNull())
        Value = DataValue::AsDateTime(args[0]);
}

void IVornServerAllDisp::OpenQuery(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("OpenQuery", DispOpenQuery, args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::ExecSql(const QString &Sql, int &Result)
{
    QVariantList args{Sql, Result};
    Invoke("ExecSql", DispExecSql, args, {1});
    Result = DataValue::AsInteger(args[1]);
}

void IVornServerAllDisp::ResumeSession(const QString &Ticket, int &Result)
{
    QVariantList args{Ticket, Result};
    Invoke("ResumeSession", DispResumeSession, args, {1});
    Result = DataValue::AsInteger(args[1]);
}
