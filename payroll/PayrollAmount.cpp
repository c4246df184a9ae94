#include "PayrollAmount.h"

#include "NumberRoutines.h"

QString AmountText(const Decimal &amount)
{
    return amount.rescaled(KindDecimals(dkAmount)).toString();
}

std::optional<Decimal> ReadAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Decimal() : Decimal::parse(trimmed);
}
