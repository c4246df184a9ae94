/*
 * Writes the collected streams as a compound file with 512-byte sectors. Write first plans the
 * sector numbers: big streams from 0, then the mini-stream container, the mini FAT, the directory,
 * the FAT and the DIFAT. It settles the FAT and DIFAT counts by iteration, builds the directory
 * tree, then emits the header and each region in that same order, so that the file position
 * matches the plan. A stream from AddWrittenStream is already on the device: Write seeks over its
 * sectors instead of writing them. That is why it must be the first stream and large enough for
 * big sectors.
 */
#include "wawCompoundFile.h"

#include "wawBytes.h"

#include <QIODevice>
#include <algorithm>
#include <functional>

namespace {

constexpr int kSector = 512;
constexpr int kMiniSector = 64;
constexpr int kMiniCutoff = 4096;
constexpr int kIdsPerSector = kSector / 4;
constexpr int kHeaderDifat = 109;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;

// 5000 bytes in 512-byte sectors gives 10.
int ceilDiv(qint64 a, int b) { return int((a + b - 1) / b); }

struct DirEntry {
    QString name;
    int type = 0; // 1 storage, 2 stream, 5 root
    quint32 left = kNoStream, right = kNoStream, child = kNoStream;
    bool black = true;
    quint32 start = kEndOfChain;
    quint32 size = 0;
};

// Directory order: shorter names first, then by upper-case code units.
bool nameLess(const QString &a, const QString &b)
{
    // A shorter name sorts first whatever its letters, so "Book" comes before "Abcdef".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// Appends `count` chain links starting at `first` to a FAT, the last one ending the chain.
void chain(std::vector<quint32> &fat, quint32 first, int count)
{
    // The vector must already be large enough; a count of 0 writes nothing, so empty regions leave
    // the table untouched.
    for (int i = 0; i < count; ++i)
        fat[first + quint32(i)] = (i + 1 < count) ? first + quint32(i) + 1 : kEndOfChain;
}

} // namespace

void TwawCompoundFile::AddStream(const QString &name, const QByteArray &data)
{
    // Names are cut to 31 code units; with the terminator they fill the 64-byte name field.
    m_streams.push_back({name.left(31), data, data.size()});
}

void TwawCompoundFile::AddWrittenStream(const QString &name, qint64 size)
{
    // Written stream: first in the list and never a mini stream.
    Q_ASSERT(m_streams.empty() && size >= kMiniCutoff);
    m_streams.push_back({name.left(31), {}, size, true});
}

bool TwawCompoundFile::Write(QIODevice &out) const
{
    // Directory: root first, then the streams as a balanced red-black tree under it.
    std::vector<DirEntry> dir(1 + m_streams.size());
    dir[0].name = QStringLiteral("Root Entry");
    dir[0].type = 5;

    // Sector plan: big streams, mini-stream container, mini FAT, directory, FAT, DIFAT.
    quint32 next = 0;
    qint64 miniBytes = 0;
    std::vector<quint32> miniFat;
    std::vector<std::pair<quint32, int>> bigChains; // first sector, count
    for (size_t i = 0; i < m_streams.size(); ++i) {
        DirEntry &e = dir[i + 1];
        e.name = m_streams[i].name;
        e.type = 2;
        e.size = quint32(m_streams[i].size);
        // An empty stream keeps start kEndOfChain and takes no sector.
        if (e.size == 0)
            continue;
        // 5000 bytes take 10 big sectors, while 100 bytes take 2 mini sectors of 64.
        if (e.size >= quint32(kMiniCutoff)) {
            const int n = ceilDiv(e.size, kSector);
            e.start = next;
            bigChains.push_back({next, n});
            next += quint32(n);
        } else {
            const int n = ceilDiv(e.size, kMiniSector);
            e.start = quint32(miniFat.size());
            miniFat.resize(miniFat.size() + size_t(n));
            chain(miniFat, e.start, n);
            miniBytes += qint64(n) * kMiniSector;
        }
    }
    // The mini container is the root entry's own chain; its size is a multiple of 64.
    const int miniContainerSectors = ceilDiv(miniBytes, kSector);
    const quint32 miniContainerStart = next;
    if (miniContainerSectors > 0) {
        dir[0].start = next;
        dir[0].size = quint32(miniBytes);
        next += quint32(miniContainerSectors);
    }
    const int miniFatSectors = ceilDiv(qint64(miniFat.size()) * 4, kSector);
    const quint32 miniFatStart = miniFatSectors ? next : kEndOfChain;
    next += quint32(miniFatSectors);
    const int dirSectors = ceilDiv(qint64(dir.size()) * 128, kSector);
    const quint32 dirStart = next;
    next += quint32(dirSectors);

    // The FAT must also map its own sectors and those of the DIFAT.
    int fatSectors = 0, difatSectors = 0;
    // Adding FAT or DIFAT sectors can raise the number of sectors the FAT must map. For example,
    // 10 planned sectors need 1 FAT sector, and 11 still need 1, so the loop stops. Past 109 FAT
    // sectors, DIFAT sectors of 127 ids each are added.
    for (;;) {
        const int total = int(next) + fatSectors + difatSectors;
        const int needFat = ceilDiv(total, kIdsPerSector);
        const int needDifat = needFat > kHeaderDifat ? ceilDiv(needFat - kHeaderDifat, kIdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 fatStart = next;
    const quint32 difatStart = fatStart + quint32(fatSectors);

    // Whole FAT sectors; entries past the planned ones stay free.
    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFree);
    for (const auto &[first, count] : bigChains)
        chain(fat, first, count);
    chain(fat, miniContainerStart, miniContainerSectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, dirStart, dirSectors);
    for (int i = 0; i < fatSectors; ++i)
        fat[fatStart + quint32(i)] = kFatSect;
    for (int i = 0; i < difatSectors; ++i)
        fat[difatStart + quint32(i)] = kDifSect;

    // Balanced tree over the sorted streams; with midpoint splits every path to a leaf
    // has the same length or one more, so the nodes of the deepest, partial level are
    // red and all others black.
    std::vector<quint32> order;
    for (quint32 i = 1; i < dir.size(); ++i)
        order.push_back(i);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return nameLess(dir[a].name, dir[b].name); });
    std::vector<int> depth(dir.size(), 0);
    int maxDepth = -1;
    std::function<quint32(int, int, int)> build = [&](int lo, int hi, int d) -> quint32 {
        if (lo > hi)
            return kNoStream;
        const int mid = (lo + hi) / 2;
        const quint32 id = order[size_t(mid)];
        depth[id] = d;
        maxDepth = std::max(maxDepth, d);
        dir[id].left = build(lo, mid - 1, d + 1);
        dir[id].right = build(mid + 1, hi, d + 1);
        return id;
    };
    // The root entry's child is the tree's top node; an empty list gives kNoStream.
    dir[0].child = build(0, int(order.size()) - 1, 0);
    // True for 1, 3, 7 streams and so on; then every level is full and all nodes are black. With 2
    // streams, the second one sits alone one level deeper and is red.
    const bool perfect = ((order.size() + 1) & order.size()) == 0;
    for (quint32 id : order)
        dir[id].black = perfect || depth[id] < maxDepth;

