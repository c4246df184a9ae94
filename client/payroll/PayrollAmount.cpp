#include "PayrollAmount.h"

#include "NumberRoutines.h"

QString WageAmountText(const Decimal &amount)
{
    return amount.rescaled(KindDecimals(dkAmount)).toString();
}

std::optional<Decimal> ReadWageAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Decimal() : Decimal::parse(trimmed);
}
