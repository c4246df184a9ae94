#pragma once
// The calls of the currency windows: AAAABIC (currencies) and AAAABID (rates), each sent
// with the result pair @prm_AppCode = 0 and @prm_ErrorMsg = 256 blanks.

#include <QVariantMap>

class TQueryDataSet;

// Runs the procedure with the inputs by "@" name; with openRows its rows stay in `ds`.
// A refusal (negative @prm_AppCode) shows its text in a box titled "提示" and gives False.
bool CallCurrencyProcedure(TQueryDataSet &ds, const QString &name, const QVariantMap &inputs, bool openRows = false);
