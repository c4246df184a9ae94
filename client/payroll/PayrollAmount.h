#pragma once
// Amounts of the payroll windows as exact decimals, shown at the set's amount places.

#include "Decimal.h"

#include <QString>
#include <optional>

// At the amount places of the set (Sum_CustomDecimal), zero too: "4500.00", "0.00".
Decimal WageAmount(const Decimal &amount);
QString WageAmountText(const Decimal &amount);
// A typed amount: blanks around it are ignored and an empty text reads 0; nothing when the
// text is no number.
std::optional<Decimal> ReadWageAmount(const QString &text);
// The places a wage amount is typed with: the set's amount places, at most the cents the
// payroll keeps.
int WagePlaces();
// Whether a text being typed can still become a wage amount: digits with at most
// WagePlaces() after the point, a leading minus sign only where negative amounts are taken.
bool IsWageTyping(const QString &text, bool negative);
