/*
 * Reads cells of a BIFF8 workbook as text. Load takes the Workbook stream out of the compound file
 * and checks the first BOF. It then walks the global records up to EOF, collecting each
 * worksheet's name with the stream offset of its BOF, and the shared string table. ReadSheet later
 * walks from one of those offsets and fills a grid of strings by row and column. RecordWalker cuts
 * the stream into length-prefixed records and gathers trailing CONTINUE records; ContinuedData
 * reads integers and strings across those pieces, clearing ok() instead of reading past the end.
 * ReadSheet finds sheets only after a successful Load, since both use m_stream and m_sst.
 */
#include "wawXlsReader.h"

#include "wawCompoundReader.h"

#include <QLocale>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

enum : quint16 {
    kFormula = 0x0006, kEof = 0x000A, kFilePass = 0x002F, kContinue = 0x003C, kBoundSheet = 0x0085,
    kMulRk = 0x00BD, kMulBlank = 0x00BE, kRString = 0x00D6, kSst = 0x00FC, kLabelSst = 0x00FD,
    kBlank = 0x0201, kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207,
    kRk = 0x027E, kBof = 0x0809,
};

// One record: its type and a view of its body inside the stream, valid while the stream is
// unchanged.
struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

// Walks the records of a stream from a position; stops at the end or at a record that
// runs past the end (then `damaged` is set).
class RecordWalker {
public:
    RecordWalker(const QByteArray &stream, qint64 pos) : m_s(stream), m_pos(pos) {}
    bool next(Record &r)
    {
        // A record needs a 4-byte header, type then length. Running out exactly at the stream's
        // end is a clean stop; a partial header left over marks the stream damaged.
        if (m_pos + 4 > m_s.size()) {
            damaged = m_pos != m_s.size();
            return false;
        }
        const quint16 len = qFromLittleEndian<quint16>(m_s.constData() + m_pos + 2);
        // The body length is a 16-bit field, so a body holds at most 65535 bytes; a body reaching
        // past the stream's end stops the walk as damage.
        if (m_pos + 4 + len > m_s.size()) {
            damaged = true;
            return false;
        }
        r.type = qFromLittleEndian<quint16>(m_s.constData() + m_pos);
        r.data = QByteArrayView(m_s.constData() + m_pos + 4, len);
        m_pos += 4 + len;
        return true;
    }
    // The CONTINUE records that follow, each appended to `parts`.
    void continues(std::vector<QByteArrayView> &parts)
    {
        // Reads ahead one record at a time. The first record that is not CONTINUE is given back by
        // restoring the position, so the caller's next next() returns it.
        for (;;) {
            const qint64 at = m_pos;
            Record r;
            if (!next(r))
                return;
            if (r.type != kContinue) {
                m_pos = at;
                damaged = false;
                return;
            }
            parts.push_back(r.data);
        }
    }
    bool damaged = false;

private:
    const QByteArray &m_s;
    qint64 m_pos;
};

// Reads across a record and its CONTINUE records. Character data that crosses into a
// CONTINUE record starts there with a fresh option byte, as the format says.
class ContinuedData {
public:
    // The parts are the record body followed by its CONTINUE bodies. `start` skips the fixed
    // fields at the head of the first part, e.g. 6 for a cell's row, column and format index.
    explicit ContinuedData(std::vector<QByteArrayView> parts, qsizetype start = 0)
        : m_parts(std::move(parts)), m_pos(start) {}

    bool ok() const { return m_ok; }
    // Steps over used-up and empty parts, so when it returns false m_pos points at a readable
    // byte.
    bool atEnd()
    {
        while (m_part < m_parts.size() && m_pos >= m_parts[m_part].size()) {
            ++m_part;
            m_pos = 0;
        }
        return m_part >= m_parts.size();
    }
    // Reading past the last part yields 0 and clears ok() for good, so callers can read on and
    // check ok() once at the end.
    quint8 u8()
    {
        if (atEnd()) {
            m_ok = false;
            return 0;
        }
        return quint8(m_parts[m_part][m_pos++]);
    }
    // Little-endian, low byte first: the bytes 0x34 0x12 give 0x1234.
    quint16 u16() { const quint16 lo = u8(); return quint16(lo | u8() << 8); }
    quint32 u32() { const quint32 lo = u16(); return lo | quint32(u16()) << 16; }
    void skip(quint64 n)
    {
        while (n > 0 && m_ok) {
            if (atEnd()) {
                m_ok = false;
                return;
            }
            const quint64 step = std::min<quint64>(n, quint64(m_parts[m_part].size() - m_pos));
            m_pos += qsizetype(step);
            n -= step;
        }
    }
    // Reads `count` characters, 1 byte each when narrow and 2 when wide. When the current part
    // runs out mid-string, the next part's first byte is an option byte whose bit 0 sets the width
    // for the rest. A string can therefore switch from narrow to wide across a CONTINUE record.
    QString chars(int count, bool wide)
    {
        QString text;
        text.reserve(count);
        for (int i = 0; i < count && m_ok; ++i) {
            if (m_part >= m_parts.size() || m_pos >= m_parts[m_part].size()) {
                if (atEnd()) {
                    m_ok = false;
                    break;
                }
                wide = (u8() & 1) != 0;
            }
            text += QChar(wide ? u16() : u8());
        }
        return text;
    }
    // A string with a 16-bit count, option byte and, when flagged, rich runs and extra data.
    QString unicodeString()
    {
        // Flag bit 3 adds a 16-bit rich-run count and bit 2 a 32-bit extra-data size, both before
        // the characters. The runs (4 bytes each) and the extra data follow the characters and are
        // skipped so that the next string starts in the right place.
        const quint16 count = u16();
        const quint8 flags = u8();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 extra = (flags & 0x04) ? u32() : 0;
        QString text = chars(count, flags & 1);
        skip(quint64(runs) * 4);
        skip(extra);
        return text;
    }

private:
    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_pos;
    bool m_ok = true;
};

