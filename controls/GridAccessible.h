#pragma once
// The string grid as screen readers and test tools see it: Qt's accessible table, with its
// cells (their shown text, the current one focused, the selected ones selected), the column
// captions as header cells and the rows selected in the grid.

// Registers the grid's accessible table with Qt once; the grid calls it when it is made.
void InstallGridAccessibility();