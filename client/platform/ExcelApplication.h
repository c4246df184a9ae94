#pragma once
// Stand-in for the spreadsheet program's automation object: workbooks of sheets filled
// through A1 ranges, kept in the workbook model and, when the application is made
// visible, written as .xls files and handed to the desktop's spreadsheet program.

#include "wawXLSWorkbook.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TExcelWorkbook;

// A block of cells named in A1 notation ("B2" or "A1:AZ6").
class TExcelRange {
public:
    TExcelRange(TwawXLSWorksheet *sheet, const QString &address);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int Bottom() const { return m_bottom; }
    // One assignment of a row-by-row array of texts, as a user would type them: a leading
    // "'" keeps the rest as text, a text that reads as a number becomes that number,
    // anything else stays text. Cells beyond the array are left empty.
    void SetValue(const std::vector<QStringList> &rows);
    // Continuous borders (line style 1) on every cell of the range.
    void SetBorderLineStyle(int lineStyle);

private:
    TwawXLSRange *Cell(int col, int row);
    TwawXLSWorksheet *m_sheet;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

class TExcelWorkbook {
public:
    explicit TExcelWorkbook(const QString &name);
    const QString &Name() const { return m_name; }
    TwawXLSWorkbook &Book() { return m_book; }
    // Sheets count from 1.
    TwawXLSWorksheet *Sheet(int index) const;
    TwawXLSWorksheet *SheetByName(const QString &name) const;
    TwawXLSWorksheet *AddSheet();

private:
    QString m_name;
    TwawXLSWorkbook m_book;
};

// Column letters of the n-th column (1 = "A", 27 = "AA").
QString ExcelColumnLetters(int n);

class TExcelApplication {
public:
    // Fails with EAutomationError when the desktop has no program for .xls files.
    static std::unique_ptr<TExcelApplication> Create();

    // A new workbook with one sheet, "Sheet1"; a name becomes its file name when shown.
    TExcelWorkbook *AddWorkbook(const QString &name = QString());
    int WorkbookCount() const { return int(m_books.size()); }
    TExcelWorkbook *Workbook(int index) const { return m_books[size_t(index)].get(); }
    // Making the application visible writes every workbook not shown yet and opens it.
    void SetVisible(bool visible);
    const QStringList &ShownFiles() const { return m_shown; }

private:
    TExcelApplication() = default;
    std::vector<std::unique_ptr<TExcelWorkbook>> m_books;
    QStringList m_shown;
};
