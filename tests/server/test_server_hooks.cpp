// A test that reaches one of the server's test hooks without SKIP_WITHOUT_SERVER_HOOKS()
// fails in the Debug run, so that the Release run, whose server has no hooks, never does.

#include "ServerHooks.h"
#include "ServerProcess.h"

#include <gtest/gtest-spi.h>
#include <string>
#include <vector>

namespace {

// The messages of the non-fatal failures that `reach` reports, kept from the running test.
template <typename Reach>
std::vector<std::string> failuresOf(Reach reach)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        reach();
    }
    std::vector<std::string> failures;
    for (int i = 0; i < results.size(); ++i) {
        if (results.GetTestPartResult(i).nonfatally_failed())
            failures.push_back(results.GetTestPartResult(i).message());
    }
    return failures;
}

TEST(ServerHooks, AHookReachedWithoutTheSkipFailsTheTest)
{
    ServerProcess server;
    const std::vector<std::string> clock = failuresOf([&] { server.advanceClock(1000); });
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_NE(clock[0].find("SKIP_WITHOUT_SERVER_HOOKS"), std::string::npos) << clock[0];

    const std::vector<std::string> crash = failuresOf([] { serverhooks::requireClaimed("VORNSERVER_TEST_CRASH_AT"); });
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_NE(crash[0].find("VORNSERVER_TEST_CRASH_AT"), std::string::npos) << crash[0];
}

TEST(ServerHooks, AHookReachedAfterTheSkipPasses)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    ServerProcess server;
    EXPECT_EQ(failuresOf([&] { server.advanceClock(1000); }).size(), 0u);
    EXPECT_EQ(failuresOf([] { serverhooks::requireClaimed("VORNSERVER_TEST_PAUSE_AT"); }).size(), 0u);
}

TEST(ServerHooks, AClaimHoldsForItsOwnTestAlone)
{
    // A claim of another test (the one before claims) does not count for this one.
    EXPECT_EQ(failuresOf([] { serverhooks::requireClaimed("VORNSERVER_TEST_CLOCK_FILE"); }).size(), 1u);
}

} // namespace
