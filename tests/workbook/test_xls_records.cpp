// The records of the .xls writer, byte by byte.

#include "wawExcelWriter.h"
#include "xlsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The globals substream begins at offset 0, so it runs from the first record up to and including
// the first record of type 0x000A.
std::vector<BiffRecord> globalsOf(const QByteArray &stream) { return BiffSubstream(stream, 0); }

// The sheet substreams, found through the positions in BOUNDSHEET.
std::vector<std::vector<BiffRecord>> sheetsOf(const QByteArray &stream)
{
    // Each BOUNDSHEET (0x0085) holds the absolute offset of its sheet's BOF in its first four
    // bytes. The sheets therefore come back in BOUNDSHEET order, each ending at its own 0x000A
    // record.
    std::vector<std::vector<BiffRecord>> sheets;
    for (const BiffRecord &b : BiffOfType(globalsOf(stream), 0x0085))
        sheets.push_back(BiffSubstream(stream, le32(b.data, 0)));
    return sheets;
}

// Reduces records to their types in stream order, so that a whole sequence can be compared with
// one EXPECT_EQ.
std::vector<quint16> typesOf(const std::vector<BiffRecord> &records)
{
    std::vector<quint16> types;
    for (const BiffRecord &r : records)
        types.push_back(r.type);
    return types;
}

// Reads `chars` little-endian 16-bit units from byte offset `at`; the caller keeps at + 2 * chars
// inside b, since le16 does no range check.
QString utf16At(const QByteArray &b, qint64 at, int chars)
{
    QString s;
    for (int i = 0; i < chars; ++i)
        s += QChar(le16(b, at + i * 2));
    return s;
}

// Builds the Workbook stream in memory only, so these tests see the record bytes without a
// compound file around them.
QByteArray stream(const TwawXLSWorkbook &wb) { return TwawExcelWriter().WorkbookStream(wb); }

} // namespace

TEST(XlsRecords, GlobalsOfAWorkbookWithOneEmptySheet)
{
    TwawXLSWorkbook wb;
    wb.AddSheet();
    const QByteArray s = stream(wb);
    const auto globals = globalsOf(s);
    // The expected order of global records for one empty sheet. The repeated records (fonts,
    // formats, XFs and 0x0293) are appended below with their counts.
    std::vector<quint16> expected = {0x0809, 0x00E1, 0x00C1, 0x00E2, 0x005C, 0x0042, 0x0161, 0x01C0, 0x013D,
                                     0x009C, 0x0019, 0x0012, 0x0013, 0x01AF, 0x01BC, 0x003D, 0x0040, 0x008D,
                                     0x0022, 0x000E, 0x01B7, 0x00DA};
    expected.insert(expected.end(), 4, 0x0031);
    expected.insert(expected.end(), 8, 0x041E);
    // 21 XFs: the 15 style entries plus six more, matching the 15u + 6u base that the cell-format
    // test counts.
    expected.insert(expected.end(), 21, 0x00E0);
    expected.insert(expected.end(), 6, 0x0293);
    // One BOUNDSHEET (0x0085) for the single sheet; the globals end with 0x000A.
    for (quint16 t : {0x0160, 0x0085, 0x008C, 0x000A})
        expected.push_back(t);
    EXPECT_EQ(typesOf(globals), expected); // no PALETTE, SST or EXTSST

    // The globals BOF payload. The sheet BOF checked in the window test has 0x0010 in its second
    // field where this one has 0x0005, and it ends in zeros.
    EXPECT_EQ(globals[0].data, QByteArray::fromHex("0006 0500 bb0d cd07 00000000 00060000"));
    // globals[4] is the 0x005C record in the list above.
    const QByteArray access = globals[4].data;
    // The layout traced: a 16-bit length of 9, then an options byte of 1 for UTF-16, then nine
    // characters in 18 bytes from offset 3. The name therefore ends at 3 + 18 = 21, and the rest
    // up to 112 bytes is space padding.
    ASSERT_EQ(access.size(), 112);
    EXPECT_EQ(le16(access, 0), 9);
    EXPECT_EQ(quint8(access[2]), 1);
    EXPECT_EQ(utf16At(access, 3, 9), "wawReport");
    EXPECT_EQ(access.mid(21), QByteArray(112 - 21, ' '));
    // globals[15] is the 0x003D record in the expected list.
    EXPECT_EQ(globals[15].data, QByteArray::fromHex("6801 1e00 1f1d 6018 3800 0000 0000 0100 5802"));
    // Style formats are written from their templates.
    const auto xfs = BiffOfType(globals, 0x00E0);
    EXPECT_EQ(xfs[0].data, QByteArray::fromHex("0000 0000 f5ff 2000 0000 0000 0000 0000 0000 c020"));
    EXPECT_EQ(xfs[3].data, QByteArray::fromHex("0200 0000 f5ff 2000 00f4 0000 0000 0000 0000 c020"));
    // xfs[15] is the first XF after the 15 style entries. It differs from xfs[0] only in its third
    // field, 0x0001 against 0xFFF5.
    EXPECT_EQ(xfs[15].data, QByteArray::fromHex("0000 0000 0100 2000 0000 0000 0000 0000 0000 c020"));
    EXPECT_EQ(BiffOfType(globals, 0x0293)[0].data, QByteArray::fromHex("1080 04ff"));
    // BOUNDSHEET points at the sheet's BOF.
    const BiffRecord bound = BiffOfType(globals, 0x0085)[0];
    // Reading the type at the offset that BOUNDSHEET gives must find 0x0809, the same type that
    // opens the globals.
    EXPECT_EQ(le16(s, le32(bound.data, 0)), 0x0809);
    // After the offset come two zero bytes, the name length 6 and options 1, then "Sheet1" in
    // UTF-16, which takes 12 bytes.
    EXPECT_EQ(bound.data.mid(4), QByteArray::fromHex("0000 06 01") + QByteArray("S\0h\0e\0e\0t\0001\0", 12));
}

