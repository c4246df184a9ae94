#include "IVornServerAllDisp.h"

#include "DataFields.h"

void IVornServerAllDisp::GetNextVoucherNumber(int Mode, int KindCode, const QVariant &DateOrID, const QString &Key,
                                              int CountType, QString &Answer)
{
    QVariantList args{Mode, KindCode, DateOrID, Key, CountType, Answer};
    Invoke("GetNextVoucherNumber", args);
    Answer = DataValue::AsString(args[5]);
}

int IVornServerAllDisp::SaveVoucherHead(const QVariantList &Head)
{
    QVariantList args = Head;
    return DataValue::AsInteger(Invoke("SaveVoucherHead", args));
}

int IVornServerAllDisp::FinishVoucher(int BillID, QString &Message)
{
    QVariantList args{BillID, 0, 0, Message};
    const int result = DataValue::AsInteger(Invoke("FinishVoucher", args));
    Message = DataValue::AsString(args[3]);
    return result;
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
