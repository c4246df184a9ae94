#include "Fonts.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef LEDRA_TEST_APPLICATION
#include LEDRA_TEST_APPLICATION_HEADER
using TestApplication = LEDRA_TEST_APPLICATION;
#else
using TestApplication = QApplication;
#endif

namespace {

// GoogleTest skips the tests of a suite whose SetUpTestSuite failed, and CTest counts a
// skipped test as no failure: such a test ends the run failed before it is marked skipped.
class FailedSuiteSetUpFails : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (!suite || !suite->ad_hoc_test_result().Failed())
            return;
        std::printf("the set-up of %s failed, so %s cannot run\n", suite->name(), test.name());
        std::fflush(stdout);
        std::exit(1);
    }
};

} // namespace

// Every test binary runs with one application object (the program's own where the folder's
// tests need it), offscreen unless a display is asked for, and the program's font substitutes.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    InstallFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailedSuiteSetUpFails);
    return RUN_ALL_TESTS();
}
