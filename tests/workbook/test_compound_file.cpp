// The compound-document container: header, FAT, DIFAT, mini stream and directory,
// checked byte by byte and read back by the test-side reader.

#include "wawCompoundFile.h"
#include "xlsfile.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sentinel values found in FAT and directory fields. kEnd ends a sector chain. kFree marks an
// unused FAT entry and also an absent left, right or child link in a directory entry. kFatSect
// marks a sector that holds FAT data, and kDifSect marks a sector that holds DIFAT data.
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;

// Builds deterministic bytes that differ across sector boundaries, so a misplaced sector or a
// wrong chain order shows up as a mismatch. For example, i = 252 gives (1764 + 1) & 0xFF = 0xE5.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

// Adds the streams in the given order and writes the document into memory. If Write fails, that is
// recorded as a test failure, but the bytes are still returned so the caller's checks run.
QByteArray written(const std::vector<std::pair<QString, QByteArray>> &streams)
{
    TwawCompoundFile doc;
    for (const auto &[name, data] : streams)
        doc.AddStream(name, data);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.Write(buffer));
    return out;
}

} // namespace

TEST(CompoundFile, HeaderOfASmallStreamInTheMiniStream)
{
    const QByteArray data = pattern(1000);
    const CfbFile f(written({{"Workbook", data}}));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(f.raw.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
    EXPECT_EQ(f.raw.mid(8, 16), QByteArray(16, '\0'));
    // Minor version 0x3E, major version 3, byte-order mark 0xFFFE, then sector shift 9 (2^9 =
    // 512-byte sectors) and mini sector shift 6 (2^6 = 64-byte mini sectors).
    EXPECT_EQ(f.u16(0x18), 0x003E);
    EXPECT_EQ(f.u16(0x1A), 3);
    EXPECT_EQ(f.u16(0x1C), 0xFFFE);
    EXPECT_EQ(f.u16(0x1E), 9);
    EXPECT_EQ(f.u16(0x20), 6);
    EXPECT_EQ(f.u32(0x28), 0u);  // directory sectors, always 0 in version 3
    EXPECT_EQ(f.u32(0x2C), 1u);  // one FAT sector
    // The mini stream cutoff: only streams smaller than this go into the mini stream.
    EXPECT_EQ(f.u32(0x38), 4096u);
    EXPECT_EQ(f.u32(0x40), 1u);  // one mini FAT sector
    EXPECT_EQ(f.u32(0x44), kEnd); // no DIFAT sectors
    EXPECT_EQ(f.u32(0x48), 0u);
    // Sectors: mini-stream container 0-1, mini FAT 2, directory 3, FAT 4.
    EXPECT_EQ(f.u32(0x3C), 2u);
    // Start of the directory chain. The first of the 109 header DIFAT slots at 0x4C names FAT
    // sector 4, and the other 108 stay free.
    EXPECT_EQ(f.u32(0x30), 3u);
    EXPECT_EQ(f.u32(0x4C), 4u);
    for (int i = 1; i < 109; ++i)
        ASSERT_EQ(f.u32(0x4C + i * 4), kFree);
    // The header plus sectors 0 to 4.
    EXPECT_EQ(f.raw.size(), 512 + 5 * 512);

    const std::vector<quint32> fatHead(f.fat.begin(), f.fat.begin() + 6);
    // Sector 0 links to 1, which ends the 1024-byte mini-stream container. The mini FAT and the
    // directory are single-sector chains, sector 4 is marked as FAT, and the rest of that FAT
    // sector is free.
    EXPECT_EQ(fatHead, (std::vector<quint32>{1, kEnd, kEnd, kEnd, kFatSect, kFree}));
    // 1000 bytes take 16 mini sectors in one chain.
    for (quint32 i = 0; i < 15; ++i)
        ASSERT_EQ(f.miniFat[i], i + 1);
    EXPECT_EQ(f.miniFat[15], kEnd);
    EXPECT_EQ(f.miniFat[16], kFree);

    ASSERT_EQ(f.dir.size(), 4u);
    EXPECT_EQ(f.dir[0].name, "Root Entry");
    EXPECT_EQ(f.dir[0].type, 5);
    EXPECT_EQ(f.dir[0].start, 0u);
    // 1000 bytes rounded up to whole 64-byte mini sectors: 16 × 64 = 1024.
    EXPECT_EQ(f.dir[0].size, 1024u);
    EXPECT_EQ(f.dir[0].child, 1u);
    EXPECT_EQ(f.dir[1].name, "Workbook");
    EXPECT_EQ(f.dir[1].type, 2);
    EXPECT_TRUE(f.dir[1].black);
    EXPECT_EQ(f.dir[1].size, 1000u);
    // The directory starts at file offset 512 + 3 × 512 = 2048. Entry 1 sits 128 bytes in, and its
    // name-length field is at +64. "Workbook" is 8 UTF-16 characters plus a terminator, which
    // makes 18 bytes.
    EXPECT_EQ(f.u16(512 * 4 + 128 + 64), 18); // name length in bytes with its terminator
    EXPECT_EQ(f.dir[2].type, 0);               // unused entries
    EXPECT_EQ(f.dir[2].left, kFree);
    EXPECT_EQ(f.Stream("Workbook"), data);
}

// 4096 itself is not below the cutoff, so it goes to regular sectors like the larger sizes.
TEST(CompoundFile, StreamsAtAndAboveTheCutoffUseSectors)
{
    for (int size : {4096, 4097, 70000}) {
        const QByteArray data = pattern(size);
        const CfbFile f(written({{"Workbook", data}}));
        // Example: 4097 bytes take 9 sectors, and 70000 bytes take (70000 + 511) / 512 = 137.
        const int sectors = (size + 511) / 512;
        EXPECT_EQ(f.u32(0x3C), kEnd) << size; // no mini FAT
        EXPECT_EQ(f.u32(0x40), 0u) << size;
        EXPECT_EQ(f.dir[1].start, 0u) << size;
        // With no mini stream, the root entry has no container chain.
        EXPECT_EQ(f.dir[0].start, kEnd) << size;
        EXPECT_EQ(f.Chain(0).size(), size_t(sectors)) << size;
        EXPECT_EQ(f.Stream("Workbook"), data) << size;
    }
}

TEST(CompoundFile, LargeStreamNeedsDifatSectors)
{
    // 9 MB: 18432 data sectors, so more FAT sectors than the header's 109 slots.
    const QByteArray data = pattern(9 * 1024 * 1024);
    const CfbFile f(written({{"Workbook", data}}));
    const quint32 fatSectors = f.u32(0x2C);
    // Each FAT sector holds 128 entries. 145 sectors give 18560 entries, which is fewer than 18432
    // + 145 + 1 + 1 = 18579. 146 sectors give 18688, which is at least the 18580 needed.
    EXPECT_EQ(fatSectors, 146u); // covers the data, the FAT, the DIFAT and the directory
    // 146 − 109 = 37 FAT sectors overflow the header, so one DIFAT sector holds them.
    EXPECT_EQ(f.u32(0x48), 1u);
    const quint32 difat = f.u32(0x44);
    EXPECT_EQ(f.fat.at(difat), kDifSect);
    // The last 4 bytes of a DIFAT sector point to the next DIFAT sector; here that is the end of
    // the chain.
    EXPECT_EQ(f.u32(512 + qint64(difat) * 512 + 508), kEnd);
    int fatMarks = 0;
    for (quint32 v : f.fat)
        fatMarks += v == kFatSect;
    EXPECT_EQ(fatMarks, int(fatSectors));
    EXPECT_EQ(f.Stream("Workbook"), data);
}

// The caller puts the stream bytes right after the header and declares only their size. Write must
// then produce exactly the bytes AddStream would, which also shows the stream's data starts at
// sector 0.
TEST(CompoundFile, StreamWrittenByTheCallerMakesTheSameDocument)
{
    // At the cutoff, past a sector boundary, and large enough for DIFAT sectors.
    for (int size : {4096, 70001, 9 * 1024 * 1024}) {
        const QByteArray data = pattern(size);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(buffer.seek(TwawCompoundFile::kHeaderSize));
        ASSERT_EQ(buffer.write(data), size);
        TwawCompoundFile doc;
        doc.AddWrittenStream("Workbook", size);
        ASSERT_TRUE(doc.Write(buffer)) << size;
        EXPECT_EQ(out, written({{"Workbook", data}})) << size;
    }
}

TEST(CompoundFile, DirectoryIsAValidRedBlackTree)
{
    std::vector<std::pair<QString, QByteArray>> streams;
    for (const char *name : {"Workbook", "b", "A", "SummaryInformation", "Ctls", "zz", "Data", "Stream7", "x"})
        streams.push_back({name, pattern(100 + int(streams.size()) * 3000)});
    const CfbFile f(written(streams));
    // Directory order: shorter names come first, and names of equal length compare
    // case-insensitively by upper case.
    auto less = [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a.toUpper() < b.toUpper();
    };
    std::vector<QString> inOrder;
    int blackHeight = -1;
    // Counts black nodes on each path down to a kFree link, and every path must reach the same
    // count. It also flags a red node under a red parent, and collects names in order so the
    // search-tree ordering can be checked.
    std::function<void(quint32, int, bool)> walk = [&](quint32 id, int blacks, bool parentRed) {
        if (id == kFree) {
            if (blackHeight < 0)
                blackHeight = blacks;
            EXPECT_EQ(blacks, blackHeight);
            return;
        }
        const CfbEntry &e = f.dir.at(id);
        EXPECT_FALSE(parentRed && !e.black) << "red child of a red node";
        walk(e.left, blacks + e.black, !e.black);
        inOrder.push_back(e.name);
        walk(e.right, blacks + e.black, !e.black);
    };
    // The root of the tree must be black.
    EXPECT_TRUE(f.dir.at(f.dir[0].child).black);
    walk(f.dir[0].child, 0, false);
    ASSERT_EQ(inOrder.size(), streams.size());
    EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end(), less));
    for (const auto &[name, data] : streams)
        EXPECT_EQ(f.Stream(name), data) << name.toStdString();
}