// No bounds check here: each caller tests the record size before reading.
quint16 u16At(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
quint32 u32At(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }

double f64At(QByteArrayView d, qsizetype at)
{
    const quint64 bits = qFromLittleEndian<quint64>(d.data() + at);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Bit 1 set means bits 2-31 are a signed integer; clear means they are the top 30 bits of a double
// whose low 32 bits are zero. Bit 0 set divides by 100. E.g. rk 403 (binary 110010011) has both
// bits set: 403 >> 2 = 100, then 100 / 100 = 1.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// An unknown error code reads as #N/A.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

QString boolText(quint8 v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// Grows the grid and the row's list up to the cell, filling gaps with empty strings; a later
// record for the same cell overwrites the earlier text.
void setCell(std::vector<QStringList> &rows, quint32 row, quint32 col, const QString &text)
{
    if (col > 255) // the format's last column; anything beyond is damage
        return;
    if (rows.size() <= row)
        rows.resize(row + 1);
    QStringList &cells = rows[row];
    while (cells.size() <= qsizetype(col))
        cells.append(QString());
    cells[col] = text;
}

} // namespace

QString TwawXlsReader::NumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool TwawXlsReader::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool TwawXlsReader::Load(const QByteArray &bytes)
{
    // Drops everything from an earlier load before anything can fail, so no sheet or string of a
    // previous workbook survives a new call.
    m_stream.clear();
    m_sheets.clear();
    m_sst.clear();
    m_error.clear();
    TwawCompoundReader file;
    if (!file.Open(bytes))
        return fail(QStringLiteral("文件不是Excel工作簿：%1").arg(file.Error()));
    if (!file.Stream(QStringLiteral("Workbook"), m_stream)) {
        // A file with only a "Book" stream gets its own message rather than the generic one.
        QByteArray old;
        if (file.Stream(QStringLiteral("Book"), old))
            return fail(QStringLiteral("不支持Excel 95及更早版本的工作簿，请另存为Excel 97-2003格式（*.xls）"));
        return fail(QStringLiteral("文件不是Excel工作簿：%1").arg(file.Error()));
    }

    RecordWalker walker(m_stream, 0);
    Record r;
    // The first record must be a BOF whose version field is 0x0600; any other version is refused.
    if (!walker.next(r) || r.type != kBof || r.data.size() < 4 || u16At(r.data, 0) != 0x0600)
        return fail(QStringLiteral("不支持该版本的Excel工作簿，请另存为Excel 97-2003格式（*.xls）"));
    while (walker.next(r) && r.type != kEof) {
        if (r.type == kFilePass)
            return fail(QStringLiteral("工作簿已加密，请先在Excel中取消密码"));
        // Offset 0 holds the stream position of the sheet's BOF and byte 5 the sheet type,
        // followed by an 8-bit name length, an option byte and the name. Only this body is read,
        // without CONTINUE parts; a name cut short clears ok() and the sheet is left out.
        if (r.type == kBoundSheet && r.data.size() >= 8) {
            std::vector<QByteArrayView> parts{r.data};
            ContinuedData d(parts, 6);
            const quint8 count = d.u8();
            const quint8 flags = d.u8();
            Sheet sheet{d.chars(count, flags & 1), u32At(r.data, 0)};
            if (d.ok() && quint8(r.data[5]) == 0) // worksheets only, not charts or macros
                m_sheets.push_back(sheet);
        } else if (r.type == kSst) {
            std::vector<QByteArrayView> parts{r.data};
            walker.continues(parts);
            ContinuedData d(parts, 8);
            const quint32 unique = r.data.size() >= 8 ? u32At(r.data, 4) : 0;
            for (quint32 i = 0; i < unique && !d.atEnd(); ++i) {
                QString text = d.unicodeString();
                if (!d.ok())
                    return fail(QStringLiteral("工作簿的共享字符串表已损坏"));
                m_sst.append(text);
            }
        }
    }
    if (walker.damaged)
        return fail(QStringLiteral("工作簿文件不完整或已损坏"));
    return true;
}

QStringList TwawXlsReader::SheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names.append(s.name);
    return names;
}

bool TwawXlsReader::ReadSheet(const QString &name, std::vector<QStringList> &rows)
{
    rows.clear();
    const Sheet *sheet = nullptr;
    // Every sheet is compared; when two names match ignoring case, the later sheet is read.
    for (const Sheet &s : m_sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            sheet = &s;
    if (!sheet)
        return fail(QStringLiteral("工作簿中没有名为“%1”的工作表").arg(name));

    RecordWalker walker(m_stream, sheet->bofPos);
    Record r;
    if (!walker.next(r) || r.type != kBof)
        return fail(QStringLiteral("工作表“%1”已损坏").arg(name));
    // A formula with a text result leaves its text to the STRING record after it.
    qint64 pendingRow = -1, pendingCol = -1;
    while (walker.next(r) && r.type != kEof) {
        const QByteArrayView d = r.data;
        // Cell records carry at least row, column and format index (6 bytes). A STRING record has
        // no such header and may be shorter, so it alone is let through.
        if (d.size() < 6 && r.type != kString)
            continue;
        const quint16 row = d.size() >= 2 ? u16At(d, 0) : 0;
        const quint16 col = d.size() >= 4 ? u16At(d, 2) : 0;
        switch (r.type) {
        case kLabelSst:
            if (d.size() >= 10) {
                // The shared-string index follows the format index. An index past the table fails
                // the whole read rather than leaving a wrong cell.
                const quint32 index = u32At(d, 6);
                if (index >= quint32(m_sst.size()))
                    return fail(QStringLiteral("工作表“%1”引用了不存在的共享字符串").arg(name));
                setCell(rows, row, col, m_sst.at(index));
            }
            break;
        case kLabel:
        // Both carry the text inline after the 6-byte header: a 16-bit count, an option byte and
        // the characters. The RSTRING formatting runs after the text are not read.
        case kRString: {
            std::vector<QByteArrayView> parts{d};
            walker.continues(parts);
            ContinuedData text(parts, 6);
            const quint16 count = text.u16();
            const quint8 flags = text.u8();
            const QString value = text.chars(count, flags & 1);
            if (!text.ok())
                return fail(QStringLiteral("工作表“%1”已损坏").arg(name));
            setCell(rows, row, col, value);
            break;
        }
        case kNumber:
            if (d.size() >= 14)
                setCell(rows, row, col, NumberText(f64At(d, 6)));
            break;
        case kRk:
            if (d.size() >= 10)
                setCell(rows, row, col, NumberText(rkValue(u32At(d, 6))));
            break;
        case kMulRk:
            // row, first column, then (xf, rk) pairs, then the last column
            for (qsizetype at = 4, c = col; at + 6 <= d.size() - 2; at += 6, ++c)
                setCell(rows, row, quint32(c), NumberText(rkValue(u32At(d, at + 2))));
            break;
        case kBoolErr:
            // Byte 6 is the value and byte 7 says whether it is an error code or a boolean.
            if (d.size() >= 8)
                setCell(rows, row, col, d[7] ? errorText(quint8(d[6])) : boolText(quint8(d[6])));
            break;
        case kFormula:
            if (d.size() >= 14) {
                // The 8 bytes at offset 6 are the cached result: a number unless bytes 12-13 are
                // 0xFFFF. In that case byte 6 gives the kind and byte 8 the boolean or error
                // value; other kinds set no cell.
                if (u16At(d, 12) != 0xFFFF) {
                    setCell(rows, row, col, NumberText(f64At(d, 6)));
                } else if (quint8(d[6]) == 0) {
                    // The text arrives in the STRING record that follows, so the cell is
                    // remembered until then.
                    pendingRow = row;
                    pendingCol = col;
                } else if (quint8(d[6]) == 1) {
                    setCell(rows, row, col, boolText(quint8(d[8])));
                } else if (quint8(d[6]) == 2) {
                    setCell(rows, row, col, errorText(quint8(d[8])));
                }
            }
            break;
        case kString:
            // A STRING record without a pending formula is ignored. Its body has no row or column,
            // so reading starts at offset 0.
            if (pendingRow >= 0) {
                std::vector<QByteArrayView> parts{d};
                walker.continues(parts);
                ContinuedData text(parts);
                const quint16 count = text.u16();
                const quint8 flags = text.u8();
                const QString value = text.chars(count, flags & 1);
                if (!text.ok())
                    return fail(QStringLiteral("工作表“%1”已损坏").arg(name));
                setCell(rows, quint32(pendingRow), quint32(pendingCol), value);
                pendingRow = pendingCol = -1;
            }
            break;
        default: // BLANK, MULBLANK and formatting: nothing to read
            break;
        }
    }
    // The cells read so far stay in `rows` even when this fails.
    if (walker.damaged)
        return fail(QStringLiteral("工作表“%1”不完整或已损坏").arg(name));
    return true;
}
