// The records of one worksheet, written after the workbook globals.

#include "wawExcelWriter.h"

#include <algorithm>

namespace {

// Rows are written in blocks of up to 32. Each block has its row records, then its cell records,
// then one DBCELL, and INDEX holds one DBCELL position per block.
constexpr int kRowsPerBlock = 32;

// A payload holding one double, used for the four margin records.
QByteArray f64Data(double v)
{
    QByteArray b;
    TwawBytes(b).f64(v);
    return b;
}

// Empty parts are skipped: left "A" with right "B" gives "&LA&RB". When all three parts are empty,
// the payload is empty rather than an empty string.
QByteArray headerText(const QString &left, const QString &center, const QString &right)
{
    QString text;
    if (!left.isEmpty())
        text += QLatin1String("&L") + left;
    if (!center.isEmpty())
        text += QLatin1String("&C") + center;
    if (!right.isEmpty())
        text += QLatin1String("&R") + right;
    QByteArray data;
    if (!text.isEmpty()) {
        TwawBytes w(data);
        wawBiffString16(w, text);
    }
    return data;
}

} // namespace

void TwawExcelWriter::writeSheet(int sheetIndex)
{
    const TwawXLSWorksheet &sheet = *m_wb->Sheet(sheetIndex);
    const TwawXLSPageSetup &ps = sheet.PageSetup;

    QByteArray bof;
    TwawBytes b(bof);
    for (quint32 v : {0x0600u, 0x0010u, 3515u, 1997u})
        b.u16(v);
    b.u32(0);
    b.u32(0);
    m_out.Record(0x0809, bof);

    // INDEX: written now at its final size, its DBCELL positions filled in later.
    const bool hasRows = sheet.FirstRow() >= 0;
    // Rounds up: rows 0 to 31 give 1 block, rows 0 to 32 give 2, and rows 5 to 100 give (95+32)/32
    // = 3. writeRows makes exactly this many blocks, one for each step of 32 from FirstRow.
    const int blocks = hasRows ? (sheet.LastRow() - sheet.FirstRow() + kRowsPerBlock) / kRowsPerBlock : 0;
    QByteArray index;
    TwawBytes ix(index);
    ix.u32(0);
    ix.u32(hasRows ? quint32(sheet.FirstRow()) : 0);
    ix.u32(hasRows ? quint32(sheet.LastRow() + 1) : 0);
    ix.u32(0);
    // One zero slot per block. writeRows overwrites these once the DBCELL positions are known.
    ix.zeros(4 * blocks);
    // Taken before the record is written, so it is the record's start; the patch in writeRows adds
    // the 4 header bytes and the 16 bytes of fixed fields.
    const qint64 indexPos = m_out.Pos();
    m_out.Record(0x020B, index);

    m_out.Record16(0x000D, 1);
    m_out.Record16(0x000C, 100);
    m_out.Record16(0x000F, 1);
    m_out.Record16(0x0011, 0);
    m_out.Raw(QByteArray::fromHex("10 00 08 00 fc a9 f1 d2 4d 62 50 3f"));
    m_out.Record16(0x005F, 1);
    m_out.Record16(0x002A, ps.PrintHeadings ? 1 : 0);
    m_out.Record16(0x002B, ps.PrintGridLines ? 1 : 0);
    m_out.Record16(0x0082, 1);
    m_out.Record(0x0080, QByteArray(8, '\0'));
    QByteArray defRow;
    TwawBytes(defRow).u16(0);
    // 285 is also the height writeRows gives rows that have no row object.
    TwawBytes(defRow).u16(285);
    m_out.Record(0x0225, defRow);
    // When the sheet has no page breaks, no record is written at all.
    if (sheet.PageBreakCount() > 0) {
        QByteArray breaks;
        TwawBytes w(breaks);
        w.u16(quint32(sheet.PageBreakCount()));
        for (int i = 0; i < sheet.PageBreakCount(); ++i) {
            w.u16(quint32(sheet.PageBreak(i)));
            w.u16(0);
            w.u16(255);
        }
        m_out.Record(0x001B, breaks);
    }
    m_out.Record16(0x0081, 0x04C1);
    // Header and footer records are always written, with an empty payload when every part is
    // empty.
    m_out.Record(0x0014, headerText(ps.LeftHeader, ps.CenterHeader, ps.RightHeader));
    m_out.Record(0x0015, headerText(ps.LeftFooter, ps.CenterFooter, ps.RightFooter));
    m_out.Record16(0x0083, ps.CenterHorizontally ? 1 : 0);
    m_out.Record16(0x0084, ps.CenterVertically ? 1 : 0);
    m_out.Record(0x0026, f64Data(ps.LeftMargin));
    m_out.Record(0x0027, f64Data(ps.RightMargin));
    m_out.Record(0x0028, f64Data(ps.TopMargin));
    m_out.Record(0x0029, f64Data(ps.BottomMargin));

    QByteArray setup;
    TwawBytes st(setup);
    st.u16(quint32(ps.PaperSize));
    st.u16(quint32(ps.Zoom));
    st.u16(quint32(ps.FirstPageNumber));
    st.u16(quint32(ps.FitToPagesWide));
    st.u16(quint32(ps.FitToPagesTall));
    // Examples: Orientation 0 adds 0x02, and FirstPageNumber 3 adds 0x80, so together they give
    // 0x82. Order 1 adds 0x01, and the other flags add 0x08, 0x10 and 0x20.
    st.u16((ps.Order == 1 ? 0x01 : 0) | (ps.Orientation == 0 ? 0x02 : 0) | (ps.BlackAndWhite ? 0x08 : 0)
           | (ps.Draft ? 0x10 : 0) | (ps.PrintNotes ? 0x20 : 0) | (ps.FirstPageNumber != 1 ? 0x80 : 0));
    st.u16(0);
    st.u16(0);
    st.f64(ps.HeaderMargin);
    st.f64(ps.FooterMargin);
    st.u16(quint32(ps.Copies));
    m_out.Record(0x00A1, setup);
    m_out.Record16(0x0055, 8);

    // Each column object covers a single column, because its first and last column are both
    // col.Index.
    for (int i = 0; i < sheet.ColCount(); ++i) {
        const TwawXLSCol &col = *sheet.ColAt(i);
        QByteArray info;
        TwawBytes w(info);
        w.u16(quint32(col.Index));
        w.u16(quint32(col.Index));
        w.u16(quint32(col.Width));
        w.u16(15);
        w.u16(col.Width == 0 ? 3 : 2);
        w.u16(2);
        m_out.Record(0x007D, info);
    }

    QByteArray dim;
    TwawBytes dm(dim);
    // A sheet missing any of the four bounds writes all zeros. Otherwise the last row and column
    // are written as one past the end: rows 2 to 9 become 2 and 10.
    const bool bounded = sheet.FirstRow() >= 0 && sheet.LastRow() >= 0 && sheet.FirstCol() >= 0 && sheet.LastCol() >= 0;
    dm.u32(bounded ? quint32(sheet.FirstRow()) : 0);
    dm.u32(bounded ? quint32(sheet.LastRow() + 1) : 0);
    dm.u16(bounded ? quint32(sheet.FirstCol()) : 0);
    dm.u16(bounded ? quint32(sheet.LastCol() + 1) : 0);
    dm.u16(0);
    m_out.Record(0x0200, dim);

    // With no rows, INDEX has no slots, so there is nothing to patch.
    if (hasRows)
        writeRows(sheetIndex, indexPos);

    m_pictures.WriteSheet(m_out, sheetIndex);

    QByteArray window;
    TwawBytes wn(window);
    wn.u16(0x04B6 | (sheetIndex == 0 ? 0x0200 : 0));
    wn.u16(0);
    wn.u16(0);
    wn.u16(64);
    wn.u16(0);
    wn.u16(0);
    wn.u16(0);
    wn.u32(0);
    m_out.Record(0x023E, window);
    m_out.Record(0x001D, QByteArray::fromHex("03 0000 0000 0000 0100 0000 0000 00 00"));

    // Only merged ranges get a record: the count 1, then top, bottom, left and right.
    for (int i = 0; i < sheet.RangeCount(); ++i) {
        const TwawXLSRange &r = *sheet.Range(i);
        if (!r.IsMerged())
            continue;
        QByteArray merged;
        TwawBytes w(merged);
        for (int v : {1, r.Top, r.Bottom, r.Left, r.Right})
            w.u16(quint32(v));
        m_out.Record(0x00E5, merged);
    }
    // Written last, with no data, after every other record of the sheet.
    m_out.Record(0x000A);
}

