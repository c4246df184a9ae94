/*
 * Turns a TwawXLSWorkbook into the "Workbook" record stream and, in Save, wraps it in a compound
 * document. writeStream runs fixed passes in order. collectFormats finds each style and merge pair
 * in use, buildFonts and buildFormats give each one a font and number format, buildCellFormats
 * encodes and merges cell format records into m_xf, and buildStrings numbers the text cells. After
 * that come the globals, the sheet entries, external references, the drawing group and the string
 * table, then each sheet. All colours share one 56-entry palette through colorIndex, which may
 * overwrite entries that are neither basic nor already requested. reset must come before the
 * passes, and Release clears the tables when the call ends, even by exception.
 */
#include "wawExcelWriter.h"

#include "wawBytes.h"
#include "wawCompoundFile.h"
#include "wawOfficeArt.h"

#include <QSaveFile>
#include <algorithm>

// Returns one function-local table built on first use; reset copies it into m_palette, so slots
// replaced during one save never carry into the next. A colour in slot i is written as index i +
// 8.
const std::array<QRgb, 56> &TwawExcelWriter::DefaultPalette()
{
    static const std::array<QRgb, 56> palette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    return palette;
}

// White, black, silver, grey, red, maroon, yellow, olive, lime, green, aqua, teal,
// blue, navy, fuchsia, purple: never given up for a requested colour.
static bool isBasicColor(QRgb c)
{
    static const QRgb basic[] = {0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0xFF0000, 0x800000, 0xFFFF00, 0x808000,
                                 0x00FF00, 0x008000, 0x00FFFF, 0x008080, 0x0000FF, 0x000080, 0xFF00FF, 0x800080};
    return std::find(std::begin(basic), std::end(basic), c) != std::end(basic);
}

// Caches each RGB's index in m_colorIndex, so only the first request for a colour reaches
// paletteIndex. Asking for the same colour again, as writeGlobals does with white for every
// picture, returns the cached index and changes nothing.
int TwawExcelWriter::colorIndex(TwawColor color)
{
    const QRgb c = color.Rgb();
    // A requested colour's entry is never given up, so its index stays valid.
    if (auto it = m_colorIndex.constFind(c); it != m_colorIndex.constEnd())
        return *it;
    // Once c sits in a slot, its entry in m_requested stops later calls from overwriting that
    // slot.
    m_requested.push_back(c);
    const int index = paletteIndex(c);
    m_colorIndex.insert(c, index);
    return index;
}

// Looks for an exact match first, so 0xFF0000 in slot 2 gives 10. Otherwise it takes the first
// slot holding neither a basic colour nor a requested one, and the changed flag makes writeGlobals
// emit the palette. When no slot is free it returns 8: slot 0 holds black, which is basic, so it
// is never replaced and the colour falls back to black.
int TwawExcelWriter::paletteIndex(QRgb c)
{
    for (size_t i = 0; i < m_palette.size(); ++i)
        if (m_palette[i] == c)
            return int(i) + 8;
    // Slots 0 to 15 of the default palette are all basic, so the first new colour lands in slot 16
    // and gets index 24.
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const QRgb p = m_palette[i];
        if (!isBasicColor(p) && std::find(m_requested.begin(), m_requested.end(), p) == m_requested.end()) {
            m_palette[i] = c;
            m_paletteChanged = true;
            return int(i) + 8;
        }
    }
    return 8;
}

// Puts every per-workbook table back to its start state, so one writer can be reused. m_wb only
// points at the workbook, so the workbook must outlive the call. m_pictures is built here so that
// writeStream can later ask whether there are any pictures.
void TwawExcelWriter::reset(const TwawXLSWorkbook &workbook)
{
    m_wb = &workbook;
    m_out = TwawBiffStream();
    m_palette = DefaultPalette();
    m_requested.clear();
    m_colorIndex.clear();
    m_paletteChanged = false;
    m_used.clear();
    m_xf.clear();
    m_cellRef.clear();
    m_stringCount = 0;
    // Four default fonts take the first places; a style font equal to one of them reuses it
    // instead of adding an entry.
    m_fonts.assign(4, TwawFont());
    m_formats.clear();
    m_cellFormats.clear();
    m_compiler.Clear();
    m_fontColors.clear();
    m_pictures.Build(workbook);
    m_tokens.clear();
}

