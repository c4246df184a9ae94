/*
 * Wraps two server calls so that callers receive their var result as a return value, with the
 * current operator filled in.
 */
#include "VoucherListCalls.h"

#include "uDataModule1.h"

int SetVoucherStateIn(const QString &Mode, int BillID, const QString &FirstDate, const QString &LastDate,
                      const QString &Flag)
{
    // Starts at -1, which is returned unless the call writes the result.
    int result = -1;
    DataModule1->GetAppServer().SetVoucherState(Mode, BillID, FirstDate, LastDate, DataModule1->GetOperatorID(), Flag,
                                                result);
    return result;
}

int ListVouchersToPost()
{
    int result = -1;
    DataModule1->GetAppServer().PostVouchers(QStringLiteral("R"), DataModule1->GetOperatorID(), result);
    return result;
}
