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
#include <QStringList>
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
    struct RangeEntry {
        explicit RangeEntry(const TwawXLSRange *r) : range(r) {}
        const TwawXLSRange *range;
        int xf = 15;
        int sst = -1;
        int font = 0;
        int format = 0;
        int formula = -1; // index into m_tokens
    };

    void reset(const TwawXLSWorkbook &workbook);
    int colorIndex(TwawColor color);
    int paletteIndex(QRgb color);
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
    std::vector<RangeEntry> m_ranges;
    std::vector<int> m_sheetFirstRange; // first entry of each sheet in m_ranges
    std::vector<TwawFont> m_fonts;
    std::vector<int> m_fontColors; // palette index of each font's colour
    std::vector<std::pair<int, QString>> m_formats;
    std::vector<QByteArray> m_cellFormats;
    QStringList m_strings;
    std::vector<QByteArray> m_tokens; // compiled formulas
    TwawOfficeArt m_pictures;
    TwawExcelFormulaCompiler m_compiler; // gathers the external references too
};