// Gives each sheet one [single, merged] pair per style, both set to -1. The first range using a
// pair marks it 0 and appends a UsedFormat. So a style on 1000 ranges yields one entry, a style
// used both merged and unmerged yields two, and styles no range uses stay -1.
void TwawExcelWriter::collectFormats()
{
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        const TwawXLSWorksheet &sheet = *m_wb->Sheet(s);
        m_xf.emplace_back(size_t(sheet.StyleCount()), std::array<int, 2>{-1, -1});
        for (int i = 0; i < sheet.RangeCount(); ++i) {
            const TwawXLSRange &r = *sheet.Range(i);
            // The bool IsMerged picks slot 1 for merged ranges; StyleIndex must be below the
            // sheet's StyleCount.
            int &xf = m_xf.back()[size_t(r.StyleIndex())][r.IsMerged()];
            if (xf == -1) {
                xf = 0; // numbered by buildCellFormats
                m_used.push_back({s, r.StyleIndex(), r.IsMerged()});
            }
        }
    }
}

// Matches each used format's font against the table by equality and appends it only when it is
// new, so equal fonts on different sheets share one entry and one font record.
void TwawExcelWriter::buildFonts()
{
    for (UsedFormat &u : m_used) {
        const TwawFont &font = m_wb->Sheet(u.sheet)->Style(u.style).Font;
        auto it = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (it == m_fonts.end())
            it = m_fonts.insert(m_fonts.end(), font);
        // Font index 4 does not exist in the format, so positions count from 1.
        u.font = int(it - m_fonts.begin()) + 1;
    }
}

// The eight built-in currency formats. \xF0 is the currency sign "р" of the code page
// they were made in; through GBK it would become U+FFFD or, followed by "_", a CJK
// character that leaves a stray decimal point in formats 41 and 43.
static const char *const kBuiltInFormats[8][2] = {
    {"5", "#,##0\"\xF0.\";\\-#,##0\"\xF0.\""},
    {"6", "#,##0\"\xF0.\";[Red]\\-#,##0\"\xF0.\""},
    {"7", "#,##0.00\"\xF0.\";\\-#,##0.00\"\xF0.\""},
    {"8", "#,##0.00\"\xF0.\";[Red]\\-#,##0.00\"\xF0.\""},
    {"42", "_-* #,##0\"\xF0.\"_-;\\-* #,##0\"\xF0.\"_-;_-* \"-\"\"\xF0.\"_-;_-@_-"},
    {"41", "_-* #,##0_\xF0_._-;\\-* #,##0_\xF0_._-;_-* \"-\"_\xF0_._-;_-@_-"},
    {"44", "_-* #,##0.00\"\xF0.\"_-;\\-* #,##0.00\"\xF0.\"_-;_-* \"-\"??\"\xF0.\"_-;_-@_-"},
    {"43", "_-* #,##0.00_\xF0_._-;\\-* #,##0.00_\xF0_._-;_-* \"-\"??_\xF0_._-;_-@_-"},
};

// Seeds the list with the eight built-in formats. fromLatin1 turns byte 0xF0 into U+00F0, which is
// then replaced with U+0440, so the text no longer depends on a code page. Each non-empty used
// format then takes the number of a case-insensitive match, or the next number from 50. For
// example, "0.000" on two styles shares 50 and "#,##0.0" then gets 51. Empty text keeps format 0.
void TwawExcelWriter::buildFormats()
{
    for (const auto &f : kBuiltInFormats)
        m_formats.push_back({QByteArray(f[0]).toInt(), QString::fromLatin1(f[1]).replace(QChar(0xF0), QChar(0x0440))});
    int next = 50;
    for (UsedFormat &u : m_used) {
        const QString &text = m_wb->Sheet(u.sheet)->Style(u.style).NumberFormat;
        if (text.isEmpty())
            continue;
        auto it = std::find_if(m_formats.begin(), m_formats.end(),
                               [&](const auto &f) { return f.second.compare(text, Qt::CaseInsensitive) == 0; });
        if (it == m_formats.end())
            it = m_formats.insert(m_formats.end(), {next++, text});
        u.format = it->first;
    }
}

