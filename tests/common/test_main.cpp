#include "Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef LEDRA_TEST_APPLICATION
#include LEDRA_TEST_APPLICATION_HEADER
using TestApplication = LEDRA_TEST_APPLICATION;
#else
using TestApplication = QApplication;
#endif

// Every test binary runs with one application object (the program's own where the folder's
// tests need it), offscreen unless a display is asked for, and the program's font substitutes.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    InstallFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
