#include "IVornServerAllDisp.h"

#include "DataFields.h"
#include "SocketConnection.h"

void IVornServerAllDisp::GetNextVoucherNumber(int Mode, int KindCode, const QVariant &DateOrID, const QString &Key,
                                              int CountType, QString &Answer)
{
    QVariantList args{Mode, KindCode, DateOrID, Key, CountType, Answer};
    Invoke("GetNextVoucherNumber", args);
    Answer = DataValue::AsString(args[5]);
}

int IVornServerAllDisp::SaveVoucherHead(const QVariantList &Head)
{
    return SaveVoucherHeadResult(m_connection->AppServer().Call(SaveVoucherHeadRequest(Head)));
}

wire::Request IVornServerAllDisp::SaveVoucherHeadRequest(const QVariantList &Head)
{
    return wire::operationRequest(QStringLiteral("SaveVoucherHead"), Head);
}

int IVornServerAllDisp::SaveVoucherHeadResult(const wire::Answer &Answer)
{
    return DataValue::AsInteger(Answer.result);
}

int IVornServerAllDisp::FinishVoucher(int BillID, QString &Message)
{
    return FinishVoucherResult(m_connection->AppServer().Call(FinishVoucherRequest(BillID)), Message);
}

wire::Request IVornServerAllDisp::FinishVoucherRequest(int BillID)
{
    return wire::operationRequest(QStringLiteral("FinishVoucher"), {BillID, 0, 0, QString()});
}

int IVornServerAllDisp::FinishVoucherResult(const wire::Answer &Answer, QString &Message)
{
    Message = DataValue::AsString(Answer.refs.value(3));
    return DataValue::AsInteger(Answer.result);
}

int IVornServerAllDisp::DeleteVoucher(int StoredID, int NewID, QString &Message)
{
    QVariantList args{StoredID, NewID, Message};
    const int result = DataValue::AsInteger(Invoke("DeleteVoucher", args));
    Message = DataValue::AsString(args[2]);
    return result;
}

void IVornServerAllDisp::PrepareVoucherHead(int BillID)
{
    QVariantList args{BillID};
    Invoke("PrepareVoucherHead", args);
}

void IVornServerAllDisp::PrepareVoucherLines(int BillID)
{
    QVariantList args{BillID};
    Invoke("PrepareVoucherLines", args);
}

int IVornServerAllDisp::CheckVoucherAccess(int BillID, const QString &OperatorID)
{
    QVariantList args{BillID, OperatorID};
    return DataValue::AsInteger(Invoke("CheckVoucherAccess", args));
}

void IVornServerAllDisp::SetVoucherState(const QString &Mode, int BillID, const QString &OperatorID, int &Result)
{
    QVariantList args{Mode, BillID, QString(), QString(), OperatorID, QString(), Result};
    Invoke("SetVoucherState", args);
    Result = DataValue::AsInteger(args[6]);
}

void IVornServerAllDisp::LocateVoucher(int KindCode, int Direction, const QString &Key, const QString &OperatorOrType,
                                       int &FoundID)
{
    QVariantList args{KindCode, Direction, Key, OperatorOrType, FoundID, 0};
    Invoke("LocateVoucher", args);
    FoundID = DataValue::AsInteger(args[4]);
}