TEST(XlsRecords, FontsFormatsAndCellFormats)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sh = wb.AddSheet();
    // The arguments are left column, top row, right column and bottom row, so a is the single cell
    // at column 0, row 0.
    TwawXLSRange *a = sh->AddRange(0, 0, 0, 0);
    TwawCellStyle aStyle;
    aStyle.Font.Name = QStringLiteral("宋体");
    aStyle.Font.Bold = true;
    aStyle.Font.Italic = true;
    aStyle.Font.StrikeOut = true;
    aStyle.Font.Size = 12;
    aStyle.NumberFormat = "0.00%";
    a->SetStyle(aStyle);
    // Columns 1 to 2 and rows 0 to 1: four cells in one block.
    TwawXLSRange *b = sh->AddRange(1, 0, 2, 1); // merged, plain
    TwawCellStyle bStyle;
    bStyle.Borders[wawEdgeLeft].LineStyle = 2;
    bStyle.Borders[wawEdgeTop].LineStyle = 5;
    bStyle.Borders[wawEdgeTop].Color = Qt::red;
    bStyle.Borders[wawDiagonalUp].LineStyle = 4;
    bStyle.FillPattern = 17;
    bStyle.ForegroundFillPatternColor = Qt::yellow;
    bStyle.BackgroundFillPatternColor = Qt::white;
    bStyle.HorizontalAlignment = 3;
    bStyle.VerticalAlignment = 0;
    bStyle.WrapText = true;
    bStyle.Rotation = 90;
    b->SetStyle(bStyle);
    TwawXLSRange *c = sh->AddRange(0, 1, 0, 1); // same format as the first
    TwawCellStyle cStyle;
    // Copying a's font and number format yields an identical XF, so no third cell XF is written.
    cStyle.Font = a->Style().Font;
    cStyle.NumberFormat = "0.00%";
    c->SetStyle(cStyle);

    const auto globals = globalsOf(stream(wb));
    const auto fonts = BiffOfType(globals, 0x0031);
    // The four default fonts plus one for a's style; c reuses that font, so there is no sixth.
    ASSERT_EQ(fonts.size(), 5u);
    // The default font: height 0x00C8 = 200 (10 × 20), weight 0x0190 = 400, name length 5, options
    // 1, then "Arial" in UTF-16.
    EXPECT_EQ(fonts[0].data, QByteArray::fromHex("c800 0000 0800 9001 0000 00 00 01 00 05 01") + QByteArray("A\0r\0i\0a\0l\0", 10));
    // Size 12 gives a height of 0x00F0 = 240 (12 × 20), and bold raises the weight to 0x02BC =
    // 700. The name is two UTF-16 units, after length 2 and options 1.
    EXPECT_EQ(fonts[4].data, QByteArray::fromHex("f000 0a00 0800 bc02 0000 00 00 01 00 02 01 8b5b 534f"));

    const auto formats = BiffOfType(globals, 0x041E);
    std::vector<int> indexes;
    for (const BiffRecord &f : formats)
        indexes.push_back(le16(f.data, 0));
    // The eight built-in formats 5–8 and 41–44 come first, then the custom "0.00%" under index 50.
    EXPECT_EQ(indexes, (std::vector<int>{5, 6, 7, 8, 42, 41, 44, 43, 50}));
    // The built-in currency formats stay valid formats with their currency sign.
    EXPECT_EQ(utf16At(formats[0].data, 5, le16(formats[0].data, 2)), QStringLiteral("#,##0\"р.\";\\-#,##0\"р.\""));
    EXPECT_EQ(utf16At(formats[5].data, 5, le16(formats[5].data, 2)),
              QStringLiteral("_-* #,##0_р_._-;\\-* #,##0_р_._-;_-* \"-\"_р_._-;_-@_-"));
    // 0x0032 = 50, then five characters, options 1, and "0.00%" in 10 bytes.
    EXPECT_EQ(formats[8].data, QByteArray::fromHex("3200 0500 01") + QByteArray("0\0.\0000\0000\0%\0", 10));

    const auto xfs = BiffOfType(globals, 0x00E0);
    ASSERT_EQ(xfs.size(), 15u + 6u + 2u); // the third range shares the first one's format
    // Font 5 (position 4 + 1), format 50, locked, bottom aligned, attributes set.
    EXPECT_EQ(xfs[21].data, QByteArray::fromHex("0500 3200 0100 20 00 007c 0000 0000 0000 0000 0804"));
    // Right, wrapped, top; 90 degrees; merged; left medium in black (8), top thick in
    // red (10), up diagonal dotted in black; solid fill yellow (13) on white (9).
    EXPECT_EQ(xfs[22].data, QByteArray::fromHex("0100 0000 0100 0b 5a 207c 0205 0880 0a00 8204 8d04"));
}

