#pragma once
// Exports of a string grid's text as displayed, by display position (fixed columns and
// the header row included, hidden columns at the end): a spreadsheet workbook, a word
// processor table, or an HTML table file.

#include <QString>
#include <functional>

class QFileDialog;

class TStringExGrid;

// Rows that carry text: a row counts when it or the row after it is not blank; the
// export takes that many rows from the top.
int GridExportRowCount(const TStringExGrid &grid);

// Fills a new workbook of the spreadsheet stand-in and shows it. An empty book name
// becomes the caption of the grid's window; with a sheet name the sheet of that name is
// used (added when missing). Without a spreadsheet program the workbook is saved to the
// file the operator names (AskWorkbookFileName); false when he cancels. Throws EGridError
// when the workbook cannot be written or shown.
bool ExportGridToExcel(TStringExGrid &grid, const QString &bookName, const QString &sheetName);
// Asks where to save a workbook ("导出到Excel文件"); empty when cancelled. A name without the
// suffix gets ".xls".
QString AskWorkbookFileName(const QString &suggested);
// When set, runs the dialog of AskWorkbookFileName in place of its exec(): tests answer it
// there, on the dialog itself.
std::function<int(QFileDialog &)> &WorkbookFileDialogExecHook();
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
