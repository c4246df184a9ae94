/*
 * Turns a grid's displayed text into a spreadsheet workbook, a word processor table or a
 * GBK-encoded HTML file, and runs the header menu's export commands. The spreadsheet and word
 * exports take the first GridExportRowCount rows, which leaves out blank rows at the bottom, and
 * read every cell by display position with GetCellAt. The spreadsheet export uses the automation
 * program when one can be created, and otherwise builds the workbook in memory and saves it to a
 * file the operator picks. Failures are thrown as EGridError, which RunExportMenuItem catches and
 * shows in a message box; the grid's ExportTo methods only forward to these functions.
 */
#include "GridExport.h"

#include "DesktopFiles.h"
#include "ExcelApplication.h"
#include "FileRoutines.h"
#include "GbkText.h"
#include "StringExGrid.h"
#include "WordApplication.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace {
// The hourglass for the length of an export.
struct TWaitCursor {
    // Setting in the constructor and restoring in the destructor keeps the override cursor stack
    // balanced even when an export throws, because the destructor runs during unwinding.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A row is blank when every column's cell is empty after trimming; a grid with no columns counts
// every row as blank.
bool RowBlank(const TStringExGrid &grid, int row)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        if (!grid.GetCellAt(c, row).trimmed().isEmpty())
            return false;
    return true;
}

// Kinds the sheet is to read as numbers.
bool ExportsAsNumber(TDataTypePro kind)
{
    // ExportGridToExcel gives every other kind, dates and plain text included, a leading
    // apostrophe so the sheet keeps it as typed text.
    switch (kind) {
    case dpInteger: case dpQuantity: case dpPrice: case dpCurrency: case dpDiscount: case dpTaxRate: case dpOrderNo:
        return true;
    default:
        return false;
    }
}

// Text for HTML: markup characters escaped, characters GBK cannot hold as references.
QString HtmlText(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        default: break;
        }
        // A surrogate pair becomes one numeric reference to its full code point, e.g. the pair
        // D83D DE00 (U+1F600) gives &#128512;, and the low half is then skipped.
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (c.unicode() >= 0x80 && ToGbk(QString(c)).size() != 2) {
            // Not in GBK, or only in the code page's single-byte extras (the euro sign),
            // which GBK readers do not all know.
            out += QStringLiteral("&#%1;").arg(c.unicode());
        } else {
            // ASCII and characters that GBK stores in two bytes are kept as they are, since the
            // file is written in GBK.
            out += c;
        }
    }
    return out;
}
} // namespace

// Walks from the bottom row up, and nextBlank starts true so that trailing blank rows are not
// counted. For example, the rows text, blank, text, blank, blank give: row 4 no, row 3 no, row 2
// yes, row 1 yes (row 2 is not blank), row 0 yes, so m is 3 and the export takes rows 0 to 2.
int GridExportRowCount(const TStringExGrid &grid)
{
    int m = 0;
    bool nextBlank = true;
    for (int r = grid.RowCount() - 1; r >= 0; --r) {
        const bool blank = RowBlank(grid, r);
        if (!blank || !nextBlank)
            ++m;
        nextBlank = blank;
    }
    return m;
}

// Passes on the hook from WorkbookFileDialogExecHook on every call, so a hook that a test sets
// applies to each later save dialog opened here.
QString AskWorkbookFileName(const QString &suggested)
{
    return AskSaveFileName(QStringLiteral("导出到Excel文件"), suggested, QStringLiteral("Excel文件 (*.xls)"), QStringLiteral("xls"),
                           WorkbookFileDialogExecHook());
}

// A function-local static, so there is one hook for the whole process; it stays empty until
// something is assigned through the returned reference.
std::function<int(QFileDialog &)> &WorkbookFileDialogExecHook()
{
    static std::function<int(QFileDialog &)> hook;
    return hook;
}

