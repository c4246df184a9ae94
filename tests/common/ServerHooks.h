#pragma once
// The server's test hooks (server/session/TestHooks.h: the crash and pause steps, the login
// clock) are compiled into a Debug build only. A test that uses one starts with
//
//   SKIP_WITHOUT_SERVER_HOOKS();
//
// (in its body, or in its fixture's SetUp), so that it skips, saying why, against a server
// built without them. ServerProcess fails a test of a build with hooks that reaches one
// without having said so: the Debug run finds the test that a Release run would fail.

#include <gtest/gtest.h>

namespace serverhooks {

// Notes that the running test uses the hooks; whether the server under test has them.
bool claim();
// Fails the running test unless it has claimed the hooks: it is about to use `hook`.
void requireClaimed(const char *hook);

} // namespace serverhooks

#define SKIP_WITHOUT_SERVER_HOOKS()                                                                          \
    do {                                                                                                     \
        if (!serverhooks::claim())                                                                           \
            GTEST_SKIP() << "the server of this build has no test hooks (crash and pause steps, test clock)"; \
    } while (false)
