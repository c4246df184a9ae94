#pragma once
// F1 outside a window's own help button: the help page of the window in front.

#include <QString>

class QWidget;

// The help topic of a window with this title: the title (before its "【"), when the help link
// file names it; else the top menu of the command of that caption (or of the part after
// "--"), when the link file names the menu; else empty (the start page).
QString HelpTopicForWindow(const QString &title);

// Opens the page of the main window's active MDI child, or the start page when none is open.
void ShowHelpForActiveWindow(QWidget *mainWindow);
