#pragma once
// Amounts of the payroll windows as exact decimals, shown at the set's amount places.

#include "Decimal.h"

#include <QString>
#include <optional>

// At the amount places of the set (Sum_CustomDecimal): "4500.00".
QString AmountText(const Decimal &amount);
// A typed amount: blanks around it are ignored and an empty text reads 0; nothing when the
// text is no number.
std::optional<Decimal> ReadAmount(const QString &text);
