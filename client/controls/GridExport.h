#pragma once
// Exports of a string grid's text as displayed, by display position (fixed columns and
// the header row included, hidden columns at the end): a spreadsheet workbook, a word
// processor table, or an HTML table file.

#include <QString>

class TStringExGrid;

// Rows that carry text: a row counts when it or the row after it is not blank; the
// export takes that many rows from the top.
int GridExportRowCount(const TStringExGrid &grid);

// Fills a new workbook of the spreadsheet stand-in and shows it. An empty book name
// becomes the caption of the grid's window; with a sheet name the sheet of that name is
// used (added when missing). Throws EGridError when no spreadsheet program is installed.
void ExportGridToExcel(TStringExGrid &grid, const QString &bookName, const QString &sheetName);
// Fills a table in a new document of the word processor stand-in and shows it. Throws
// EGridError when no word processor is installed.
void ExportGridToWord(TStringExGrid &grid);
// The grid as an HTML table in GBK; then the file is opened. A file that cannot be
// written is reported in a message box. Returns whether the file was written.
bool ExportGridToHtml(const TStringExGrid &grid, const QString &fileName);
// The export commands of the grid's header menu ("HMenuItem3" Excel, "HMenuItem4" Word,
// "HMenuItem5" HTML after a save dialog); a failure is shown in a message box. Other
// names do nothing.
void RunExportMenuItem(TStringExGrid &grid, const QString &itemName);
// The HTML text itself.
QString GridHtml(const TStringExGrid &grid);