TEST(XlsRecords, NewColoursTakeOverNonBasicPaletteEntries)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sh = wb.AddSheet();
    TwawCellStyle style;
    // Each of the two font colours gets its own colour index, 24 and then 25, in the order the
    // styles were added.
    style.Font.Color = QColor(0x12, 0x34, 0x56);
    sh->AddRange(0, 0, 0, 0)->SetStyle(style);
    style.Font.Color = QColor(0x65, 0x43, 0x21);
    sh->AddRange(1, 0, 1, 0)->SetStyle(style);
    const auto globals = globalsOf(stream(wb));
    const auto fonts = BiffOfType(globals, 0x0031);
    // The font's colour index is at byte 4 of the FONT data.
    EXPECT_EQ(le16(fonts[4].data, 4), 24);
    EXPECT_EQ(le16(fonts[5].data, 4), 25);
    const auto palette = BiffOfType(globals, 0x0092);
    ASSERT_EQ(palette.size(), 1u);
    // PALETTE starts with its entry count, 56, followed by four bytes per entry.
    EXPECT_EQ(le16(palette[0].data, 0), 56);
    // Colour index 24 lands on entry 16 (byte 2 + 16 × 4) and index 25 on entry 17, so entry n
    // carries colour index n + 8. Each entry is RGB plus a zero byte.
    EXPECT_EQ(palette[0].data.mid(2 + 16 * 4, 8), QByteArray::fromHex("12345600 65432100"));
    EXPECT_EQ(palette[0].data.mid(2 + 18 * 4, 4), QByteArray::fromHex("ffffcc00")); // untouched
}