void TwawExcelWriter::writeRows(int sheetIndex, qint64 indexPos)
{
    const TwawXLSWorksheet &sheet = *m_wb->Sheet(sheetIndex);
    // One pair of formats per style: [0] for ranges that are not merged and [1] for merged ones,
    // chosen by IsMerged.
    const std::vector<std::array<int, 2>> &xfOf = m_xf[size_t(sheetIndex)];
    // One value per range: for a formula, an index into m_tokens; for text, the number written
    // into the text cell record, or a negative value when the text is empty.
    const std::vector<int> &cellRef = m_cellRef[size_t(sheetIndex)];
    QByteArray dbcells; // the INDEX record's DBCELL positions, filled in at the end
    std::vector<int> covering;
    // The scans below rely on ranges being ordered by Top. Each scan stops at the first range that
    // starts below the current row.
    int firstCandidate = 0;

    for (int blockStart = sheet.FirstRow(); blockStart <= sheet.LastRow(); blockStart += kRowsPerBlock) {
        const int blockEnd = std::min(sheet.LastRow(), blockStart + kRowsPerBlock - 1);
        // The DBCELL's first field measures back to this position.
        const qint64 firstRowPos = m_out.Pos();
        QByteArray cells;
        std::vector<qint64> cellStart;

        for (int row = blockStart; row <= blockEnd; ++row) {
            // Ranges that can reach this row start at most MaxRangeHeight rows above it;
            // rows go down, so the first candidate only moves forward.
            while (firstCandidate < sheet.RangeCount() && sheet.Range(firstCandidate)->Top < row - sheet.MaxRangeHeight() + 1)
                ++firstCandidate;
            covering.clear();
            for (int p = firstCandidate; p < sheet.RangeCount() && sheet.Range(p)->Top <= row; ++p)
                if (sheet.Range(p)->Bottom >= row)
                    covering.push_back(p);
            // Sorting by Left puts the row's cells in column order. The row's span then runs from
            // the first range's Left to the last range's Right + 1, and is 0 to 0 for an empty
            // row.
            std::stable_sort(covering.begin(), covering.end(),
                             [&](int a, int b) { return sheet.Range(a)->Left < sheet.Range(b)->Left; });

            QByteArray rowData;
            TwawBytes rw(rowData);
            rw.u16(quint32(row));
            rw.u16(covering.empty() ? 0 : quint32(sheet.Range(covering.front())->Left));
            rw.u16(covering.empty() ? 0 : quint32(sheet.Range(covering.back())->Right + 1));
            const TwawXLSRow *rowObject = sheet.FindRow(row);
            rw.u16(rowObject ? quint32(rowObject->Height) : 285);
            rw.u32(0);
            rw.u16(rowObject ? (rowObject->Height == 0 ? 0x0160 : 0x0140) : 0);
            rw.u16(15);
            // A block's row records go straight to the output. Its cell records collect in `cells`
            // and follow after the block's last row record.
            m_out.Record(0x0208, rowData);

            // Offset in `cells` of this row's first cell record, used for the DBCELL. A row with
            // no cells gets the same offset as the next row.
            cellStart.push_back(cells.size());
            TwawBytes w(cells);
            // Cell records go straight into the block's buffer, each one put together first:
            // type, length, row, column, format, then its own data.
            char rec[18];
            // Writes five 16-bit values, 10 bytes in all. length excludes the 4-byte header: a
            // number cell has 6 + 8 = 14.
            auto cellHeader = [&](quint16 type, int length, int col, int xf) {
                int at = 0;
                for (int v : {int(type), length, row, col, xf}) {
                    qToLittleEndian<quint16>(quint16(v), rec + at);
                    at += 2;
                }
            };
            for (int p : covering) {
                const TwawXLSRange &r = *sheet.Range(p);
                const int xf = xfOf[size_t(r.StyleIndex())][r.IsMerged()];
                int blankFrom = r.Left;
                // Only the range's top-left cell holds the value. The other cells get blanks
                // below.
                if (row == r.Top) {
                    switch (r.CellType()) {
                    case wawCellNumber:
                        cellHeader(0x0203, 14, r.Left, xf);
                        qToLittleEndian<double>(r.Value().toDouble(), rec + 10);
                        w.raw(rec, 18);
                        blankFrom = r.Left + 1;
                        break;
                    case wawCellFormula: {
                        const QByteArray &tokens = m_tokens[size_t(cellRef[size_t(p)])];
                        // Its length is 22 plus the tokens: 6 bytes of row, column and format, 8
                        // zero bytes, a 16-bit 1, 4 zero bytes, and the 16-bit token count.
                        cellHeader(0x0006, 22 + int(tokens.size()), r.Left, xf);
                        w.raw(rec, 10);
                        w.zeros(8);
                        w.u16(0x0001);
                        w.u32(0);
                        w.u16(quint32(tokens.size()));
                        w.bytes(tokens);
                        blankFrom = r.Left + 1;
                        break;
                    }
                    case wawCellText:
                        // blankFrom stays at r.Left, so this cell is covered by the blanks below.
                        if (cellRef[size_t(p)] < 0)
                            break; // empty text: a blank below
                        cellHeader(0x00FD, 10, r.Left, xf);
                        qToLittleEndian<quint32>(quint32(cellRef[size_t(p)]), rec + 10);
                        w.raw(rec, 14);
                        blankFrom = r.Left + 1;
                        break;
                    }
                }
                // Every cell of a merged block carries the block's format.
                if (blankFrom == r.Right) {
                    cellHeader(0x0201, 6, blankFrom, xf);
                    w.raw(rec, 10);
                } else if (blankFrom < r.Right) {
                    const int n = r.Right - blankFrom + 1;
                    w.u16(0x00BE);
                    // Row, first column and last column take 6 bytes, plus 2 bytes per format: 12
                    // bytes for n = 3.
                    w.u16(quint32(6 + 2 * n));
                    w.u16(quint32(row));
                    w.u16(quint32(blankFrom));
                    for (int c = 0; c < n; ++c)
                        w.u16(quint32(xf));
                    w.u16(quint32(r.Right));
                }
            }
        }

        // Where the block's cell records start, right after its last row record.
        const qint64 cellsPos = m_out.Pos();
        m_out.Raw(cells);
        const qint64 dbcellPos = m_out.Pos();
        QByteArray dbcell;
        TwawBytes db(dbcell);
        // Distance from the block's first row record to this DBCELL: two rows (40 bytes of row
        // records) and 60 bytes of cells give 100.
        db.u32(quint32(dbcellPos - firstRowPos));
        for (size_t i = 0; i < cellStart.size(); ++i) {
            // Each offset is measured from the previous row's first cell; the first is measured
            // from the end of the first row record (4 + 16 = 20 bytes). With cells at 0 and 24 and
            // cellsPos 40 bytes after firstRowPos, this gives 20 and 24.
            const qint64 from = i == 0 ? firstRowPos + 20 : cellsPos + cellStart[i - 1];
            db.u16(quint32(cellsPos + cellStart[i] - from));
        }
        m_out.Record(0x00D7, dbcell);
        // One position per block, in block order, matching the slots reserved in INDEX.
        TwawBytes(dbcells).u32(quint32(dbcellPos));
    }
    // Overwrites the zero slots past INDEX's 4-byte header and 16 bytes of fixed fields; the block
    // count matches, so the patch fills them exactly.
    m_out.Patch(indexPos + 4 + 16, dbcells);
}
