/*
 * The voucher operations of the server proxy. Most pack named arguments into one call and read
 * back out-parameters or an integer verdict. SaveVoucherHead and FinishVoucher are each split into
 * a request builder and an answer reader, so the call can travel in a CallAll batch; FinishVoucher
 * itself shows the order: build the request, send it on the connection's AppServer, then decode
 * the answer. The two SetVoucherState overloads share one wire call, the short one sending empty
 * dates and flag.
 */
#include "IVornServerAllDisp.h"

#include "DataFields.h"
#include "SocketConnection.h"

// DateOrID is passed on as a QVariant, so one argument can carry either kind of value. Answer is
// in-out and replaced by the reply's string.
void IVornServerAllDisp::GetNextVoucherNumber(int Mode, int KindCode, const QVariant &DateOrID, const QString &Key,
                                              int CountType, QString &Answer)
{
    const wire::OperationCall call = Invoke("GetNextVoucherNumber", {{"Mode", Mode},
                                                                     {"KindCode", KindCode},
                                                                     {"DateOrID", DateOrID},
                                                                     {"Key", Key},
                                                                     {"CountType", CountType},
                                                                     {"Answer", Answer}});
    Answer = DataValue::AsString(call.value("Answer"));
}

wire::Request IVornServerAllDisp::SaveVoucherHeadRequest(wire::OperationCall::Named Head)
{
    // Only builds the request. The caller sends it, alone or in a CallAll batch, and hands the
    // answer to SaveVoucherHeadResult.
    return wire::OperationCall::named(QStringLiteral("SaveVoucherHead"), Head).request();
}

int IVornServerAllDisp::SaveVoucherHeadResult(const wire::Answer &Answer)
{
    // Reads the answer's own result as an integer; this is the second half of
    // SaveVoucherHeadRequest.
    return DataValue::AsInteger(Answer.result);
}

int IVornServerAllDisp::FinishVoucher(int BillID, QString &Message)
{
    // A blocking round trip on the connection's AppServer; the request and result pair lets the
    // same call go out in a batch instead.
    return FinishVoucherResult(m_connection->AppServer().Call(FinishVoucherRequest(BillID)), Message);
}

wire::Request IVornServerAllDisp::FinishVoucherRequest(int BillID)
{
    return wire::OperationCall::named(QStringLiteral("FinishVoucher"), {{"BillID", BillID}}).request();
}

int IVornServerAllDisp::FinishVoucherResult(const wire::Answer &Answer, QString &Message)
{
    // Message comes from the answer's "Message" reference of the FinishVoucher call and is set
    // before the verdict is returned.
    Message = DataValue::AsString(wire::refOf(Answer, QStringLiteral("FinishVoucher"), "Message"));
    return DataValue::AsInteger(Answer.result);
}

int IVornServerAllDisp::DeleteVoucher(int StoredID, int NewID, QString &Message)
{
    // Message is both the argument that is sent and the target handed to InvokeForMessage.
    return InvokeForMessage("DeleteVoucher", {{"StoredID", StoredID}, {"NewID", NewID}, {"Message", Message}}, Message);
}

void IVornServerAllDisp::PrepareVoucherHead(int BillID)
{
    // The returned call is discarded, so nothing comes back to the caller.
    Invoke("PrepareVoucherHead", {{"BillID", BillID}});
}

void IVornServerAllDisp::PrepareVoucherLines(int BillID)
{
    Invoke("PrepareVoucherLines", {{"BillID", BillID}});
}

int IVornServerAllDisp::CheckVoucherAccess(int BillID, const QString &OperatorID)
{
    // Converts the call's own result(), not a named value, to the returned integer.
    return DataValue::AsInteger(Invoke("CheckVoucherAccess", {{"BillID", BillID},
                                                              {"OperatorID", OperatorID}}).result());
}

void IVornServerAllDisp::SetVoucherState(const QString &Mode, int BillID, const QString &OperatorID, int &Result)
{
    // Delegates to the full overload with empty FirstDate, LastDate and Flag.
    SetVoucherState(Mode, BillID, QString(), QString(), OperatorID, QString(), Result);
}

void IVornServerAllDisp::LocateVoucher(int KindCode, int Direction, const QString &Key, const QString &OperatorOrType,
                                       int &FoundID)
{
    const wire::OperationCall call = Invoke("LocateVoucher", {{"KindCode", KindCode},
                                                              {"Direction", Direction},
                                                              {"Key", Key},
                                                              {"OperatorOrType", OperatorOrType},
                                                              {"FoundID", FoundID}});
    // FoundID is in-out: its current value is sent and then replaced from the reply.
    FoundID = DataValue::AsInteger(call.value("FoundID"));
}

void IVornServerAllDisp::SetVoucherState(const QString &Mode, int BillID, const QString &FirstDate,
                                         const QString &LastDate, const QString &OperatorID, const QString &Flag,
                                         int &Result)
{
    Result = InvokeForResult("SetVoucherState", {{"Mode", Mode},
                                                 {"BillID", BillID},
                                                 {"FirstDate", FirstDate},
                                                 {"LastDate", LastDate},
                                                 {"OperatorID", OperatorID},
                                                 {"Flag", Flag},
                                                 {"Result", Result}});
}

void IVornServerAllDisp::PostVouchers(const QString &Mode, const QString &OperatorID, int &Result)
{
    // Empty Text1 to Text3 and zero Zero1 and Zero2 go out on every call; only Mode, OperatorID
    // and Result vary.
    Result = InvokeForResult("PostVouchers",
                             {{"Mode", Mode},
                                                                           {"OperatorID", OperatorID},
                                                                           {"Text1", QString()},
                                                                           {"Text2", QString()},
                                                                           {"Text3", QString()},
                                                                           {"Zero1", 0},
                                                                           {"Zero2", 0},
                                                                           {"Result", Result}});
}

int IVornServerAllDisp::SaveVoucherDraft(int BillID, int ReplacedID, QString &Message)
{
    // The same pattern as DeleteVoucher: Message is sent and also given to InvokeForMessage as its
    // target.
    return InvokeForMessage("SaveVoucherDraft", {{"BillID", BillID},
                                                 {"ReplacedID", ReplacedID},
                                                 {"Message", Message}}, Message);
}

int IVornServerAllDisp::ImportVouchers(const QString &Lines, const QString &Again, QString &Message)
{
    // Lines and Again pass through as strings; the verdict is InvokeForMessage's return.
    return InvokeForMessage("ImportVouchers", {{"Lines", Lines}, {"Again", Again}, {"Message", Message}}, Message);
}

QList<wire::Reply> IVornServerAllDisp::CallAll(QList<wire::Request> Requests)
{
    // All requests go through the connection's AppServer as one batch, with the list handed over
    // by std::move.
    return m_connection->AppServer().CallAll(std::move(Requests));
}
