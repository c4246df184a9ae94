/*
 * Places a window in the MDI area of a main window found above the given parent, and finds the
 * main window among top-level widgets.
 */
#include "ShowMdiChild.h"

#include "uMainWindow.h"

#include <QApplication>

void ShowMdiChild(QWidget *window, QWidget *parent)
{
    for (QWidget *w = parent; w; w = w->parentWidget())
        if (auto *main = qobject_cast<TfrmMainWindow *>(w)) {
            main->AddMdiChild(window);
            return;
        }
    window->show();
}

QWidget *FindMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TfrmMainWindow *>(w))
            return main;
    return nullptr;
}
