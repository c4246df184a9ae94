#pragma once
// Monthly depreciation of one fixed asset from its card values and method name, in exact
// decimals, so that the card, the period's run and its voucher agree to the cent.

#include "Decimal.h"

#include <QString>

// The card values the methods read. Under "工作量法" pmonth and amonth are the planned and
// the done workload and workload is this period's (0 where there is no period).
struct DepreciationCard {
    QString method;  // "平均年限法" (also "(一)" and "(二)"), "双倍余额递减法", "年数总和法", "工作量法"
    Decimal oriTotal;
    Decimal netValue;
    Decimal pvalue;
    qint64 pmonth = 0;
    qint64 amonth = 0;
    Decimal workload;
};

struct MonthlyDepreciation {
    bool applies = false;  // false, with both figures 0, when no formula applies
    Decimal amount;        // at the amount scale asked for
    Decimal rate;          // percent of oriTotal, at the rate scale asked for
};

// Both figures come from the exact quotient of the method's formula, rounded once, half away
// from zero: the amount at amountScale places, the rate at rateScale. Nothing applies
// without cost or life left, for an unknown method, or when a formula's divisor is zero.
MonthlyDepreciation CalcMonthlyDepreciation(const DepreciationCard &card, int amountScale, int rateScale);
