/*
 * Routes a module window to the program's main window: ShowMdiChild walks up from the parent to
 * the first TfrmMainWindow and hands the window to it, else shows it alone; CloseMdiChild closes
 * the enclosing sub-window when there is one.
 */
#include "ShowMdiChild.h"

#include "uMainWindow.h"

#include <QApplication>
#include <QMdiSubWindow>

void ShowMdiChild(QWidget *window, QWidget *parent)
{
    for (QWidget *w = parent; w; w = w->parentWidget())
        if (auto *main = qobject_cast<TfrmMainWindow *>(w)) {
            main->AddMdiChild(window);
            return;
        }
    window->show();
}

void CloseMdiChild(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

QWidget *FindMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TfrmMainWindow *>(w))
            return main;
    return nullptr;
}
