/*
 * Turns the active window's title into a help topic and opens it. The print section of the title
 * is tried first, then the top menu of the command named by its last "--" part, each only when the
 * help link file lists it.
 */
#include "WindowHelp.h"

#include "HelpFiles.h"
#include "MainCommands.h"
#include "PrintButton.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QString HelpTopicForWindow(const QString &title)
{
    const QString topic = FormPrintSection(title);
    if (topic.isEmpty())
        return {};
    if (!ReadHelpLink(topic, QString()).isEmpty())
        return topic;
    // Lists are titled "基本信息--<command>".
    const QString caption = topic.section(QStringLiteral("--"), -1);
    if (const TMainCommand *command = FindMainCommand(caption)) {
        const QString menu = CommandMenu(*command).section(QLatin1Char('/'), 0, 0);
        if (!ReadHelpLink(menu, QString()).isEmpty())
            return menu;
    }
    return {};
}

void ShowHelpForActiveWindow(QWidget *mainWindow)
{
    QString title;
    if (const QMdiArea *area = mainWindow ? mainWindow->findChild<QMdiArea *>() : nullptr)
        if (const QMdiSubWindow *active = area->activeSubWindow(); active && active->widget())
            title = active->widget()->windowTitle();
    // With no active window the title is empty, the topic is empty, and the start page opens.
    ShowHelp(HelpTopicForWindow(title));
}
