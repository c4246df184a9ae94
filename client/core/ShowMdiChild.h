#pragma once
// The one way a module window opens: as an MDI child of the main window when it has one,
// as a window of its own otherwise (tests, a window opened before the main window).

class QWidget;

// Adds `window` to the main window that is `parent` or one of its ancestors, else shows it.
void ShowMdiChild(QWidget *window, QWidget *parent);

// Closes a window opened by ShowMdiChild, its tab with it.
void CloseMdiChild(QWidget *window);

// The program's main window among the top-level windows; null before it is created.
QWidget *FindMainWindow();
