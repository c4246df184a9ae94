/*
 * Parses a compound document held in memory. Open checks the header, gathers the FAT's sector list
 * from the header and the DIFAT chain, loads the FAT, reads the directory chain into entries, and
 * then, if it can, the mini FAT and mini stream. Stream finds a stream entry by name. It follows
 * either a FAT chain, for sizes at or above the header's cutoff, or a mini FAT chain of 64-byte
 * pieces of the mini stream, and trims the result to the entry's size. Every sector read goes
 * through sectorBytes and chain, which bound sector numbers and chain lengths. Failures set
 * m_error through fail. Each Open resets all state, and Stream relies on the tables of the last
 * successful Open.
 */
#include "wawCompoundReader.h"

#include <QtEndian>

namespace {
// sectorBytes rejects any number from this value up, and the DIFAT loop stops on one.
constexpr quint32 kMaxRegular = 0xFFFFFFFA; // above: free, end of chain, FAT, DIFAT
// chain stops only on this marker. Any other marker met in a chain is far above any table size, so
// it fails chain's bound check instead of ending the chain.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
}

// Lets callers record the reason and return false in one statement. Each failure overwrites the
// previous text.
bool TwawCompoundReader::fail(const QString &why)
{
    m_error = why;
    return false;
}

// Not bounds-checked. Open calls it only at header offsets after it has checked that 512 bytes
// exist; the highest, 0x4C + 108 * 4 = 508, ends exactly at 512.
quint32 TwawCompoundReader::u32(qint64 at) const
{
    return qFromLittleEndian<quint32>(m_raw.constData() + at);
}

// Sector n starts one sector in, past the header slot: with 512-byte sectors, sector 0 is at 512
// and sector 3 at 2048. A sector cut short by the end of the data is refused. Bytes are appended,
// so a chain is gathered by repeated calls.
bool TwawCompoundReader::sectorBytes(quint32 sector, QByteArray &out) const
{
    const qint64 at = (qint64(sector) + 1) * m_sectorSize;
    if (sector >= kMaxRegular || at + m_sectorSize > m_raw.size())
        return false;
    out.append(m_raw.constData() + at, m_sectorSize);
    return true;
}

// A chain with no repeats cannot hold more sectors than the table has entries. Example: table {1,
// 0} starting at 0 gives 0, 1, then out.size() reaches 2 and the call fails. A first sector equal
// to the end marker gives an empty chain and true.
bool TwawCompoundReader::chain(const std::vector<quint32> &table, quint32 first, std::vector<quint32> &out) const
{
    out.clear();
    for (quint32 s = first; s != kEndOfChain; s = table[s]) {
        // A chain longer than the table has a cycle.
        if (s >= table.size() || out.size() >= table.size())
            return false;
        out.push_back(s);
    }
    return true;
}

// The result is always whole sectors, so callers trim it to the real size. It appends to whatever
// `out` already holds.
bool TwawCompoundReader::readChain(quint32 first, QByteArray &out)
{
    std::vector<quint32> sectors;
    if (!chain(m_fat, first, sectors))
        return false;
    out.reserve(qsizetype(sectors.size()) * m_sectorSize);
    for (quint32 s : sectors)
        if (!sectorBytes(s, out))
            return false;
    return true;
}

