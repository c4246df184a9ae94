/*
 * Validates and applies a progressive bracket table in exact decimals. Problem and
 * QuickDeductionProblem check a copy sorted by Ordered and name the first bad bracket by its rank
 * in that order, while FindBracket scans Brackets as stored. CalcIncomeTax subtracts the
 * threshold, finds the bracket, applies its rate and deduction and rounds to cents.
 */
#include "IncomeTax.h"

#include <algorithm>

namespace {

constexpr int kCentScale = 2;

bool unlimited(const TTaxBracket &b)
{
    // A zero Max marks the open top bracket, and Problem accepts it only on the highest bracket.
    return b.Max.isZero();
}

QString rowText(int row)
{
    return QStringLiteral("第%1级税率").arg(row + 1);
}

} // namespace

QList<TTaxBracket> TIncomeTaxTable::Ordered() const
{
    QList<TTaxBracket> ordered = Brackets;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TTaxBracket &a, const TTaxBracket &b) { return a.Min < b.Min; });
    return ordered;
}

QString TIncomeTaxTable::Problem() const
{
    const Decimal zero, one(1, 0);
    if (Threshold < zero)
        return QStringLiteral("起征金额不能为负数。");
    const QList<TTaxBracket> ordered = Ordered();
    for (int i = 0; i < ordered.size(); ++i) {
        const TTaxBracket &b = ordered[i];
        if (b.Min < zero || b.Max < zero || b.QuickDeduction < zero)
            return QStringLiteral("%1的金额不能为负数。").arg(rowText(i));
        if (b.Rate < zero || b.Rate > one)
            return QStringLiteral("%1的税率应在0%到100%之间。").arg(rowText(i));
        const bool last = i + 1 == ordered.size();
        if (unlimited(b)) {
            if (!last)
                return QStringLiteral("只有最高一级税率的最大值可以不限（+∞）。");
            continue;
        }
        // A limit on the top bracket would leave every amount above it untaxed.
        if (last)
            return QStringLiteral("最高一级税率的最大值应为不限（+∞）。");
        if (b.Max <= b.Min)
            return QStringLiteral("%1的最大值应大于最小值。").arg(rowText(i));
        if (ordered[i + 1].Min != b.Max)
            return QStringLiteral("%1的最小值应等于%2的最大值（税率表不能有间隔或重叠）。")
                .arg(rowText(i + 1), rowText(i));
    }
    return {};
}

QString TIncomeTaxTable::QuickDeductionProblem() const
{
    const QList<TTaxBracket> ordered = Ordered();
    for (int i = 0; i < ordered.size(); ++i) {
        const Decimal below = i == 0 ? Decimal() : ordered[i - 1].QuickDeduction;
        const Decimal belowRate = i == 0 ? Decimal() : ordered[i - 1].Rate;
        // Continuity at the lower bound: with the bracket below at 3% and deduction 0, a bracket
        // from 3000 at 10% needs 0 + 3000 x (0.10 - 0.03) = 210. Both sides are compared at two
        // places.
        const Decimal expected = below + ordered[i].Min * (ordered[i].Rate - belowRate);
        if (ordered[i].QuickDeduction.rescaled(kCentScale) != expected.rescaled(kCentScale))
            return QStringLiteral("%1（%2以上）的速算扣除数应为%3，表中为%4。")
                .arg(rowText(i), ordered[i].Min.toShortString(), expected.toShortString(), ordered[i].QuickDeduction.toShortString());
    }
    return {};
}

const TTaxBracket *TIncomeTaxTable::FindBracket(const Decimal &d) const
{
    const TTaxBracket *found = nullptr;
    for (const TTaxBracket &b : Brackets)
        if (b.Min < d && (unlimited(b) || d <= b.Max) && (!found || found->Min < b.Min))
            found = &b;
    return found;
}

Decimal TIncomeTaxTable::CalcIncomeTax(const Decimal &amount) const
{
    const Decimal zero(0, kCentScale);
    const Decimal d = amount - Threshold;
    if (d <= zero)
        return zero;
    const TTaxBracket *b = FindBracket(d);
    if (!b)
        return zero;
    // For example, 10000 with a threshold of 5000 gives d = 5000. In a bracket at 10% with
    // deduction 210, the tax is 500 - 210 = 290.00.
    const Decimal tax = (d * b->Rate - b->QuickDeduction).rescaled(kCentScale);
    return std::max(tax, zero);
}

std::optional<Decimal> FractionOfPercent(QStringView text)
{
    const std::optional<Decimal> p = Decimal::parse(text);
    if (!p || p->scale() + 2 > Decimal::kMaxScale)
        return std::nullopt;
    // The units stay the same and the scale grows by two: "12.5" is 125 at scale 1 and becomes 125
    // at scale 3, that is 0.125.
    return Decimal(p->units(), p->scale() + 2);
}
