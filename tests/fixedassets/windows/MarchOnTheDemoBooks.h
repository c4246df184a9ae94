#pragma once
// The fixed-asset window tests log in to the demo books on a day of their current period
// (March), where runs, changes and disposals are dated, each test on a server of its own.

#include "LoggedInTest.h"

inline LoginOptions MarchOnTheDemoBooks()
{
    LoginOptions o = LoginOn(LoginSet::DemoBooks);
    o.workingDate = QDate(QDate::currentDate().year(), 3, 20);
    o.serverPerTest = true;
    return o;
}
