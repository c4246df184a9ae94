#pragma once
// A tool bar with no visible item is an empty strip: hide it while that lasts.

class QToolBar;

// Keeps bar hidden while none of its actions is visible (separators do not count) and shows
// it again once one is, unless it was hidden for another reason.
void HideWhileEmpty(QToolBar *bar);
