#pragma once
// Monthly depreciation of one fixed asset from its card values and method name.

#include <QString>

// Methods: "平均年限法" (also "(一)" and "(二)"), "双倍余额递减法", "年数总和法", "工作量法".
// Under the workload method Pmonth and Amonth are the planned and the done workload, and
// Workload is this period's. Hisdep and Pvalrate are part of the card's set and not read.
// The rate is a percentage of OriTotal. Nothing is rounded. False, with both outputs 0,
// when no formula applies (no cost, no life left, unknown method, a zero divisor).
bool CalcMonthlyDepreciation(const QString &method, double &monthlyRate, double &monthlyAmount,
                             double oriTotal, double hisdep, double netValue, double pvalrate,
                             double pvalue, double pmonth, double amonth, double workload);