TEST(XlsRecords, SharedStringsContinueAndBuckets)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sh = wb.AddSheet();
    // 5000 copies of a CJK character force UTF-16 and make the first string larger than one
    // record.
    sh->AddRange(0, 0, 0, 0)->SetValue(QString(5000, QChar(u'账')));
    for (int i = 1; i < 9; ++i)
        sh->AddRange(0, i, 0, i)->SetValue(QStringLiteral("s%1").arg(i));
    sh->AddRange(1, 0, 1, 0)->SetValue(QString()); // no entry
    const QByteArray s = stream(wb);
    const auto globals = globalsOf(s);
    size_t sst = 0;
    // The SST is the 0x00FC record; the loop relies on it being present.
    while (globals[sst].type != 0x00FC)
        ++sst;
    const BiffRecord &first = globals[sst];
    // The total and unique counts are both 9: the long string plus s1 to s8, while the empty
    // string adds to neither.
    EXPECT_EQ(le32(first.data, 0), 9u);
    EXPECT_EQ(le32(first.data, 4), 9u);
    // The first string's character count sits at byte 8, after the two 32-bit counts.
    EXPECT_EQ(le16(first.data, 8), 5000);
    // 8 bytes of counts + 3 bytes of string header + 4106 × 2 = 8223, one byte under 8224; a
    // 4107th character would need two more bytes.
    EXPECT_EQ(first.data.size(), 8223); // 4106 characters fit, the odd byte stays free
    const BiffRecord &cont = globals[sst + 1];
    ASSERT_EQ(cont.type, 0x003C);
    EXPECT_EQ(quint8(cont.data[0]), 1); // options byte again
    // 1 options byte + 894 remaining characters × 2, plus eight strings of 3 header bytes and 4
    // text bytes each, since "s1" to "s8" are in UTF-16.
    EXPECT_EQ(cont.data.size(), 1 + (5000 - 4106) * 2 + 8 * (3 + 4));
    EXPECT_EQ(utf16At(cont.data, 1, 1), QString(QChar(u'账')));

    const BiffRecord &ext = globals[sst + 2];
    ASSERT_EQ(ext.type, 0x00FF);
    // Eight strings per bucket, so nine strings make two 8-byte buckets after the 2-byte bucket
    // size.
    EXPECT_EQ(le16(ext.data, 0), 8);
    ASSERT_EQ(ext.data.size(), 2 + 2 * 8);
    // Bucket 1: string 1 at the start of the SST data; bucket 2: string 9.
    EXPECT_EQ(le32(ext.data, 2), quint32(first.pos + 4 + 8));
    // A bucket's second field is the offset inside its record: 4 header bytes + 8 bytes of counts
    // = 12.
    EXPECT_EQ(le16(ext.data, 6), 12);
    // String 9 ("s8") lies in the CONTINUE record. Its absolute offset must point at its character
    // count of 2, with the text three bytes further on.
    const quint32 ninth = le32(ext.data, 10);
    EXPECT_EQ(le16(s, ninth), 2);
    EXPECT_EQ(utf16At(s, ninth + 3, 2), "s8");
    // The in-record offset is measured from the start of the CONTINUE record, header included.
    EXPECT_EQ(le16(ext.data, 14), ninth - cont.pos);
}

