/*
 * Formats a Decimal at the amount kind's places, blank for zero.
 */
#include "LedgerAmounts.h"

#include "NumberRoutines.h"

QString AmountText(const Decimal &value)
{
    return value.isZero() ? QString() : value.rescaled(KindDecimals(dkAmount)).toString();
}
