#pragma once
// The window tests of the shared forms and of administration log in through the real login
// road on the demonstration set, each test on a server of its own (they change the set),
// with 15 March 2024 as the working date.

#include "LoggedInTest.h"

class FormsTest : public LoggedInTest
{
public:
    FormsTest()
        : LoggedInTest([] {
              LoginOptions options;
              options.workingDate = QDate(2024, 3, 15);
              options.serverPerTest = true;
              return options;
          }())
    {
    }
};
