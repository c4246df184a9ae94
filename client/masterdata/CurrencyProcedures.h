#pragma once
// The calls of the currency windows: AAAABIC (currencies) and AAAABID (rates), each sent
// with the result pair @prm_AppCode = 0 and @prm_ErrorMsg = 256 blanks.

#include "QueryDataSet.h"

// Runs the procedure with the inputs by "@" name; opened, its rows stay in `ds`.
// A refusal (negative @prm_AppCode) shows its text in a box titled "提示" and gives False.
bool CallCurrencyProcedure(TQueryDataSet &ds, const QString &name, QVariantMap inputs,
                           TProcedureMode mode = TProcedureMode::Execute);
