/*
 * Reads little-endian values and takes apart a compound document and the BIFF records inside it,
 * so tests can check a writer's output byte for byte. The CfbFile constructor gathers the FAT
 * (from the header and any further FAT-list sectors), the mini FAT and the directory entries.
 * Stream then looks up a stream entry by name and joins its sectors, either regular or mini ones.
 * BiffRecords splits a stream into records with their offsets; BiffSubstream and BiffOfType narrow
 * that list. RunPythonCheck runs a helper script and parses its JSON output.
 */
#include "xlsfile.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cstring>

// Reads at offset `at` with no range check; callers keep at + 2 (or + 4, or + 8 for lef64) inside
// b.
quint16 le16(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 le32(const QByteArray &b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
// Copies the 64 bits into a double with memcpy, so the value is reinterpreted bit for bit.
double lef64(const QByteArray &b, qint64 at)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

quint32 CfbFile::u32(qint64 at) const { return le32(raw, at); }
quint16 CfbFile::u16(qint64 at) const { return le16(raw, at); }

// Sector 0 starts right after the 512-byte header; sector 3, for example, begins at 512 + 3 × 512
// = 2048. Sectors are taken to be 512 bytes.
static qint64 sectorPos(quint32 s) { return 512 + qint64(s) * 512; }

std::vector<quint32> CfbFile::Chain(quint32 first) const
{
    std::vector<quint32> chain;
    // Follows FAT links until a value of 0xFFFFFFFA or above. The cap of fat.size() + 1 entries
    // ends a chain that loops, and fat.at throws if a link points past the table.
    for (quint32 s = first; s < 0xFFFFFFFA && chain.size() <= fat.size(); s = fat.at(s))
        chain.push_back(s);
    return chain;
}

CfbFile::CfbFile(const QByteArray &bytes) : raw(bytes)
{
    if (raw.size() < 512 || raw.left(8) != QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        error = "no compound-document signature";
        return;
    }
    // The header field at 0x2C gives the FAT sector count; the first 109 FAT sector numbers sit in
    // the header from 0x4C.
    const quint32 fatSectors = u32(0x2C);
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32(0x4C + i * 4));
    // Further FAT sector numbers come from the chain starting at 0x44: 127 entries per sector,
    // with the next sector's number in the last four bytes, at 508.
    for (quint32 d = u32(0x44); fatList.size() < fatSectors && d < 0xFFFFFFFA; d = u32(sectorPos(d) + 508))
        for (int i = 0; i < 127 && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(sectorPos(d) + i * 4));
    // Each FAT sector holds 128 32-bit links.
    for (quint32 s : fatList)
        for (int i = 0; i < 128; ++i)
            fat.push_back(u32(sectorPos(s) + i * 4));
    // The mini-FAT sectors are chained through the FAT, starting from the sector number at 0x3C.
    for (quint32 s : Chain(u32(0x3C)))
        for (int i = 0; i < 128; ++i)
            miniFat.push_back(u32(sectorPos(s) + i * 4));
    // Directory sectors start at the sector number at 0x30; each holds four 128-byte entries.
    for (quint32 s : Chain(u32(0x30))) {
        for (int i = 0; i < 4; ++i) {
            const qint64 at = sectorPos(s) + i * 128;
            CfbEntry e;
            // The byte length at 64 counts the terminating null, so the loop stops one character
            // short: 14 bytes give 6 characters.
            const int nameBytes = u16(at + 64);
            for (int c = 0; c + 2 < nameBytes; c += 2)
                e.name += QChar(u16(at + c));
            e.type = quint8(raw.at(at + 66));
            e.black = raw.at(at + 67) == 1;
            e.left = u32(at + 68);
            e.right = u32(at + 72);
            e.child = u32(at + 76);
            e.start = u32(at + 116);
            // The size is read as 64 bits, built from two 32-bit halves.
            e.size = u32(at + 120) | quint64(u32(at + 124)) << 32;
            dir.push_back(e);
        }
    }
}

QByteArray CfbFile::Stream(const QString &name) const
{
    for (const CfbEntry &e : dir) {
        if (e.type != 2 || e.name != name)
            continue;
        QByteArray data;
        // Streams at least as large as the cutoff at 0x38 use regular sectors. Smaller ones sit in
        // 64-byte mini sectors inside the mini stream, which is the first directory entry's chain.
        if (e.size >= u32(0x38)) {
            for (quint32 s : Chain(e.start))
                data.append(raw.mid(sectorPos(s), 512));
        } else {
            QByteArray mini;
            for (quint32 s : Chain(dir.at(0).start))
                mini.append(raw.mid(sectorPos(s), 512));
            for (quint32 m = e.start; m < 0xFFFFFFFA; m = miniFat.at(m))
                data.append(mini.mid(qint64(m) * 64, 64));
        }
        // Drops the padding of the last sector.
        return data.left(qint64(e.size));
    }
    // An unknown name yields an empty array.
    return {};
}

std::vector<BiffRecord> BiffRecords(const QByteArray &stream)
{
    std::vector<BiffRecord> records;
    // Records are read back to back from offset 0. Trailing bytes too short for a header are
    // ignored, and mid() cuts short a record whose length runs past the end.
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 type = le16(stream, at), len = le16(stream, at + 2);
        records.push_back({type, stream.mid(at + 4, len), at});
        at += 4 + len;
    }
    return records;
}

std::vector<BiffRecord> BiffSubstream(const QByteArray &stream, qint64 bofPos)
{
    std::vector<BiffRecord> all = BiffRecords(stream), sub;
    bool inside = false;
    for (const BiffRecord &r : all) {
        // Only a record starting exactly at bofPos opens the substream, so any other value returns
        // nothing. The closing 0x000A record is included.
        if (r.pos == bofPos)
            inside = true;
        if (!inside)
            continue;
        sub.push_back(r);
        if (r.type == 0x000A)
            break;
    }
    return sub;
}

std::vector<BiffRecord> BiffOfType(const std::vector<BiffRecord> &records, quint16 type)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord &r : records)
        if (r.type == type)
            out.push_back(r);
    return out;
}

QJsonDocument RunPythonCheck(const QString &script, const QStringList &args, QString *error)
{
    QProcess p;
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    p.start(python, QStringList{LedraSourceDir() + QStringLiteral("/tests/workbook/") + script} + args);
    // Gives up after 60 seconds or on a non-zero exit code, putting stderr plus QProcess's error
    // text into *error, which must not be null.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &pe);
    // Output that is not JSON leaves doc null and sets *error to the parse message.
    if (doc.isNull())
        *error = pe.errorString();
    return doc;
}