// Cell formats 15 to 20: the plain cell format, then the number-format styles.
static const char *const kCellFormatTemplates[6] = {
    "00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2C 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2A 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 09 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2B 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 29 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
};

// Starts with six fixed records numbered 15 to 20, then encodes each used format from its font,
// number format, alignment, borders and fill. A record whose bytes equal an existing one reuses
// it, and m_xf stores position + 15. For example, the first new record sits at position 6 and gets
// 21, and a later style encoding to the same bytes also gets 21. Must run after buildFonts and
// buildFormats, whose numbers it writes.
void TwawExcelWriter::buildCellFormats()
{
    for (const char *t : kCellFormatTemplates)
        m_cellFormats.push_back(QByteArray::fromHex(t));
    // Font colours are requested first, in font-table order.
    for (const TwawFont &f : m_fonts)
        m_fontColors.push_back(colorIndex(f.Color));

    for (const UsedFormat &u : m_used) {
        const TwawCellStyle &r = m_wb->Sheet(u.sheet)->Style(u.style);
        // An edge with line style 0 gets colour 0 without a palette request, so absent borders
        // never take a slot.
        auto edgeColor = [&](int edge) {
            return r.Borders[edge].LineStyle != 0 ? colorIndex(r.Borders[edge].Color) : 0;
        };
        const int diagDown = edgeColor(wawDiagonalDown), diagUp = edgeColor(wawDiagonalUp);
        const int left = edgeColor(wawEdgeLeft), right = edgeColor(wawEdgeRight);
        const int top = edgeColor(wawEdgeTop), bottom = edgeColor(wawEdgeBottom);
        const int fore = colorIndex(r.ForegroundFillPatternColor);
        const int back = colorIndex(r.BackgroundFillPatternColor);

        // The record holds one diagonal style and colour. When both diagonals are set, the up
        // diagonal's style and colour win, and the flags 0x4000 and 0x8000 mark which diagonals
        // are drawn.
        const bool hasDown = r.Borders[wawDiagonalDown].LineStyle != 0;
        const bool hasUp = r.Borders[wawDiagonalUp].LineStyle != 0;
        const int diagStyle = hasUp ? r.Borders[wawDiagonalUp].LineStyle : r.Borders[wawDiagonalDown].LineStyle;
        const int diagColor = hasUp ? diagUp : diagDown;

        QByteArray xf;
        TwawBytes w(xf);
        w.u16(quint32(u.font));
        w.u16(quint32(u.format));
        w.u16(0x0001);
        // Horizontal alignment goes in bits 0 to 2, wrap in bit 3 and vertical alignment in bits 4
        // to 6. For example, horizontal 2 with wrap and vertical 1 gives 0x1A.
        w.u8(quint32(r.HorizontalAlignment & 7) | (r.WrapText ? 0x08 : 0) | quint32((r.VerticalAlignment & 7) << 4));
        w.u8(r.Rotation);
        // The merged flag is the only field that differs between a style's two m_xf slots.
        w.u16(0x7C00 | (u.merged ? 0x0020 : 0));
        // Four 4-bit line styles. For example, left 1, right 2, top 0 and bottom 1 give 0x1021.
        w.u16(quint32(r.Borders[wawEdgeLeft].LineStyle & 15) | quint32(r.Borders[wawEdgeRight].LineStyle & 15) << 4
              | quint32(r.Borders[wawEdgeTop].LineStyle & 15) << 8 | quint32(r.Borders[wawEdgeBottom].LineStyle & 15) << 12);
        w.u16(quint32(left & 0x7F) | quint32(right & 0x7F) << 7 | (hasDown ? 0x4000 : 0) | (hasUp ? 0x8000 : 0));
        // Palette indexes are cut to 7 bits. Only FillPattern 17 sets bit 26; any other pattern
        // leaves it clear.
        w.u32(quint32(top & 0x7F) | quint32(bottom & 0x7F) << 7 | quint32(diagColor & 0x7F) << 14
              | quint32(diagStyle & 15) << 21 | quint32(r.FillPattern == 17 ? 1 : 0) << 26);
        w.u16(quint32(fore & 0x7F) | quint32(back & 0x7F) << 7);

        auto it = std::find(m_cellFormats.begin(), m_cellFormats.end(), xf);
        if (it == m_cellFormats.end())
            it = m_cellFormats.insert(m_cellFormats.end(), xf);
        m_xf[size_t(u.sheet)][size_t(u.style)][u.merged] = int(it - m_cellFormats.begin()) + 15;
    }
}

