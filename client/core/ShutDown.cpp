/*
 * Closes the program around the main window. The close query asks when more than one child window
 * is open and then runs the registered automatic backup. EndProgram, called after the main window
 * has closed, closes the other top-level windows and then calls EndProgramHook.
 */
#include "ShutDown.h"

#include "ClientLog.h"
#include "MainCommands.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QMdiArea>

std::function<void()> EndProgramHook;

void EndProgram(const QMainWindow *mainWindow)
{
    // Hidden windows that delete on close are closed too, so they are freed rather than left
    // behind.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != mainWindow && (window->isVisible() || window->testAttribute(Qt::WA_DeleteOnClose)))
            window->close();
    if (EndProgramHook)
        EndProgramHook();
}

int OpenChildWindows(const QMainWindow *mainWindow)
{
    int count = 0;
    for (const QMdiArea *area : mainWindow->findChildren<QMdiArea *>())
        count += int(area->subWindowList().size());
    return count;
}

bool MainWindowCloseQuery(bool closing, int openWindows)
{
    if (closing)
        return true;
    // The count includes the home page, so with only the home page open nothing is asked.
    if (openWindows > 1
        && ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你有窗口还未关闭，是否强制退出系统？"),
                           QStringLiteral("myokcancel"), QString(), QStringLiteral("info"))
               != QLatin1String("myok"))
        return false;
    if (const auto &backup = StartUpWindows().AutoBackup) {
        try {
            backup();
        } catch (const std::exception &e) {
            qCWarning(lcClient) << "automatic backup failed:" << e.what();
        }
    }
    return true;
}