bool ExportGridToExcel(TStringExGrid &grid, const QString &bookName, const QString &sheetName)
{
    TWaitCursor wait;
    const QString name = bookName.isEmpty() ? grid.window()->windowTitle() : bookName;
    // The workbook is written natively: without a program for .xls files it goes to a file
    // the operator names, as printing without a printer goes to a PDF file.
    std::unique_ptr<TExcelApplication> excel;
    // When Create throws, excel stays null, and the in-memory workbook is used instead of the
    // export stopping.
    try {
        excel = TExcelApplication::Create();
    } catch (const EAutomationError &) {
    }
    // standalone is built even when the program exists, but book points at it only when excel is
    // null; it lives until the end of the function, as long as book is used.
    TExcelWorkbook standalone(name);
    TExcelWorkbook *book = excel ? excel->AddWorkbook(name) : &standalone;
    TwawXLSWorksheet *sheet = book->Sheet(1);
    // Without a sheet name the first sheet is filled; with one, the sheet of that name is used, or
    // a new one is added and named.
    if (!sheetName.isEmpty()) {
        sheet = book->SheetByName(sheetName);
        if (!sheet) {
            sheet = book->AddSheet();
            sheet->SetName(sheetName);
        }
    }

    const int m = GridExportRowCount(grid), n = grid.ColCount();
    std::vector<QStringList> rows(static_cast<size_t>(m));
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) {
            QString text = grid.GetCellAt(c, r);
            text.remove(QLatin1Char('\r'));
            // Row 0 is the header and always stays text. Only columns that have a GridCols entry
            // can be exported as numbers.
            const bool number = r > 0 && c < grid.GridCols().Count() &&
                                ExportsAsNumber(grid.GridCols()[c]->DataTypePro());
            // The sheet stores text that starts with an apostrophe as typed, so values such as 007
            // keep their leading zeros.
            rows[size_t(r)].append(number ? text : QLatin1Char('\'') + text);
        }
    // An empty grid writes no cells but still goes on to save or show the workbook.
    if (m > 0 && n > 0) {
        TExcelRange range(sheet, QStringLiteral("A1:") + ExcelColumnLetters(n) + QString::number(m));
        range.SetValue(rows);
        range.SetBorderLineStyle(1);
    }
    if (!excel) {
        // The wait cursor is lifted while the save dialog is open and set again afterwards, so
        // TWaitCursor's destructor still removes exactly one override.
        QApplication::restoreOverrideCursor();
        // Slashes in the caption would read as folders in the suggested path, so they become
        // underscores.
        const QString path = AskWorkbookFileName(QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".xls"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (path.isEmpty())
            return false;
        QString error;
        if (!book->Book().SaveAsXLS(path, &error))
            throw EGridError(QStringLiteral("不能写入文件%1：%2").arg(path, error));
        return true;
    }
    try {
        // Only reached when the program is running. Showing it hands the workbook to the operator,
        // and an automation failure here is turned into EGridError for the caller's message box.
        excel->SetVisible(true);
    } catch (const EAutomationError &e) {
        throw EGridError(QString::fromStdString(e.what()));
    }
    return true;
}

void ExportGridToWord(TStringExGrid &grid)
{
    TWaitCursor wait;
    std::unique_ptr<TWordApplication> word;
    // Unlike the spreadsheet export there is no file to fall back on: without the program the
    // export stops with EGridError.
    try {
        word = TWordApplication::Create();
    } catch (const EAutomationError &) {
        throw EGridError(QStringLiteral("Word OLE server not found"));
    }
    TWordDocument *doc = word->AddDocument();
    const int m = GridExportRowCount(grid), n = grid.ColCount();
    if (grid.RowCount() > 0 && n > 0) {
        TWordTable *table = doc->AddTable(grid.RowCount(), n);
        // The table's rows and columns count from 1, so cell (r, c) takes the grid's cell (c - 1,
        // r - 1).
        for (int r = 1; r <= m; ++r)
            for (int c = 1; c <= n; ++c) {
                table->SetCellText(r, c, grid.GetCellAt(c - 1, r - 1));
                // Each cell takes its grid column's alignment; cells in columns without a GridCols
                // entry keep the table's default alignment.
                if (c - 1 < grid.GridCols().Count()) {
                    const TAlignment a = grid.GridCols()[c - 1]->Alignment;
                    table->SetCellAlignment(r, c, a == taRightJustify ? waRight : a == taCenter ? waCenter : waLeft);
                }
            }
    }
    try {
        word->SetVisible(true);
    } catch (const EAutomationError &e) {
        throw EGridError(QString::fromStdString(e.what()));
    }
}

