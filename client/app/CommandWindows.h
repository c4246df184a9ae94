#pragma once
// Enables the main window's commands whose windows the program holds: one registration per
// window, made before the main window is created.

void RegisterCommandWindows();