    // Header.
    QByteArray head;
    TwawBytes h(head);
    h.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    h.zeros(16);
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.zeros(6);
    h.u32(0); // directory sectors: always 0 in version 3
    h.u32(quint32(fatSectors));
    h.u32(dirStart);
    h.u32(0);
    h.u32(kMiniCutoff);
    h.u32(miniFatStart);
    h.u32(quint32(miniFatSectors));
    // The DIFAT start is stored only when DIFAT sectors exist.
    h.u32(difatSectors ? difatStart : kEndOfChain);
    h.u32(quint32(difatSectors));
    // The header holds the first 109 FAT sector numbers; the rest go into the DIFAT sectors.
    for (int i = 0; i < kHeaderDifat; ++i)
        h.u32(i < fatSectors ? fatStart + quint32(i) : kFree);

    // Any short write fails the whole Write; what was written so far stays on the device.
    auto writeAll = [&](const QByteArray &b) { return out.write(b) == b.size(); };
    auto writePadded = [&](const QByteArray &b, int unit) {
        if (!writeAll(b))
            return false;
        // 100 bytes in 512-byte units get 412 zeros; 1024 bytes get none.
        const int pad = int((unit - b.size() % unit) % unit);
        return pad == 0 || writeAll(QByteArray(pad, '\0'));
    };
    auto idSectors = [&](const std::vector<quint32> &ids) {
        QByteArray b;
        TwawBytes w(b);
        for (quint32 v : ids)
            w.u32(v);
        // The last sector is filled up with free ids.
        while (b.size() % kSector)
            w.u32(kFree);
        return b;
    };