TEST(XlsRecords, EmptySheetsAndWindowOptions)
{
    TwawXLSWorkbook wb;
    wb.AddSheet();
    wb.AddSheet();
    const auto sheets = sheetsOf(stream(wb));
    ASSERT_EQ(sheets.size(), 2u);
    const auto &sh = sheets[0];
    EXPECT_EQ(sh[0].data, QByteArray::fromHex("0006 1000 bb0d cd07 00000000 00000000"));
    // The sheet's second record, 0x020B, is the row index. With no rows, its 16 bytes are all zero
    // and no entries follow.
    EXPECT_EQ(sh[1].type, 0x020B);
    EXPECT_EQ(sh[1].data, QByteArray(16, '\0'));
    // With no cells, 0x0200 is all zeros, and neither 0x0208 ROW records nor 0x00E5 merged records
    // appear.
    EXPECT_EQ(BiffOfType(sh, 0x0200)[0].data, QByteArray(14, '\0'));
    EXPECT_TRUE(BiffOfType(sh, 0x0208).empty());
    EXPECT_TRUE(BiffOfType(sh, 0x00E5).empty());
    // The two sheets' 0x023E options differ only in bit 0x0200, which only the first sheet
    // carries.
    EXPECT_EQ(le16(BiffOfType(sh, 0x023E)[0].data, 0), 0x06B6);
    EXPECT_EQ(le16(BiffOfType(sheets[1], 0x023E)[0].data, 0), 0x04B6);
    EXPECT_EQ(BiffOfType(sh, 0x001D)[0].data, QByteArray::fromHex("03 0000 0000 0000 0100 0000 0000 00 00"));
    EXPECT_EQ(BiffOfType(sh, 0x00A1)[0].data,
              QByteArray::fromHex("0900 6400 0100 0100 0100 0200 0000 0000") + QByteArray(16, '\0') + QByteArray(2, '\0'));
    // The 0x0014 record is written even without header text, with empty data.
    EXPECT_EQ(BiffOfType(sh, 0x0014)[0].data, QByteArray());
    // Each sheet substream ends with 0x000A, which is also where BiffSubstream stops.
    EXPECT_EQ(typesOf(sh).back(), 0x000A);
}

TEST(XlsRecords, MergedBlockWritesBlanksAndMergedCells)
{
    TwawXLSWorkbook wb;
    // Columns 1 to 3 and rows 0 to 1: six cells, one value.
    TwawXLSRange *r = wb.AddSheet()->AddRange(1, 0, 3, 1);
    r->SetValue(2.5);
    const auto sh = sheetsOf(stream(wb))[0];
    // Only the top-left cell gets a number record: row 0, column 1, XF 0x15 = 21 (the first XF
    // after the 21 base ones), then 2.5 as a little-endian double.
    const auto numbers = BiffOfType(sh, 0x0203);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].data, QByteArray::fromHex("0000 0100 1500 0000000000000440"));
    // The other five cells are written as blanks, one record per row. Row 0 covers columns 2–3
    // (first column, two XFs, last column); row 1 covers columns 1–3.
    const auto blanks = BiffOfType(sh, 0x00BE);
    ASSERT_EQ(blanks.size(), 2u);
    EXPECT_EQ(blanks[0].data, QByteArray::fromHex("0000 0200 1500 1500 0300"));
    EXPECT_EQ(blanks[1].data, QByteArray::fromHex("0100 0100 1500 1500 1500 0300"));
    const auto merged = BiffOfType(sh, 0x00E5);
    ASSERT_EQ(merged.size(), 1u);
    // One range: rows 0 to 1, columns 1 to 3.
    EXPECT_EQ(merged[0].data, QByteArray::fromHex("0100 0000 0100 0100 0300"));
    // Dimensions: first row 0, row past the last 2, first column 1, column past the last 4, then a
    // zero 16-bit field.
    EXPECT_EQ(BiffOfType(sh, 0x0200)[0].data, QByteArray::fromHex("00000000 02000000 0100 0400 0000"));
}

