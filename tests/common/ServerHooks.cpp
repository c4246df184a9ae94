/*
 * Records which gtest test last claimed the server hooks, so that ServerProcess can fail a test
 * that reaches a hook unclaimed; whether claim succeeds depends only on LEDRA_TEST_HOOKS.
 */
#include "ServerHooks.h"

namespace serverhooks {

namespace {

// The test that claimed the hooks last.
const ::testing::TestInfo *claimedBy = nullptr;

} // namespace

bool claim()
{
    claimedBy = ::testing::UnitTest::GetInstance()->current_test_info();
#ifdef LEDRA_TEST_HOOKS
    return true;
#else
    return false;
#endif
}

void requireClaimed(const char *hook)
{
    const ::testing::TestInfo *running = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!running || running != claimedBy)
        ADD_FAILURE() << "this test uses the server's test hook " << hook
                      << " without SKIP_WITHOUT_SERVER_HOOKS(): it fails in a build without hooks";
}

} // namespace serverhooks