    const bool written = !m_streams.empty() && m_streams.front().written;
    // After a written stream the device stands at its end, so it goes back to 0 for the header.
    if ((written && !out.seek(0)) || !writeAll(head))
        return false;
    for (size_t i = 0; i < m_streams.size(); ++i) {
        // Big streams go out in planned order, and mini streams are left for the container.
        if (dir[i + 1].size < quint32(kMiniCutoff))
            continue;
        // Past a written stream's sectors; what the file lacks of its last one reads as zeros.
        const qint64 end = kHeaderSize + (qint64(dir[i + 1].start) + ceilDiv(dir[i + 1].size, kSector)) * kSector;
        if (m_streams[i].written ? !out.seek(end) : !writePadded(m_streams[i].data, kSector))
            return false;
    }
    if (miniContainerSectors) {
        QByteArray mini;
        for (size_t i = 0; i < m_streams.size(); ++i) {
            // Each mini stream is padded to 64 bytes so its offset matches its mini FAT chain.
            if (dir[i + 1].size > 0 && dir[i + 1].size < quint32(kMiniCutoff)) {
                mini.append(m_streams[i].data);
                mini.append(int((kMiniSector - m_streams[i].data.size() % kMiniSector) % kMiniSector), '\0');
            }
        }
        if (!writePadded(mini, kSector))
            return false;
    }
    if (miniFatSectors && !writeAll(idSectors(miniFat)))
        return false;

    QByteArray dirBytes;
    TwawBytes d(dirBytes);
    for (const DirEntry &e : dir) {
        QByteArray name(64, '\0');
        // Names are written as UTF-16 code units; the length field counts the terminator, so "Root
        // Entry" stores 22.
        for (int i = 0; i < e.name.size(); ++i)
            TwawBytes::set16(name, i * 2, e.name.at(i).unicode());
        d.bytes(name);
        d.u16(quint32(e.name.size() + 1) * 2);
        d.u8(quint32(e.type));
        d.u8(e.black ? 1 : 0);
        d.u32(e.left);
        d.u32(e.right);
        d.u32(e.child);
        d.zeros(16 + 4 + 8 + 8); // class id, state bits, creation and modification times
        d.u32(e.start);
        d.u32(e.size);
        d.u32(0);
    }
    // Each entry is 128 bytes, 4 to a sector; the rest are filled with unused entries.
    while (dirBytes.size() % kSector) { // unused entries
        d.zeros(64 + 2 + 1 + 1);
        d.u32(kNoStream);
        d.u32(kNoStream);
        d.u32(kNoStream);
        d.zeros(16 + 4 + 8 + 8 + 4 + 8);
    }
    if (!writeAll(dirBytes) || !writeAll(idSectors(fat)))
        return false;

    // DIFAT sectors: 127 FAT sector numbers each and the link to the next one.
    for (int s = 0; s < difatSectors; ++s) {
        std::vector<quint32> ids;
        for (int i = 0; i < kIdsPerSector - 1; ++i) {
            // DIFAT sector 0 lists FAT sectors 109 to 235.
            const int fatIndex = kHeaderDifat + s * (kIdsPerSector - 1) + i;
            ids.push_back(fatIndex < fatSectors ? fatStart + quint32(fatIndex) : kFree);
        }
        // The last DIFAT sector ends the chain.
        ids.push_back(s + 1 < difatSectors ? difatStart + quint32(s) + 1 : kEndOfChain);
        if (!writeAll(idSectors(ids)))
            return false;
    }
    return true;
}
