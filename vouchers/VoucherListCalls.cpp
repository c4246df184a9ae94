#include "VoucherListCalls.h"

#include "DataFields.h"
#include "Operations.h"
#include "SocketConnection.h"
#include "uDataModule1.h"

namespace {

// Calls the operation and answers its last by-reference argument, the result.
int CallForResult(const QString &operation, QVariantList args, const QList<int> &byRef)
{
    const wire::Answer answer =
        DataModule1->GetAppServer().Connection()->AppServer().Call(wire::operationRequest(operation, args, byRef));
    wire::takeRefs(answer, byRef, args);
    return DataValue::AsInteger(args[byRef.last()]);
}

} // namespace

int SetVoucherStateIn(const QString &Mode, int BillID, const QString &FirstDate, const QString &LastDate,
                      const QString &Flag)
{
    return CallForResult(QStringLiteral("SetVoucherState"),
                         {Mode, BillID, FirstDate, LastDate, DataModule1->GetOperatorID(), Flag, -1}, {6});
}

int ListVouchersToPost()
{
    return CallForResult(QStringLiteral("PostVouchers"),
                         {QStringLiteral("R"), DataModule1->GetOperatorID(), QString(), QString(), QString(), 0, 0, 0,
                          0, 0, QString(), -1},
                         {7, 8, 9, 10, 11});
}