// Numbers text ranges with non-empty text in sheet and range order, the same order writeStrings
// emits them in, so a stored number is the string's table position. Equal texts in two cells get
// two entries. Also creates m_cellRef, so it must run before compileFormulas.
void TwawExcelWriter::buildStrings()
{
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        const TwawXLSWorksheet &sheet = *m_wb->Sheet(s);
        m_cellRef.emplace_back(size_t(sheet.RangeCount()), -1);
        QString other;
        for (int i = 0; i < sheet.RangeCount(); ++i) {
            const TwawXLSRange &r = *sheet.Range(i);
            if (r.CellType() == wawCellText && !r.ValueText(other).isEmpty())
                m_cellRef.back()[size_t(i)] = m_stringCount++;
        }
    }
}

// Puts each formula's token index into the m_cellRef slot that text cells use for string numbers,
// so the slot's meaning depends on the range's cell type. Runs before writeExternals, which reads
// the external references the compiler gathers here.
void TwawExcelWriter::compileFormulas()
{
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        const TwawXLSWorksheet &sheet = *m_wb->Sheet(s);
        for (int i = 0; i < sheet.RangeCount(); ++i) {
            if (sheet.Range(i)->CellType() != wawCellFormula)
                continue;
            m_cellRef[size_t(s)][size_t(i)] = int(m_tokens.size());
            m_tokens.push_back(m_compiler.Compile(sheet.Range(i)->Formula()));
        }
    }
}

// Writes nothing when the compiler gathered no sheet references. Otherwise it writes a record for
// this workbook, one per named workbook numbered from 1 in order, then one entry per referenced
// sheet. A workbook with an empty name is this workbook: it keeps number 0 and its sheets are
// looked up by name. For example, books "" and "a.xls" get 0 and 1.
void TwawExcelWriter::writeExternals()
{
    const TwawExtRefs &refs = m_compiler.ExtRefs();
    if (refs.SheetCount() == 0)
        return;
    QByteArray own;
    TwawBytes(own).u16(quint32(m_wb->SheetCount()));
    TwawBytes(own).u16(0x0401);
    m_out.Record(0x01AE, own);

    std::vector<int> supbook(size_t(refs.WorkbookCount()), 0);
    int next = 1;
    for (int w = 0; w < refs.WorkbookCount(); ++w) {
        const TwawExtRefs::Workbook &book = refs.WorkbookAt(w);
        if (book.Name.isEmpty())
            continue;
        supbook[size_t(w)] = next++;
        QByteArray data;
        TwawBytes b(data);
        b.u16(quint32(book.Sheets.size()));
        b.u16(quint32(book.Name.size() + 1));
        b.u8(1);
        b.u16(0x0001);
        b.utf16(book.Name);
        for (const QString &sheet : book.Sheets)
            wawBiffString16(b, sheet);
        m_out.Record(0x01AE, data);
    }
    QByteArray data;
    TwawBytes b(data);
    b.u16(quint32(refs.SheetCount()));
    for (int s = 0; s < refs.SheetCount(); ++s) {
        const TwawExtRefs::Sheet &ref = refs.SheetAt(s);
        const bool own = refs.WorkbookAt(ref.WorkbookIndex).Name.isEmpty();
        const int index = own ? m_wb->IndexOfSheet(ref.Name) : ref.IndexInWorkbook;
        b.u16(quint32(supbook[size_t(ref.WorkbookIndex)]));
        // The same index fills both 16-bit fields, cut to its low 16 bits.
        b.u16(quint32(index) & 0xFFFF);
        b.u16(quint32(index) & 0xFFFF);
    }
    m_out.Record(0x0017, data);
}

