#include "IVornServerAllDisp.h"

#include "DataFields.h"
#include "SocketConnection.h"

void IVornServerAllDisp::GetNextVoucherNumber(int Mode, int KindCode, const QVariant &DateOrID, const QString &Key,
                                              int CountType, QString &Answer)
{
    const wire::OperationCall call = Invoke("GetNextVoucherNumber", {Mode, KindCode, DateOrID, Key, CountType, Answer});
    Answer = DataValue::AsString(call.value("Answer"));
}

wire::Request IVornServerAllDisp::SaveVoucherHeadRequest(wire::OperationCall::Named Head)
{
    return wire::OperationCall::named(QStringLiteral("SaveVoucherHead"), Head).request();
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
    return wire::OperationCall::named(QStringLiteral("FinishVoucher"), {{"BillID", BillID}}).request();
}

int IVornServerAllDisp::FinishVoucherResult(const wire::Answer &Answer, QString &Message)
{
    Message = DataValue::AsString(wire::refOf(Answer, QStringLiteral("FinishVoucher"), "Message"));
    return DataValue::AsInteger(Answer.result);
}

int IVornServerAllDisp::DeleteVoucher(int StoredID, int NewID, QString &Message)
{
    return InvokeForMessage("DeleteVoucher", {StoredID, NewID, Message}, Message);
}

void IVornServerAllDisp::PrepareVoucherHead(int BillID)
{
    Invoke("PrepareVoucherHead", {BillID});
}

void IVornServerAllDisp::PrepareVoucherLines(int BillID)
{
    Invoke("PrepareVoucherLines", {BillID});
}

int IVornServerAllDisp::CheckVoucherAccess(int BillID, const QString &OperatorID)
{
    return DataValue::AsInteger(Invoke("CheckVoucherAccess", {BillID, OperatorID}).result());
}

void IVornServerAllDisp::SetVoucherState(const QString &Mode, int BillID, const QString &OperatorID, int &Result)
{
    SetVoucherState(Mode, BillID, QString(), QString(), OperatorID, QString(), Result);
}

void IVornServerAllDisp::LocateVoucher(int KindCode, int Direction, const QString &Key, const QString &OperatorOrType,
                                       int &FoundID)
{
    const wire::OperationCall call = Invoke("LocateVoucher", {KindCode, Direction, Key, OperatorOrType, FoundID, 0});
    FoundID = DataValue::AsInteger(call.value("FoundID"));
}

void IVornServerAllDisp::SetVoucherState(const QString &Mode, int BillID, const QString &FirstDate,
                                         const QString &LastDate, const QString &OperatorID, const QString &Flag,
                                         int &Result)
{
    Result = InvokeForResult("SetVoucherState", {Mode, BillID, FirstDate, LastDate, OperatorID, Flag, Result});
}

void IVornServerAllDisp::PostVouchers(const QString &Mode, const QString &OperatorID, int &Result)
{
    Result = InvokeForResult("PostVouchers",
                             {Mode, OperatorID, QString(), QString(), QString(), 0, 0, 0, 0, 0, QString(), Result});
}

int IVornServerAllDisp::SaveVoucherDraft(int BillID, int ReplacedID, QString &Message)
{
    return InvokeForMessage("SaveVoucherDraft", {BillID, ReplacedID, Message}, Message);
}

int IVornServerAllDisp::ImportVouchers(const QString &Lines, const QString &Again, QString &Message)
{
    return InvokeForMessage("ImportVouchers", {Lines, Again, Message}, Message);
}

QList<wire::Reply> IVornServerAllDisp::CallAll(QList<wire::Request> Requests)
{
    return m_connection->AppServer().CallAll(std::move(Requests));
}