TEST(XlsRecords, RowBlocksDbCellsAndIndex)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    // 40 rows of two cells (columns 0 and 1), skipping row 5.
    for (int row = 0; row < 40; ++row)
        if (row != 5) // row 5 has no cells but still gets its ROW record
            sheet->AddRange(0, row, 1, row)->SetValue(QStringLiteral("r%1").arg(row));
    sheet->Row(3)->Height = 400;
    sheet->Row(4)->Height = 0;
    const QByteArray s = stream(wb);
    const auto sh = sheetsOf(s)[0];
    const auto rows = BiffOfType(sh, 0x0208);
    // 40 ROW records, including one for row 5 although it has no cells.
    ASSERT_EQ(rows.size(), 40u);
    // Row 0: first column 0, column past the last 2, default height 0x011D = 285.
    EXPECT_EQ(rows[0].data, QByteArray::fromHex("0000 0000 0200 1d01 0000 0000 0000 0f00"));
    // A height of 400 appears as 0x0190, and the field at byte 12 becomes 0x0140 instead of 0.
    EXPECT_EQ(rows[3].data, QByteArray::fromHex("0300 0000 0200 9001 0000 0000 4001 0f00"));
    // A height of 0 gives 0x0160 in that same field.
    EXPECT_EQ(le16(rows[4].data, 12), 0x0160);
    // Row 5: the first column and the column past the last are both 0.
    EXPECT_EQ(rows[5].data.mid(0, 6), QByteArray::fromHex("0500 0000 0000"));

    const auto dbcells = BiffOfType(sh, 0x00D7);
    // 32 rows per block: rows 0–31 and rows 32–39 make two DBCELLs.
    ASSERT_EQ(dbcells.size(), 2u);
    // sh[1] is the 0x020B index. After 16 header bytes it holds one 32-bit DBCELL offset per
    // block: 16 + 2 × 4 = 24.
    const QByteArray index = sh[1].data;
    ASSERT_EQ(index.size(), 16 + 8);
    // First row 0 at byte 4, row past the last (40) at byte 8.
    EXPECT_EQ(le32(index, 4), 0u);
    EXPECT_EQ(le32(index, 8), 40u);
    EXPECT_EQ(le32(index, 16), quint32(dbcells[0].pos));
    EXPECT_EQ(le32(index, 20), quint32(dbcells[1].pos));
    // Each DBCELL points back to its block's first ROW and to each row's first cell.
    EXPECT_EQ(dbcells[0].pos - le32(dbcells[0].data, 0), rows[0].pos);
    EXPECT_EQ(dbcells[1].pos - le32(dbcells[1].data, 0), rows[32].pos);
    // One 16-bit offset per row follows: 32 in the first block, 8 in the second.
    EXPECT_EQ(dbcells[0].data.size(), 4 + 32 * 2);
    EXPECT_EQ(dbcells[1].data.size(), 4 + 8 * 2);
    // The first row offset counts from the end of the block's first ROW record (4 header bytes
    // plus 16 data bytes). It lands just after the block's last ROW record.
    qint64 cell = rows[0].pos + 20 + le16(dbcells[0].data, 4);
    EXPECT_EQ(cell, rows[31].pos + 20); // cells follow the block's ROW records
    // Each further offset is the step from the previous row's first cell to this row's, so 31
    // steps reach row 31.
    for (int i = 1; i < 32; ++i)
        cell += le16(dbcells[0].data, 4 + i * 2);
    EXPECT_EQ(le16(s, cell), 0x00FD);
    EXPECT_EQ(le16(s, cell + 4), 31); // the first cell of row 31
}