// Writes the shared string table, then a bucket record that points into it every group-th string,
// using the order of buildStrings.
void TwawExcelWriter::writeStrings()
{
    if (m_stringCount == 0)
        return;
    // A record is flushed once 4 or fewer of these data bytes remain, so a string's 3-byte header
    // never straddles two records.
    constexpr int kMaxData = 8224;
    // Records go out as they fill: the SST record, then its CONTINUE records.
    QByteArray record;
    TwawBytes rw(record);
    // Both counts are m_stringCount, because strings are never merged.
    rw.u32(quint32(m_stringCount));
    rw.u32(quint32(m_stringCount));
    quint16 type = 0x00FC;
    // Emits the buffer under the current type and switches to the continuation type, so only the
    // first record carries the counts.
    auto nextRecord = [&]() {
        m_out.Record(type, record);
        type = 0x003C;
        record.truncate(0);
    };
    // Excel allows at most 128 buckets, so large tables use larger groups.
    const int group = std::max(8, (m_stringCount + 127) / 128);
    QByteArray buckets;
    TwawBytes bw(buckets);
    bw.u16(quint32(group));
    int index = 0;
    QString other;
    for (int sh = 0; sh < m_wb->SheetCount(); ++sh) {
        const TwawXLSWorksheet &sheet = *m_wb->Sheet(sh);
        for (int i = 0; i < sheet.RangeCount(); ++i) {
            if (sheet.Range(i)->CellType() != wawCellText || m_cellRef[size_t(sh)][size_t(i)] < 0)
                continue;
            const QStringView s = sheet.Range(i)->ValueText(other);
            if (kMaxData - record.size() <= 4)
                nextRecord();
            // The bucket entry holds the string's absolute stream position (Pos, plus the 4-byte
            // header, plus the bytes already buffered) and its offset within the record.
            if (index++ % group == 0) {
                const qint64 offset = 4 + record.size();
                bw.u32(quint32(m_out.Pos() + offset));
                bw.u16(quint32(offset));
                bw.u16(0);
            }
            rw.u16(quint32(s.size()));
            rw.u8(1);
            int at = 0;
            // Splits long strings. Each piece takes as many 2-byte characters as fit, and a
            // continuation starts with the flag byte again. For example, with 8000 bytes used, 112
            // characters fill the record and the rest continue after a new flag byte. The flush
            // happens only while characters remain.
            while (at < s.size()) {
                const int room = (kMaxData - int(record.size())) / 2;
                const int n = std::min(room, int(s.size()) - at);
                rw.utf16(s.mid(at, n));
                at += n;
                if (at < s.size() && kMaxData - record.size() <= 4) {
                    nextRecord();
                    rw.u8(1);
                }
            }
        }
    }
    // m_stringCount is above zero here, so this last, partly filled record holds data.
    nextRecord();
    m_out.Record(0x00FF, buckets);
}

