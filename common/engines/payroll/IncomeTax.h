#pragma once
// Personal income tax of one monthly amount under a progressive bracket table, computed in
// exact decimals: tax = (amount - threshold) x rate - quick deduction of the amount's
// bracket, rounded to the cent half away from zero, never below zero.

#include "Decimal.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// Min is exclusive, Max inclusive (0 on the last bracket: no limit), Rate a fraction,
// QuickDeduction the 速算扣除数 that the published tables give beside the rate.
struct TTaxBracket {
    Decimal Min;
    Decimal Max;
    Decimal Rate;
    Decimal QuickDeduction;
};

struct TIncomeTaxTable {
    Decimal Threshold;           // 起征金额
    QList<TTaxBracket> Brackets; // any order: they are used by their lower bound

    // Empty when the table can be used; otherwise what is wrong with it, in the operator's
    // words: a bracket that does not begin where the one below it ends (a gap or an
    // overlap), an unlimited bracket that is not the highest or a highest one with a limit,
    // a rate outside 0..100%, a negative bound or deduction.
    QString Problem() const;
    // Empty when each bracket's quick deduction follows (to the cent) from the one below it,
    // QD(k) = QD(k-1) + Min(k) x (Rate(k) - Rate(k-1)), so that the tax grows without a jump where
    // brackets meet; otherwise the first bracket that does not, with the figure it should
    // have. A table in another form (the tax up to the minimum in place of the deduction)
    // shows here.
    QString QuickDeductionProblem() const;
    // The brackets in order of their lower bound.
    QList<TTaxBracket> Ordered() const;
    // The bracket that d = amount - threshold falls in (Min < d <= Max); null when d is at
    // or below the lowest bracket's minimum or the table is empty.
    const TTaxBracket *FindBracket(const Decimal &d) const;
    // The tax of a monthly amount at two places; 0 at or below the threshold.
    Decimal CalcIncomeTax(const Decimal &amount) const;
};

// A percentage as the fraction a bracket keeps: "3" -> 0.03, "12.5" -> 0.125; nothing when
// the text is no number.
std::optional<Decimal> FractionOfPercent(QStringView text);
