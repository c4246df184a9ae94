#include <Fonts.h>

#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs with one QApplication, offscreen unless a display is asked for, and
// the program's font substitutes.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
