#pragma once
// Personal income tax of one monthly amount under a progressive bracket table.

#include <QList>

// Min is exclusive, Max inclusive (0 on the last bracket: no limit), Rate a fraction, Tax
// the tax that the amount up to Min already carries.
struct TTaxBracket {
    double Min = 0;
    double Max = 0;
    double Rate = 0;
    double Tax = 0;
};

struct TIncomeTaxTable {
    double Threshold = 0;       // 起征金额
    QList<TTaxBracket> Brackets; // in the order the server returned them

    // The bracket of an amount above the threshold (d = amount - threshold > 0): the first
    // with Min < d <= Max; below the first bracket's minimum the first bracket; otherwise the
    // last. Null for an empty table.
    const TTaxBracket *FindBracket(double d) const;
    // 0 at or below the threshold; otherwise (d - Min) x Rate + Tax of d's bracket, where
    // d - Min counts at least 0 under the first bracket.
    double CalcIncomeTax(double amount) const;
};