// Writes the global records in a fixed order: settings, the padded author, one tab entry per
// sheet, window settings, fonts, number formats, 15 fixed style formats, then the cell formats,
// six fixed style records and the palette. Cell format numbers start at 15 because the 15 style
// formats come first.
void TwawExcelWriter::writeGlobals()
{
    QByteArray bof;
    TwawBytes b(bof);
    b.u16(0x0600);
    b.u16(0x0005);
    b.u16(3515);
    b.u16(1997);
    b.u32(0);
    b.u32(0x0600);
    m_out.Record(0x0809, bof);
    m_out.Record16(0x00E1, 1200);
    m_out.Record(0x00C1, QByteArray(2, '\0'));
    m_out.Record(0x00E2);

    QByteArray access;
    TwawBytes a(access);
    // Limits the author to 54 characters; the record is then padded with spaces to exactly 112
    // bytes.
    const QString author = m_wb->Author().left((112 - 3) / 2);
    wawBiffString16(a, author);
    access.append(112 - access.size(), ' ');
    m_out.Record(0x005C, access);

    m_out.Record16(0x0042, 1200);
    m_out.Record16(0x0161, 0);
    m_out.Record(0x01C0);
    QByteArray tabs;
    for (int i = 1; i <= m_wb->SheetCount(); ++i)
        TwawBytes(tabs).u16(quint32(i));
    m_out.Record(0x013D, tabs);
    m_out.Record16(0x009C, 14);
    for (quint16 t : {0x0019, 0x0012, 0x0013, 0x01AF, 0x01BC})
        m_out.Record16(t, 0);
    QByteArray window;
    TwawBytes wn(window);
    for (quint32 v : {360u, 30u, 7455u, 6240u, 0x0038u, 0u, 0u, 1u, 600u})
        wn.u16(v);
    m_out.Record(0x003D, window);
    m_out.Record16(0x0040, 0);
    m_out.Record16(0x008D, 0);
    m_out.Record16(0x0022, 0);
    m_out.Record16(0x000E, 1);
    m_out.Record16(0x01B7, 0);
    m_out.Record16(0x00DA, 0);

    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const TwawFont &f = m_fonts[i];
        QByteArray font;
        TwawBytes w(font);
        // Size times 20; for example, 11 gives 220.
        w.u16(quint32(f.Size * 20));
        w.u16((f.Italic ? 0x0002 : 0) | (f.StrikeOut ? 0x0008 : 0));
        // m_fontColors was filled by walking m_fonts, and no font is added after that, so both
        // share indexes.
        w.u16(quint32(m_fontColors[i]));
        w.u16(f.Bold ? 700 : 400); // the format's bold and normal weights
        w.u16(0);
        w.u8(f.Underline ? 1 : 0);
        w.u8(f.Pitch);
        w.u8(f.Charset);
        w.u8(0);
        wawBiffString8(w, f.Name);
        m_out.Record(0x0031, font);
    }
    for (const auto &[index, text] : m_formats) {
        QByteArray format;
        TwawBytes w(format);
        w.u16(quint32(index));
        wawBiffString16(w, text);
        m_out.Record(0x041E, format);
    }
    // Style formats 0 to 14: format 0 with no attribute marks, 1 and 2 on font 1,
    // 3 and 4 on font 2, the rest on font 0.
    static const int kStyleFont[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each is a whole raw record from one template; only byte 4 varies, and format 0 also clears
    // byte 13.
    for (int i = 0; i < 15; ++i) {
        QByteArray xf = QByteArray::fromHex("e0 00 14 00 00 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20");
        xf[4] = char(kStyleFont[i]);
        if (i == 0)
            xf[13] = 0;
        m_out.Raw(xf);
    }
    for (const QByteArray &xf : m_cellFormats)
        m_out.Record(0x00E0, xf);
    for (const char *style : {"93 02 04 00 10 80 04 FF", "93 02 04 00 11 80 07 FF", "93 02 04 00 00 80 00 FF",
                              "93 02 04 00 12 80 05 FF", "93 02 04 00 13 80 03 FF", "93 02 04 00 14 80 06 FF"})
        m_out.Raw(QByteArray::fromHex(style));

    // Pictures carry their frame colour as RGB, but requesting it keeps the palette
    // the same as for any other colour in the file.
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        const TwawXLSWorksheet *sheet = m_wb->Sheet(s);
        for (int i = 0; i < sheet->ImageCount(); ++i) {
            // Requested before the palette record below, so any slot these colours take is
            // included in it.
            colorIndex(sheet->Image(i).LineColor);
            colorIndex(Qt::white);
        }
    }
    // Written only when some slot was replaced, as 56 entries of red, green, blue and a zero byte.
    if (m_paletteChanged) {
        QByteArray pal;
        TwawBytes w(pal);
        w.u16(56);
        for (QRgb c : m_palette) {
            w.u8(qRed(c));
            w.u8(qGreen(c));
            w.u8(qBlue(c));
            w.u8(0);
        }
        m_out.Record(0x0092, pal);
    }
    m_out.Record16(0x0160, 0);
}