bool TwawCompoundReader::Open(const QByteArray &bytes)
{
    m_raw = bytes;
    // Clears everything from a previous file, so a failed Open cannot leave old tables behind.
    m_fat.clear();
    m_miniFat.clear();
    m_dir.clear();
    m_miniStream.clear();
    m_error.clear();
    if (m_raw.size() < 512 || !m_raw.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return fail(QStringLiteral("不是复合文档格式的文件"));
    // Only two pairs are accepted: version 3 with shift 9 (512-byte sectors) and version 4 with
    // shift 12 (4096-byte sectors).
    const quint16 major = qFromLittleEndian<quint16>(m_raw.constData() + 0x1A);
    const quint16 shift = qFromLittleEndian<quint16>(m_raw.constData() + 0x1E);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
        return fail(QStringLiteral("复合文档的版本无法识别"));
    m_sectorSize = 1 << shift;
    // Read from the header rather than kept at its default; Stream compares every stream size with
    // it.
    m_miniCutoff = u32(0x38);

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatSectors = u32(0x2C);
    const qint64 sectorsInFile = m_raw.size() / m_sectorSize;
    // More FAT sectors than the file has sectors cannot be right. This also bounds how long the
    // DIFAT loop below can grow fatList.
    if (fatSectors > sectorsInFile)
        return fail(QStringLiteral("复合文档的分配表已损坏"));
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32(0x4C + i * 4));
    // The last slot of each DIFAT sector links to the next one. A 512-byte sector therefore holds
    // 127 FAT sector numbers plus the link.
    const int perDifat = m_sectorSize / 4 - 1;
    qint64 difatSeen = 0;
    // difatSeen counts DIFAT sectors read. Going past the number of sectors in the file means the
    // chain loops.
    for (quint32 d = u32(0x44); fatList.size() < fatSectors && d < kMaxRegular; ++difatSeen) {
        QByteArray sector;
        if (difatSeen > sectorsInFile || !sectorBytes(d, sector))
            return fail(QStringLiteral("复合文档的分配表已损坏"));
        for (int i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(qFromLittleEndian<quint32>(sector.constData() + i * 4));
        d = qFromLittleEndian<quint32>(sector.constData() + perDifat * 4);
    }
    if (fatList.size() < fatSectors)
        return fail(QStringLiteral("复合文档的分配表已损坏"));
    // Each FAT sector adds sectorSize / 4 entries (128 for 512-byte sectors), concatenated in list
    // order.
    for (quint32 s : fatList) {
        QByteArray sector;
        if (!sectorBytes(s, sector))
            return fail(QStringLiteral("复合文档的分配表已损坏"));
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat.push_back(qFromLittleEndian<quint32>(sector.constData() + i * 4));
    }

    QByteArray dir;
    if (!readChain(u32(0x30), dir))
        return fail(QStringLiteral("复合文档的目录已损坏"));
    // Entries are 128 bytes each; a partial entry at the end is ignored.
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        const char *e = dir.constData() + at;
        Entry entry;
        // The length field counts bytes, including the terminator, and is capped at the 64-byte
        // name area. A name field of 10 gives "Book" and then stops at the NUL.
        const int nameBytes = qMin<int>(qFromLittleEndian<quint16>(e + 64), 64);
        for (int c = 0; c + 1 < nameBytes; c += 2) {
            const char16_t ch = qFromLittleEndian<quint16>(e + c);
            if (ch == 0)
                break;
            entry.name += QChar(ch);
        }
        entry.type = quint8(e[66]);
        entry.start = qFromLittleEndian<quint32>(e + 116);
        entry.size = qFromLittleEndian<quint32>(e + 120);
        // Only version 4 uses the upper size word; in version 3 those bytes are ignored.
        if (major == 4)
            entry.size |= quint64(qFromLittleEndian<quint32>(e + 124)) << 32;
        m_dir.push_back(entry);
    }
    // The first entry must be the root storage (type 5), because the mini stream's start is taken
    // from it.
    if (m_dir.empty() || m_dir.front().type != 5)
        return fail(QStringLiteral("复合文档的目录已损坏"));

    // The mini stream (in the root entry's chain) and its table, needed only when a
    // small stream is read; a damaged one then fails that stream alone.
    QByteArray miniFat;
    // m_miniFat is filled only when the whole chain reads. Otherwise it stays empty, and any small
    // stream then fails in chain.
    if (u32(0x3C) < kMaxRegular && readChain(u32(0x3C), miniFat))
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(qFromLittleEndian<quint32>(miniFat.constData() + i));
    // With the mini stream cleared, Stream's bounds check rejects every mini sector.
    if (m_dir.front().start < kMaxRegular && !readChain(m_dir.front().start, m_miniStream))
        m_miniStream.clear();
    return true;
}

bool TwawCompoundReader::Stream(const QString &name, QByteArray &data)
{
    data.clear();
    for (const Entry &e : m_dir) {
        // Only stream entries (type 2) match, and the first match wins.
        if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A size larger than the whole file cannot be real. Checking it first also keeps the cast
        // in truncate within range.
        if (e.size > quint64(m_raw.size()))
            return fail(QStringLiteral("复合文档中的数据流长度不对"));
        // With a cutoff of 4096, a 4096-byte stream is read through the FAT and a 4095-byte one
        // through the mini stream.
        if (e.size >= m_miniCutoff) {
            if (!readChain(e.start, data) || quint64(data.size()) < e.size)
                return fail(QStringLiteral("复合文档中的数据流已损坏"));
        } else {
            std::vector<quint32> sectors;
            if (!chain(m_miniFat, e.start, sectors))
                return fail(QStringLiteral("复合文档中的数据流已损坏"));
            for (quint32 s : sectors) {
                // Mini sector s covers bytes s*64 to s*64+63. A 640-byte mini stream holds sectors
                // 0 to 9, so s = 10 fails here.
                if ((qint64(s) + 1) * 64 > m_miniStream.size())
                    return fail(QStringLiteral("复合文档中的数据流已损坏"));
                data.append(m_miniStream.constData() + qint64(s) * 64, 64);
            }
            if (quint64(data.size()) < e.size)
                return fail(QStringLiteral("复合文档中的数据流已损坏"));
        }
        // Chains are whole sectors: a 100-byte small stream reads two mini sectors (128 bytes) and
        // is cut to 100.
        data.truncate(qsizetype(e.size));
        return true;
    }
    return fail(QStringLiteral("复合文档中没有数据流“%1”").arg(name));
}
