#pragma once

// Pictures of a workbook in the drawing form of the .xls format: every picture as a
// PNG in the drawing group of the globals, and per sheet one drawing with a picture
// shape anchored to the cells, each shape followed by its OBJ record.

#include "wawBytes.h"
#include "wawXLSWorkbook.h"

#include <vector>

class TwawOfficeArt {
public:
    void Build(const TwawXLSWorkbook &workbook);
    bool Empty() const { return m_png.empty(); }
    // Data of the MSODRAWINGGROUP record.
    QByteArray DrawingGroup() const;
    // MSODRAWING and OBJ records of one sheet's pictures.
    void WriteSheet(TwawBiffStream &out, int sheetIndex) const;

private:
    struct Drawing {
        int sheet;
        int firstPicture; // index into m_png
        int pictures;
    };
    const TwawXLSWorkbook *m_wb = nullptr;
    std::vector<QByteArray> m_png;
    std::vector<Drawing> m_drawings;
};
