#pragma once
// The demonstration books logged in as the login wizard does, on a server of the test's own,
// for window tests that change the cashier's data.

#include "LoggedInTest.h"

class FreshDemoCashierTest : public LoggedInTest {
public:
    FreshDemoCashierTest() : LoggedInTest([] {
        LoginOptions options = LoginOn(LoginSet::DemoBooks);
        options.serverPerTest = true;
        return options;
    }()) {}
};
