/*
 * Keeps the one detail-ledger routine in a function-local static, created on first use and shared
 * by the setter and the getter.
 */
#include "DetailLedgerHook.h"

namespace {

TShowDetailLedgerHook &Hook()
{
    static TShowDetailLedgerHook hook;
    return hook;
}

} // namespace

void SetShowDetailLedgerHook(TShowDetailLedgerHook hook) { Hook() = std::move(hook); }

const TShowDetailLedgerHook &ShowDetailLedgerHook() { return Hook(); }
