/*
 * Rounds, formats, reads and checks typed wage amounts against the set's amount places, which are
 * capped at the payroll's scale while typing.
 */
#include "PayrollAmount.h"

#include "NumberRoutines.h"
#include "SalarySheet.h"

#include <QRegularExpression>

Decimal WageAmount(const Decimal &amount)
{
    return amount.rescaled(KindDecimals(dkAmount));
}

QString WageAmountText(const Decimal &amount)
{
    return WageAmount(amount).toString();
}

std::optional<Decimal> ReadWageAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Decimal() : Decimal::parse(trimmed);
}

int WagePlaces()
{
    return std::min(KindDecimals(dkAmount), kWageScale);
}

bool IsWageTyping(const QString &text, bool negative)
{
    // With two places and negatives taken, the pattern is ^-?\d{0,13}(\.\d{0,2})?$. "12.3" and "-"
    // match; "12.345" does not.
    const QRegularExpression amount(QStringLiteral("^%1\\d{0,13}(\\.\\d{0,%2})?$")
                                        .arg(negative ? QStringLiteral("-?") : QString())
                                        .arg(WagePlaces()));
    // With zero places the pattern still lets "12." through, so a point is refused separately.
    return amount.match(text).hasMatch() && !(WagePlaces() == 0 && text.contains(u'.'));
}
