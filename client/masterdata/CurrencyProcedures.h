#pragma once
// The verdict of the currency windows' calls (CallCurrencies, CallCurrencyRates), each sent
// with the result pair @prm_AppCode = 0 and @prm_ErrorMsg = 256 blanks.

#include "QueryDataSet.h"

// True when the call just run through `ds` was taken; a refusal (negative @prm_AppCode)
// shows its text in a box titled "提示" and gives False.
bool CurrencyCallTaken(TQueryDataSet &ds);
