/*
 * Builds spreadsheet workbooks in memory and, on request, writes them as .xls files that the
 * desktop's program for that type opens. TExcelRange turns an A1 address into a 0-based rectangle
 * with ordered corners and writes texts or borders one cell at a time through the worksheet's
 * AddRange. TExcelWorkbook owns one workbook model that starts with one sheet. TExcelApplication
 * can only be made through Create, which refuses when the desktop has no program for the .xls
 * type. It keeps its workbooks in creation order, and SetVisible(true) saves and opens those not
 * shown yet.
 */
#include "ExcelApplication.h"

#include "DesktopFiles.h"

#include <QRegularExpression>

namespace {
// "AB12" into 0-based column and row.
void ParseCell(const QString &ref, int &col, int &row)
{
    // Letters are limited to three and digits to seven; a row number of 0 passes the pattern but
    // is rejected on the next line.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
    const auto m = re.match(ref.trimmed());
    if (!m.hasMatch() || m.captured(2).toInt() < 1)
        throw EAutomationError(QStringLiteral("Range \"%1\" is not a cell address").arg(ref));
    col = 0;
    // Letters count in bijective base 26 and are then made 0-based: "AB12" gives 1*26+2 = 28, so
    // col 27 and row 11.
    for (QChar c : m.captured(1).toUpper())
        col = col * 26 + (c.unicode() - u'A' + 1);
    col -= 1;
    row = m.captured(2).toInt() - 1;
}

// A number as the sheet reads typed input: optional sign, digits with optional thousands
// commas, a decimal point.
bool ReadsAsNumber(const QString &text, double &value)
{
    // The pattern also accepts blank text or a lone sign, so a digit is required as well. Commas
    // must group digits by exactly three: "1,234.5" matches, while "12,34" stays text.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?\\s*$"));
    if (!re.match(text).hasMatch() || !text.contains(QRegularExpression(QStringLiteral("\\d"))))
        return false;
    QString plain = text.trimmed();
    // The commas are dropped before converting, so "1,234.5" becomes 1234.5 and ".5" becomes 0.5.
    plain.remove(QLatin1Char(','));
    bool ok = false;
    value = plain.toDouble(&ok);
    return ok;
}
} // namespace

QString ExcelColumnLetters(int n)
{
    QString letters;
    // This is the inverse of the letter count in ParseCell. For n = 28, (27 % 26) gives 'B' and n
    // becomes 1, which gives 'A', so the result is "AB". An n of 0 or less yields an empty string.
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

TExcelRange::TExcelRange(TwawXLSWorksheet *sheet, const QString &address) : m_sheet(sheet)
{
    // Two or more colons are rejected here; an empty part fails inside ParseCell.
    const QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() > 2)
        throw EAutomationError(QStringLiteral("Range \"%1\" is not a cell address").arg(address));
    ParseCell(parts.first(), m_left, m_top);
    m_right = m_left;
    m_bottom = m_top;
    if (parts.size() == 2)
        ParseCell(parts.last(), m_right, m_bottom);
    // Corners may come in any order: "C3:A1" gives columns 0..2 and rows 0..2.
    if (m_right < m_left)
        std::swap(m_left, m_right);
    if (m_bottom < m_top)
        std::swap(m_top, m_bottom);
}

TwawXLSRange *TExcelRange::Cell(int col, int row)
{
    // Each cell access asks the sheet for a one-cell range.
    return m_sheet->AddRange(col, row, col, row);
}

void TExcelRange::SetValue(const std::vector<QStringList> &rows)
{
    // Writing stops at whichever ends first, the range or the array. Cells with no matching text
    // are not touched.
    for (int r = m_top; r <= m_bottom && size_t(r - m_top) < rows.size(); ++r) {
        const QStringList &texts = rows[size_t(r - m_top)];
        for (int c = m_left; c <= m_right && c - m_left < texts.size(); ++c) {
            const QString &text = texts[c - m_left];
            double number = 0;
            // The apostrophe test comes first, so "'007" is stored as the text "007" rather than
            // the number 7. An empty text writes nothing, so a cell's earlier content stays.
            if (text.startsWith(QLatin1Char('\'')))
                Cell(c, r)->SetValue(text.mid(1));
            else if (ReadsAsNumber(text, number))
                Cell(c, r)->SetValue(number);
            else if (!text.isEmpty())
                Cell(c, r)->SetValue(text);
        }
    }
}

void TExcelRange::SetBorderLineStyle(int lineStyle)
{
    // The .xls thin line is what the continuous style looks like in the program.
    const int style = lineStyle == 1 ? 1 : 0;
    // Each cell's style is read, all four edges are set, and the style is written back, so its
    // other style settings are kept. An edge shared by neighbouring cells is set from both sides.
    for (int r = m_top; r <= m_bottom; ++r)
        for (int c = m_left; c <= m_right; ++c) {
            TwawXLSRange *cell = Cell(c, r);
            TwawCellStyle look = cell->Style();
            for (int edge : {wawEdgeLeft, wawEdgeTop, wawEdgeRight, wawEdgeBottom})
                look.Borders[edge].LineStyle = style;
            cell->SetStyle(look);
        }
}

TExcelWorkbook::TExcelWorkbook(const QString &name) : m_name(name)
{
    // Every workbook starts with "Sheet1", named by AddSheet.
    AddSheet();
}

TwawXLSWorksheet *TExcelWorkbook::Sheet(int index) const
{
    // Index 0 or anything above the sheet count throws.
    if (index < 1 || index > m_book.SheetCount())
        throw EAutomationError(QStringLiteral("Invalid index."));
    return m_book.Sheet(index - 1);
}

TwawXLSWorksheet *TExcelWorkbook::SheetByName(const QString &name) const
{
    const int i = m_book.IndexOfSheet(name);
    // An unknown name gives null rather than an exception.
    return i < 0 ? nullptr : m_book.Sheet(i);
}

TwawXLSWorksheet *TExcelWorkbook::AddSheet()
{
    TwawXLSWorksheet *sheet = m_book.AddSheet();
    // The name comes from the count after adding, so the second sheet is "Sheet2".
    sheet->SetName(QStringLiteral("Sheet%1").arg(m_book.SheetCount()));
    return sheet;
}

std::unique_ptr<TExcelApplication> TExcelApplication::Create()
{
    if (DefaultApplicationFor(QStringLiteral("application/vnd.ms-excel")).isEmpty())
        throw EAutomationError(QStringLiteral("Invalid class string"));
    return std::unique_ptr<TExcelApplication>(new TExcelApplication);
}

TExcelWorkbook *TExcelApplication::AddWorkbook(const QString &name)
{
    // An unnamed workbook is numbered by the count before it: the third one becomes "Book3".
    const QString bookName = name.isEmpty() ? QStringLiteral("Book%1").arg(m_books.size() + 1) : name;
    m_books.push_back(std::make_unique<TExcelWorkbook>(bookName));
    return m_books.back().get();
}

void TExcelApplication::SetVisible(bool visible)
{
    if (!visible)
        return;
    // m_shown gains one path per workbook in creation order, so its size marks the first workbook
    // not yet shown. If a save or open throws, that workbook's path is not recorded, and the next
    // call starts again from it.
    for (size_t i = size_t(m_shown.size()); i < m_books.size(); ++i) {
        const QString path = NewDocumentPath(m_books[i]->Name(), QStringLiteral("xls"));
        QString error;
        if (!m_books[i]->Book().SaveAsXLS(path, &error) || !OpenWithDesktop(path, &error))
            throw EAutomationError(error);
        m_shown.append(path);
    }
}
