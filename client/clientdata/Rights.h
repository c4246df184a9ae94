#pragma once
// The rights gate every command and many buttons ask before they act, and the readers of
// the account set's state that nearly every module asks before it opens.

#include <QString>

// Rights as numbered: 0 the system administrator's, 10 the accounting supervisor's (or the
// administrator's), 1..999 a position of the session's rights string, 1000 and up always.
// The administrator passes every check. With ShowMessage a refusal beeps and says why.
bool HasRight(int Right, bool ShowMessage = true);

// Read afresh from the server's system parameters on every call; a missing one reads empty.
// True while the books are not opened ("INIOVER" is 0).
bool IsLedgerNotOpened();
// True while the cashier is not started ("RPInitOver" empty or exactly "0").
bool IsCashierNotStarted();
int GetCashierOpenMonth();
// "period", limited to 0..12.
int GetCurrentPeriod();
// "period" as stored, not limited.
int GetPeriodSetting();
// GetPeriodSetting with a leading "0" below 10.
QString GetPeriodText();
// "JXCAndCW" is exactly "1".
bool IsJxcAndCw();
