#pragma once
// Amounts of the payroll windows as exact decimals, shown at the set's amount places.

#include "Decimal.h"

#include <QString>
#include <optional>

// At the amount places of the set (Sum_CustomDecimal), zero too: "4500.00", "0.00".
QString WageAmountText(const Decimal &amount);
// A typed amount: blanks around it are ignored and an empty text reads 0; nothing when the
// text is no number.
std::optional<Decimal> ReadWageAmount(const QString &text);
