#include "VouchersSubsystem.h"

#include "Catalogue.h"
#include "VoucherBatch.h"
#include "CashFlowLocks.h"
#include "VoucherCashFlow.h"
#include "VoucherDrafts.h"
#include "VoucherInterface.h"
#include "VoucherLoad.h"
#include "VoucherRenumber.h"
#include "VoucherSearch.h"
#include "VoucherSave.h"
#include "VoucherState.h"

namespace server {

namespace {

constexpr int kEnterRight = 200;   // 凭证录入

} // namespace

void registerVouchers(Catalogue &catalogue)
{
    OperationRegistry &ops = catalogue.operations;
    ops.add(QStringLiteral("GetNextVoucherNumber"), getNextVoucherNumber, {false, TransactionKind::Read});
    // Staging keeps the voucher in the session and only draws its id from the set's
    // sequence (in a transaction of its own); the closing calls write in one transaction
    // (the finish of a new voucher opens its own, after the checks).
    ops.add(QStringLiteral("SaveVoucherHead"), saveVoucherHead, {false, TransactionKind::None, kEnterRight});
    ops.add(QStringLiteral("FinishVoucher"), finishVoucher, {false, TransactionKind::None, kEnterRight});
    ops.add(QStringLiteral("DeleteVoucher"), deleteVoucher, {false, TransactionKind::Write, kEnterRight});
    ops.add(QStringLiteral("SaveVoucherDraft"), saveVoucherDraft, {false, TransactionKind::Write, 415});
    // Each mode checks its own right.
    ops.add(QStringLiteral("SetVoucherState"), setVoucherState, {false, TransactionKind::Write});
    ops.add(QStringLiteral("PostVouchers"), listVouchersToPost, {false, TransactionKind::Read, 203});
    ops.add(QStringLiteral("PrepareVoucherHead"), prepareVoucherHead, {false, TransactionKind::Read});
    ops.add(QStringLiteral("PrepareVoucherLines"), prepareVoucherLines, {false, TransactionKind::Read});
    ops.add(QStringLiteral("CheckVoucherAccess"), checkVoucherAccess, {false, TransactionKind::Read});
    ops.add(QStringLiteral("LocateVoucher"), locateVoucher, {false, TransactionKind::Read});
    ops.add(QStringLiteral("RenumberVouchers"), renumberVouchers, {false, TransactionKind::Write, 240});
    registerVoucherCashFlow(ops);
    registerCashFlowLocks(ops);
    registerVoucherSaveProcedures(catalogue.procedures);
    registerVoucherBatchProcedures(catalogue.procedures);
    registerVoucherSearchProcedures(catalogue.procedures);
    registerVoucherDraftProcedures(catalogue.procedures);
    registerVoucherInterface(ops, catalogue.procedures);
}

} // namespace server
