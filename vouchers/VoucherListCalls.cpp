#include "VoucherListCalls.h"

#include "DataFields.h"
#include "SocketConnection.h"
#include "uDataModule1.h"

namespace {

// Calls the operation and answers its last argument, the by-reference result.
int CallForResult(const QString &operation, QVariantList args)
{
    DataModule1->GetAppServer().Connection()->AppServer().CallOperation(operation, args);
    return DataValue::AsInteger(args.last());
}

} // namespace

int SetVoucherStateIn(const QString &Mode, int BillID, const QString &FirstDate, const QString &LastDate,
                      const QString &Flag)
{
    return CallForResult(QStringLiteral("SetVoucherState"),
                         {Mode, BillID, FirstDate, LastDate, DataModule1->GetOperatorID(), Flag, -1});
}

int ListVouchersToPost()
{
    return CallForResult(QStringLiteral("PostVouchers"),
                         {QStringLiteral("R"), DataModule1->GetOperatorID(), QString(), QString(), QString(), 0, 0, 0,
                          0, 0, QString(), -1});
}