// Frees the large tables by swapping in empty ones and drops the workbook pointer. Fonts, number
// formats and the palette state stay until the next reset clears them.
void TwawExcelWriter::release()
{
    m_used = {};
    m_xf = {};
    m_cellRef = {};
    m_tokens.clear();
    m_cellFormats.clear();
    m_pictures = TwawOfficeArt();
    m_compiler.Clear();
    m_out = TwawBiffStream();
    m_wb = nullptr;
}

// The tables live for one stream, however it ends.
struct TwawExcelWriter::Release {
    // Calls release from its destructor, so the tables are freed when the owning scope ends by
    // return or by exception.
    TwawExcelWriter *w;
    ~Release() { w->release(); }
};

// The returned value is built from m_out before release's destructor resets m_out at scope exit.
QByteArray TwawExcelWriter::WorkbookStream(const TwawXLSWorkbook &workbook)
{
    Release release{this};
    reset(workbook);
    writeStream();
    return m_out.Data();
}

// The build passes must come before writeGlobals, which writes their results. Sheet entries go out
// with a zero offset, and once the globals end, each entry is patched with its sheet's start
// position.
void TwawExcelWriter::writeStream()
{
    collectFormats();
    buildFonts();
    buildFormats();
    buildCellFormats();
    buildStrings();
    writeGlobals();

    std::vector<qint64> boundsheetPos;
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        QByteArray data;
        TwawBytes w(data);
        w.u32(0);
        w.u8(0);
        w.u8(0);
        wawBiffString8(w, m_wb->Sheet(s)->Name());
        // Pos() + 4 is where the entry's first four data bytes land, past the record header; they
        // are patched later.
        boundsheetPos.push_back(m_out.Pos() + 4);
        m_out.Record(0x0085, data);
    }
    m_out.Record(0x008C, QByteArray::fromHex("56005600"));
    compileFormulas();
    writeExternals();
    if (!m_pictures.Empty())
        m_out.Record(0x00EB, m_pictures.DrawingGroup());
    writeStrings();
    m_out.Record(0x000A);

    // Each sheet's start position is known only once everything before it has been written, so
    // patching and writing alternate.
    for (int s = 0; s < m_wb->SheetCount(); ++s) {
        QByteArray pos;
        TwawBytes(pos).u32(quint32(m_out.Pos()));
        m_out.Patch(boundsheetPos[size_t(s)], pos);
        writeSheet(s);
    }
}

// Writes through QSaveFile, so the target is replaced only at commit, and an early return discards
// the temporary file. A compile error sets m_error to its message. An open, write or commit
// failure sets a message naming the file and the device's error string.
bool TwawExcelWriter::Save(const TwawXLSWorkbook &workbook, const QString &fileName)
{
    m_error.clear();
    // The old file stays until the new one is complete.
    QSaveFile file(fileName);
    const QString name = QStringLiteral("Workbook");
    TwawCompoundFile doc;
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        Release release{this};
        reset(workbook);
        // A large stream goes to the file as it is made, after the room for the header.
        m_out.SpillTo(&file, TwawCompoundFile::kHeaderSize);
        try {
            writeStream();
        } catch (const TwawError &e) {
            m_error = e.Message();
            return false;
        }
        // A spilled stream is already in the file, so the compound document records only its size;
        // a small one is handed over as data.
        written = m_out.Finish();
        if (m_out.Spilled())
            doc.AddWrittenStream(name, m_out.Pos());
        else
            doc.AddStream(name, m_out.Data());
    }
    // When open failed, written is false, so Write and commit are skipped.
    if (!written || !doc.Write(file) || !file.commit()) {
        m_error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
