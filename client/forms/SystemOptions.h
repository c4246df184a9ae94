#pragma once
// The account set's hundred numbered yes/no options and its decimal settings, loaded after
// login and after a change of operator.

#include <QString>

// Index 1..100 (0 unused); all off until loaded.
extern bool SystemOptions[101];
// Option 95 as last loaded: the operation log is written only while it is on.
extern bool WorkLogEnabled;

// Option 61 is always off; numbers outside 1..100 are off.
bool GetSysOption(int number);
// Reads the set's state again (SetState.h): its options into SystemOptions, the five
// decimal parameters into the formats and the zero tolerance, option 95 into
// WorkLogEnabled. False (nothing changed) when the state cannot be read.
bool LoadSystemOptions();
class TQueryDataSet;
// ReadSystemOptions's option rows (ConID, STATS, ShortName, ISJINXIAOCUN) into the data set; False,
// after the result-code message, when they cannot be read.
bool OpenSystemOptions(TQueryDataSet &ds);
// Loads the options, runs the system parameters window in the mode ('C' finance, 'J'
// inventory) and loads them again afterwards.
void ShowConfigForm(QChar mode);
