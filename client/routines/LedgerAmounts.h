#pragma once
// Amount texts as the books and the voucher lists show them.

#include "Decimal.h"

#include <QString>

// The set's amount places with trailing zeros kept, so that a column's decimals line up
// (201895.30, never 201895.3); empty for zero.
QString AmountText(const Decimal &value);
