#pragma once

// Writes a workbook as a small web site that a browser shows like a workbook: a
// frameset F with a row of sheet tabs above and one page per sheet below, kept with
// the tabs and the pictures in the folder "<F without extension>_files". Pages are
// UTF-8 and say so; each sheet is a table whose cells carry CSS classes.

#include "wawXLSWorkbook.h"

#include <QStringList>

class TwawHTMLWriter : public TwawCustomWriter {
public:
    bool Save(const TwawXLSWorkbook &workbook, const QString &fileName) override;

    // Texts as the pages show them: markup characters as entities, line breaks as
    // <BR>, runs of blanks kept with &nbsp;.
    static QString Escape(const QString &text);
    // CSS of a range's font and of its borders, fill and alignment.
    static QString FontStyle(const TwawFont &font);
    static QString CellStyle(const TwawCellStyle &style);

private:
    bool writeFile(const QString &path, const QString &text);
    QString sheetPage(const TwawXLSWorksheet &sheet, const QString &pagePath, bool &ok);
};
