#pragma once
// Disabled menu items, toolbar buttons and buttons say why they are disabled: while the mouse
// rests on one, its status tip stands in the window's status bar (Qt shows the tips of enabled
// items only).

class QMainWindow;

// Watches the whole program for the window's status bar; the watch ends with the window.
void ShowDisabledTips(QMainWindow *window);
