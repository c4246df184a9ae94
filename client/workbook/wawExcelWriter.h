#pragma once

// Writes a workbook as an Excel 97-2003 file: BIFF8 records in the stream "Workbook"
// of a compound document. The globals come from wawExcelWriter.cpp, the sheets from
// wawExcelSheet.cpp.

#include "wawExcelFormula.h"
#include "wawOfficeArt.h"
#include "wawXLSWorkbook.h"

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <array>
#include <vector>

class TwawExcelWriter : public TwawCustomWriter {
public:
    bool Save(const TwawXLSWorkbook &workbook, const QString &fileName) override;
    // The "Workbook" stream of the workbook; throws TwawError (a formula that does not
    // compile).
    QByteArray WorkbookStream(const TwawXLSWorkbook &workbook);

    static const std::array<QRgb, 56> &DefaultPalette();

private:
    // A cell format in use: a sheet's style on single or merged cells, in the order of
    // first use; each one is worked out once, whatever the number of its cells.
    struct UsedFormat {
        int sheet;
        int style;
        bool merged;
        int font = 0;
        int format = 0;
    };

    struct Release;
    void reset(const TwawXLSWorkbook &workbook);
    void writeStream();
    int colorIndex(TwawColor color);
    int paletteIndex(QRgb color);
    void collectFormats();
    void buildFonts();
    void buildFormats();
    void buildCellFormats();
    void buildStrings();
    void compileFormulas();
    void writeGlobals();
    void writeExternals();
    void writeStrings();
    void writeSheet(int sheetIndex);
    void writeRows(int sheetIndex, qint64 indexPos);
    void release();

    const TwawXLSWorkbook *m_wb = nullptr;
    TwawBiffStream m_out;
    std::array<QRgb, 56> m_palette{};
    std::vector<QRgb> m_requested;
    QHash<QRgb, int> m_colorIndex;
    bool m_paletteChanged = false;
    std::vector<UsedFormat> m_used;
    // Per sheet and style: the cell format numbers for single and merged cells.
    std::vector<std::vector<std::array<int, 2>>> m_xf;
    // Per sheet and range: the SST index of a text, the m_tokens index of a formula, or -1.
    std::vector<std::vector<int>> m_cellRef;
    int m_stringCount = 0;
    std::vector<TwawFont> m_fonts;
    std::vector<int> m_fontColors; // palette index of each font's colour
    std::vector<std::pair<int, QString>> m_formats;
    std::vector<QByteArray> m_cellFormats;
    std::vector<QByteArray> m_tokens; // compiled formulas
    TwawOfficeArt m_pictures;
    TwawExcelFormulaCompiler m_compiler; // gathers the external references too
};