TEST(XlsRecords, PageBreaksHeaderFooterAndPageSetup)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    // Breaks 10, 30 and 10 are added; the duplicate 10 is dropped.
    sheet->AddPageBreak(10);
    sheet->AddPageBreak(30);
    sheet->AddPageBreak(10);
    sheet->PageSetup.LeftHeader = "A";
    sheet->PageSetup.RightHeader = "B";
    sheet->PageSetup.CenterFooter = QStringLiteral("第&P页");
    sheet->PageSetup.Orientation = 1;
    sheet->PageSetup.FirstPageNumber = 3;
    sheet->PageSetup.LeftMargin = 0.75;
    sheet->Col(2)->Width = 4000;
    const auto sh = sheetsOf(stream(wb))[0];
    // A count of 2, then one entry per break in ascending order: row 10 (0x0A), then row 30
    // (0x1E).
    EXPECT_EQ(BiffOfType(sh, 0x001B)[0].data, QByteArray::fromHex("0200 0a00 0000 ff00 1e00 0000 ff00"));
    // The header text "&LA&RB": length 6, options 1, then 12 UTF-16 bytes. The left part is
    // prefixed with &L and the right part with &R.
    EXPECT_EQ(BiffOfType(sh, 0x0014)[0].data, QByteArray::fromHex("0600 01") + QByteArray("&\0L\0A\0&\0R\0B\0", 12));
    // The footer puts the centre text after &C and keeps &P as written.
    EXPECT_EQ(utf16At(BiffOfType(sh, 0x0015)[0].data, 3, 6), QStringLiteral("&C第&P页"));
    EXPECT_EQ(lef64(BiffOfType(sh, 0x0026)[0].data, 0), 0.75);
    EXPECT_EQ(le16(BiffOfType(sh, 0x00A1)[0].data, 10), 0x80); // landscape, own first page number
    // First and last column are both 2, and the width is 0x0FA0 = 4000.
    EXPECT_EQ(BiffOfType(sh, 0x007D)[0].data, QByteArray::fromHex("0200 0200 a00f 0f00 0200 0200"));
}

TEST(XlsRecords, PicturesUseTheDrawingRecords)
{
    TwawXLSWorkbook wb;
    wb.AddSheet();
    TwawXLSWorksheet *sheet = wb.AddSheet();
    QImage picture(120, 90, QImage::Format_RGB32); // noise: its PNG outgrows one record
    quint32 seed = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (seed = seed * 1103515245 + 12345) >> 8);
    // The first picture is anchored on columns 1–3 and rows 2–5, the second on columns 0–1 and
    // rows 0–1.
    sheet->AddImage(1, 2, 3, 5, picture);
    sheet->AddImage(0, 0, 1, 1, picture);
    const QByteArray s = stream(wb);
    const auto globals = globalsOf(s);
    size_t at = 0;
    // Finds the 0x00EB group record, which the test requires in the globals.
    while (globals[at].type != 0x00EB)
        ++at;
    QByteArray group = globals[at].data;
    // The CONTINUE records that follow are appended, so the group can be checked as one block.
    while (globals[++at].type == 0x003C)
        group += globals[at].data;
    // More than two full records' worth of data, so the group spans at least three records.
    EXPECT_GT(group.size(), 2 * 8224);
    // A container of type 0xF000 at byte 2. Its length field at byte 4 covers every byte after its
    // 8-byte header, across the CONTINUE records.
    EXPECT_EQ(le16(group, 2), 0xF000);
    EXPECT_EQ(le32(group, 4), quint32(group.size() - 8));
    // Two PNG signatures, one per added picture, even though both pictures are the same image.
    EXPECT_EQ(group.count(QByteArray("\x89PNG", 4)), 2);

    const auto sheets = sheetsOf(s);
    // The first sheet has no pictures, so it has no 0x00EC records.
    EXPECT_TRUE(BiffOfType(sheets[0], 0x00EC).empty());
    const auto types = typesOf(sheets[1]);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x007F), 0); // no old-style picture data
    const auto drawings = BiffOfType(sheets[1], 0x00EC);
    const auto objs = BiffOfType(sheets[1], 0x005D);
    ASSERT_EQ(drawings.size(), 2u);
    ASSERT_EQ(objs.size(), 2u);
    // The first drawing record opens a container of type 0xF002.
    EXPECT_EQ(le16(drawings[0].data, 2), 0xF002);
    // The drawing container's length spans both drawing records.
    EXPECT_EQ(le32(drawings[0].data, 4), quint32(drawings[0].data.size() + drawings[1].data.size() - 8));
    // Anchor of the first picture: columns 1 to 3, rows 2 to 5.
    const QByteArray anchor = QByteArray::fromHex("0000 0100 0000 0200 0000 0300 0000 0500 0000");
    EXPECT_TRUE(drawings[0].data.contains(anchor));
    // The OBJ starts with 0x0015, length 0x0012 and 0x0008, then object id 1; the second OBJ has
    // id 2.
    EXPECT_EQ(objs[0].data.left(8), QByteArray::fromHex("1500 1200 0800 0100"));
    EXPECT_EQ(objs[1].data.left(8), QByteArray::fromHex("1500 1200 0800 0200"));
    // The OBJ data ends in four zero bytes.
    EXPECT_EQ(objs[0].data.right(4), QByteArray(4, '\0'));
    // Each OBJ follows its drawing record.
    for (size_t i = 0; i < sheets[1].size(); ++i) {
        // i + 1 stays in range, because the substream ends with 0x000A rather than a drawing
        // record.
        if (sheets[1][i].type == 0x00EC) {
            EXPECT_EQ(sheets[1][i + 1].type, 0x005D);
        }
    }
}