QString GridHtml(const TStringExGrid &grid)
{
    QStringList lines{
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=gbk\">"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<B><FONT SIZE=5><P>标题：导出表格数据</P></FONT></B>"),
        QStringLiteral("<FONT FACE=\"宋体\" SIZE=3>"),
        QStringLiteral("<TABLE CELLSPACING=0 BORDER=1 CELLPADDING=1 WIDTH=\"100%\">"),
        QStringLiteral("<TR>"),
    };
    // The caption row is written only when the grid has a fixed row, and it comes from row 0. An
    // empty caption becomes &nbsp; so that the cell keeps its border.
    if (grid.FixedRows() > 0)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const QString caption = grid.GetCellAt(c, 0);
            lines << QStringLiteral("<TD VALIGN=\"TOP\" height=\"23\" bgcolor=\"#CCCCFF\" ><B><P>") +
                         (caption.isEmpty() ? QStringLiteral("&nbsp;") : HtmlText(caption)) +
                         QStringLiteral("</P></B></TD>");
        }
    lines << QStringLiteral("</TR>");
    // Data rows start after the fixed rows, so a grid with no fixed rows exports row 0 as data.
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        lines << QStringLiteral("<TR>");
        for (int c = 0; c < grid.ColCount(); ++c)
            lines << QStringLiteral("<TD VALIGN=\"TOP\">")
                  << QStringLiteral("<P>") + HtmlText(grid.GetCellAt(c, r)) + QStringLiteral("</P></TD>");
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</TABLE>") << QStringLiteral("</FONT>") << QStringLiteral("</BODY>")
          << QStringLiteral("</HTML>");
    // Every line ends in CR LF, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool ExportGridToHtml(const TStringExGrid &grid, const QString &fileName)
{
    QFile file(fileName);
    // The checks run in order and stop early: a failed open skips the write, and a failed write
    // skips the flush. Any failure leads to the message box.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ToGbk(GridHtml(grid))) < 0 ||
        !file.flush()) {
        file.close();
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("不能建立文件") + fileName, QStringLiteral("myok"),
                        QString(), QStringLiteral("info2"));
        return false;
    }
    file.close();
    // The file is opened only after it is closed, so the viewer reads the complete file.
    TCustomExGrid::OpenDocument(fileName);
    return true;
}

void RunExportMenuItem(TStringExGrid &grid, const QString &itemName)
{
    try {
        if (itemName == QLatin1String("HMenuItem3")) {
            grid.ExportToExcel();
        } else if (itemName == QLatin1String("HMenuItem4")) {
            grid.ExportToWord();
        } else if (itemName == QLatin1String("HMenuItem5")) {
            // Only the HTML export asks for a file here. The spreadsheet export asks only when it
            // has no program to show the workbook in.
            const QString file = QFileDialog::getSaveFileName(
                &grid, QString(), grid.window()->windowTitle() + QStringLiteral(".Htm"),
                QStringLiteral("Internet 超文本 (*.Htm *.Html)"));
            if (!file.isEmpty())
                grid.ExportToHtml(file);
        }
    } catch (const EGridError &e) {
        // An EGridError from any of the three exports ends up here; other exception types go on to
        // the caller.
        ShowMessageForm(QStringLiteral("提示"), QString::fromStdString(e.what()), QStringLiteral("myok"), QString(),
                        QStringLiteral("info2"));
    }
}

// ---- the grid's export operations ------------------------------------------------------------------

void TStringExGrid::ExportToExcel(const QString &bookName, const QString &sheetName)
{
    ExportGridToExcel(*this, bookName, sheetName);
}

void TStringExGrid::ExportToWord(const QString &docName)
{
    Q_UNUSED(docName);  // the document stays unnamed, as the word processor leaves a new one
    ExportGridToWord(*this);
}

void TStringExGrid::ExportToHtml(const QString &fileName)
{
    ExportGridToHtml(*this, fileName);
}
