#include "IncomeTax.h"

#include <algorithm>

const TTaxBracket *TIncomeTaxTable::FindBracket(double d) const
{
    if (Brackets.isEmpty())
        return nullptr;
    for (const TTaxBracket &b : Brackets)
        if (b.Min < d && d <= b.Max)
            return &b;
    // An amount that has not reached the first bracket is not one of the highest.
    if (d <= Brackets.first().Min)
        return &Brackets.first();
    return &Brackets.last();
}

double TIncomeTaxTable::CalcIncomeTax(double amount) const
{
    const double d = amount - Threshold;
    if (d <= 0)
        return 0;
    const TTaxBracket *b = FindBracket(d);
    if (!b)
        return 0;
    // Short of the first bracket's minimum nothing is taxed at its rate (a negative tax
    // would raise the pay).
    const double above = d - b->Min;
    return (b == &Brackets.first() ? std::max(0.0, above) : above) * b->Rate + b->Tax;
}