TEST(XlsRecords, LargeStreamGoesToTheFileAsItIsMade)
{
    // Over a MiB of records, so that the file gets most of the stream before the sheets'
    // positions and the row index are filled in.
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *big = wb.AddSheet();
    // 60000 cells: even columns hold strings with the 行 prefix, odd columns hold doubles.
    for (int row = 0; row < 6000; ++row)
        for (int col = 0; col < 10; ++col)
            big->AddRange(col, row, col, row)->SetValue(col % 2 ? QVariant(row + col / 10.0)
                                                                : QVariant(QStringLiteral("行%1").arg(row)));
    // A second sheet follows the big one, so its BOF offset for BOUNDSHEET is known only after the
    // big sheet is written.
    wb.AddSheet()->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("末"));
    // The in-memory stream is the reference that the saved file must match byte for byte.
    const QByteArray expected = stream(wb);
    ASSERT_GT(expected.size(), 1 << 20);

    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    QString error;
    ASSERT_TRUE(wb.SaveAsXLS(path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parses the saved compound file so that its "Workbook" stream can be extracted.
    const CfbFile doc(file.readAll());
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    EXPECT_EQ(doc.Stream("Workbook"), expected);

    const auto sheets = sheetsOf(expected);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(BiffOfType(sheets[1], 0x00FD).size(), 1u);
    const QByteArray index = sheets[0][1].data;
    // 6000 rows at 32 per block: 6000/32 = 187 full blocks plus one partial block, so 188 entries
    // and 16 + 4 × 188 = 768 bytes.
    ASSERT_EQ(index.size(), 16 + 4 * (6000 / 32 + 1));
    for (qsizetype at = 16; at < index.size(); at += 4)
        ASSERT_EQ(le16(expected, le32(index, at)), 0x00D7) << at; // each entry finds its DBCELL
}

TEST(XlsRecords, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.xls");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous export");
    old.close();

    TwawXLSWorkbook wb;
    wb.AddSheet()->AddRange(0, 0, 0, 0)->SetFormula("SUM(A2:A3"); // does not compile
    QString error;
    // Saving fails and reports the formula error text, and the old file keeps its bytes.
    EXPECT_FALSE(wb.SaveAsXLS(path, &error));
    EXPECT_EQ(error, "Invalid brackets");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "previous export");
    old.close();

    // Clearing the formula lets the workbook build. The next failure comes only from the missing
    // folder, and the error names that path.
    wb.Sheet(0)->Range(0)->SetFormula(QString());
    EXPECT_FALSE(wb.SaveAsXLS(dir.filePath("missing/folder/x.xls"), &error));
    EXPECT_TRUE(error.contains("missing/folder/x.xls")) << error.toStdString();

    // A successful save replaces old.xls with a compound document that starts with the signature
    // CfbFile checks.
    EXPECT_TRUE(wb.SaveAsXLS(path, &error));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.read(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.xls"}); // no temporary file left
}
