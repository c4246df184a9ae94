/*
 * Decides whether the main window may close: it counts MDI sub-windows, asks before forcing an
 * exit while windows are open, then runs the optional backup hook.
 */
#include "ShutDown.h"

#include "ClientLog.h"
#include "uMessageForm.h"

#include <QMdiArea>

std::function<void()> RunAutoBackupHook;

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
    // Only the exact answer "myok" continues; any other answer cancels the exit. A single open
    // window passes without asking.
    if (openWindows > 1
        && ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你有窗口还未关闭，是否强制退出系统？"),
                           QStringLiteral("myokcancel"), QString(), QStringLiteral("info"))
               != QLatin1String("myok"))
        return false;
    // An unset hook is skipped, and a std::exception from the backup is only logged, so the exit
    // still goes ahead.
    if (RunAutoBackupHook) {
        try {
            RunAutoBackupHook();
        } catch (const std::exception &e) {
            qCWarning(lcClient) << "automatic backup failed:" << e.what();
        }
    }
    return true;
}
