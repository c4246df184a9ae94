/*
 * Turns each server operation into a named remote call. The arguments are packed into a
 * QVariantList, and Invoke sends them together with the indexes of the by-reference slots. The
 * values the server returns in those slots are copied back into args. Each wrapper then converts
 * its result slot into the caller's int or QDateTime. Operations whose only by-reference argument
 * is the last one go through InvokeForResult.
 */
#include "IVornServerAllDisp.h"

#include "DataFields.h"
#include "SocketConnection.h"

// takeRefs writes the answer's by-reference values back into args at the listed indexes, so
// callers read their outputs from args. Of the wrappers here, only CheckClientVersion uses the
// returned value.
QVariant IVornServerAllDisp::Invoke(const char *name, QVariantList &args, const QList<int> &byRef)
{
    const wire::Answer answer =
        m_connection->AppServer().Call(wire::operationRequest(QLatin1String(name), args, byRef));
    wire::takeRefs(answer, byRef, args);
    return answer.result;
}

void IVornServerAllDisp::OpenProductSession(const QString &ProductCode, int &Result)
{
    // Result travels as an input too, so the server sees the caller's current value; slot 1 is
    // marked by-reference and read back after the call.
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
    // Result is the fifth argument, so slot 4 is the by-reference one here.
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
    // This operation has two outputs: the function result taken from the answer, and Result taken
    // from slot 3.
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

// args is taken by value so callers can pass a braced list; the result slot is the last index,
// e.g. 21 of SaveUnit's 22 values.
int IVornServerAllDisp::InvokeForResult(const char *name, QVariantList args)
{
    const int last = int(args.size()) - 1;
    Invoke(name, args, {last});
    return DataValue::AsInteger(args[last]);
}

void IVornServerAllDisp::SaveUnit(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                  const QString &ShortName, const QString &Code, const QString &Telephone,
                                  const QString &Address, const QString &PostalCode, const QString &Linkman,
                                  const QString &TaxNumber, const QString &Bank, int Reserved1, int Reserved2,
                                  const QString &Memo, const QString &PinYin, int UnitType, const QString &AreaID,
                                  const QString &Fax, int PriceCode, int Reserved3, int &Result)
{
    // The order must match the server's parameter order exactly, and Result must stay last for
    // InvokeForResult to read it back.
    Result = InvokeForResult("SaveUnit", {Modify, ID, TableCode, FullName, ShortName, Code, Telephone, Address, PostalCode,
                                          Linkman, TaxNumber, Bank, Reserved1, Reserved2, Memo, PinYin, UnitType, AreaID,
                                          Fax, PriceCode, Reserved3, Result});
}

void IVornServerAllDisp::SaveEmployee(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                                      const QString &Code, const QString &DepartmentID, const QString &Telephone,
                                      const QString &Address, const QString &Memo, const QString &PinYin,
                                      const QString &Birthday, double CreditLimit, int &Result)
{
    // Same pattern with 13 values; the result is read from index 12.
    Result = InvokeForResult("SaveEmployee", {Modify, ID, TableCode, FullName, Code, DepartmentID, Telephone, Address, Memo,
                                              PinYin, Birthday, CreditLimit, Result});
}

void IVornServerAllDisp::SaveRegion(int Modify, const QString &ID, const QString &FullName, const QString &Code,
                                    const QString &Memo, const QString &PinYin, int &Result)
{
    Result = InvokeForResult("SaveRegion", {Modify, ID, FullName, Code, Memo, PinYin, Result});
}

void IVornServerAllDisp::PrepareSummaries(int A, int KindID, const QString &Text, const QString &Mode, int &Result)
{
    // The three summary operations differ only in the arguments before Result, which carries the
    // caller's value in and comes back from the last slot.
    Result = InvokeForResult("PrepareSummaries", {A, KindID, Text, Mode, Result});
}

void IVornServerAllDisp::SaveSummaries(int ID, int KindID, const QString &Text, const QString &PinYin,
                                       const QString &UserCode, const QString &Mode, int &Result)
{
    Result = InvokeForResult("SaveSummaries", {ID, KindID, Text, PinYin, UserCode, Mode, Result});
}

void IVornServerAllDisp::DeleteSummaries(int ID, int KindID, const QString &Mode, int &Result)
{
    Result = InvokeForResult("DeleteSummaries", {ID, KindID, Mode, Result});
}
