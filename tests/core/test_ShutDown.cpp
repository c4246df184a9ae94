// Closing the main window: the question while windows are open, and the automatic backup.
#include "ShutDown.h"
#include "MainCommands.h"
#include "uMessageForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// closing marks a close from a cancelled login, answer is the button the scripted message returns,
// closes is the expected result, and backedUp says whether AutoBackup should run once.
struct CloseCase {
    bool closing;
    int openWindows;
    const char *answer;   // nullptr: no question expected
    bool closes;
    bool backedUp;
};

} // namespace

TEST(ShutDown, QuestionOnlyWithWindowsOpenAndBackupOnlyWhenClosing)
{
    // Nothing is asked while at most the home page is open. With two or more windows, "myok"
    // closes with a backup and "mycancel" keeps the program open without one.
    const CloseCase cases[] = {
        {true, 5, nullptr, true, false},        // cancelled login: nothing asked, no backup
        {false, 1, nullptr, true, true},        // only the home page
        {false, 0, nullptr, true, true},
        {false, 2, "myok", true, true},
        {false, 3, "mycancel", false, false},
    };
    for (const CloseCase &c : cases) {
        int backups = 0;
        StartUpWindows().AutoBackup = [&] { ++backups; };
        // With an empty list, no message is expected; the script records every message in Shown.
        TMessageFormScript script(c.answer ? QStringList{QLatin1String(c.answer)} : QStringList{});
        EXPECT_EQ(MainWindowCloseQuery(c.closing, c.openWindows), c.closes) << c.openWindows;
        EXPECT_EQ(backups, c.backedUp ? 1 : 0) << c.openWindows;
        // This is an ASSERT so Shown[0] is never read when nothing was shown.
        ASSERT_EQ(script.Shown.size(), c.answer ? 1 : 0) << c.openWindows;
        if (c.answer) {
            EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("你有窗口还未关闭，是否强制退出系统？"));
            EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myokcancel"));
        }
    }
    StartUpWindows().AutoBackup = nullptr;
}

TEST(ShutDown, FailingBackupDoesNotKeepTheProgramOpen)
{
    StartUpWindows().AutoBackup = [] { throw std::runtime_error("disk full"); };
    // The backup throws, yet the close query still returns true.
    EXPECT_TRUE(MainWindowCloseQuery(false, 1));
    StartUpWindows().AutoBackup = nullptr;
}

TEST(ShutDown, OpenWindowsAreTheMdiAreasWindows)
{
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    // OpenChildWindows counts the sub-windows of the window's central QMdiArea.
    EXPECT_EQ(OpenChildWindows(&window), 0);
    area->addSubWindow(new QWidget)->show();
    area->addSubWindow(new QWidget)->show();
    EXPECT_EQ(OpenChildWindows(&window), 2);
}
