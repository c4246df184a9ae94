#pragma once
// "WinPrint.Dat": the print menu's chosen styles and the print setup's switches, per window.

#include <QString>

// The file in the program's data folder; tests point it elsewhere.
QString WinPrintFileName();
void SetWinPrintFileName(const QString &fileName);
