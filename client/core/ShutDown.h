#pragma once
// Closing the main window: the question when windows are still open, and the automatic
// backup that runs when the program closes.

#include <QMainWindow>
#include <functional>

// Ends the program's event loop; set by the program (tests leave it empty or watch it).
extern std::function<void()> EndProgramHook;

// After the main window closed for good: every other window of the program closes (help,
// tool windows, hidden forms left behind) and the program ends, so that no process lingers
// with its connection open.
void EndProgram(const QMainWindow *mainWindow);

// The windows open inside the main window (its MDI area's windows, the home page among them).
int OpenChildWindows(const QMainWindow *mainWindow);

// The main window's close query: true when it may close. closing: the login was cancelled,
// nothing is asked and nothing backed up. More than one open window: the operator confirms.
bool MainWindowCloseQuery(bool closing, int openWindows);
