#pragma once

// Little-endian byte building for the binary file formats.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtEndian>
#include <cstring>

class TwawBytes {
public:
    explicit TwawBytes(QByteArray &buffer) : m_buf(buffer) {}

    void u8(quint32 v) { m_buf.append(char(v & 0xFF)); }
    void u16(quint32 v) { put<quint16>(quint16(v)); }
    void u32(quint32 v) { put<quint32>(v); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put<quint64>(bits);
    }
    void zeros(int n) { m_buf.append(n, '\0'); }
    void raw(const char *data, qsizetype n)
    {
        const qsizetype at = m_buf.size();
        m_buf.resize(at + n);
        std::memcpy(m_buf.data() + at, data, size_t(n));
    }
    void bytes(const QByteArray &b) { m_buf.append(b); }
    void utf16(QStringView s)
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        m_buf.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
#else
        for (QChar c : s)
            u16(c.unicode());
#endif
    }
    int size() const { return int(m_buf.size()); }

    // Overwrites a 16- or 32-bit field written earlier.
    static void set16(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); }
    static void set32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

private:
    template <typename T> void put(T v)
    {
        // Resizing in place is much cheaper than a general append for a few bytes.
        const qsizetype at = m_buf.size();
        m_buf.resize(at + qsizetype(sizeof(T)));
        qToLittleEndian<T>(v, m_buf.data() + at);
    }
    QByteArray &m_buf;
};

// Texts of the .xls format: character count (one or two bytes), options byte 1
// (uncompressed), UTF-16 code units.
inline void wawBiffString8(TwawBytes &w, const QString &s)
{
    w.u8(quint32(s.size()));
    w.u8(1);
    w.utf16(s);
}

inline void wawBiffString16(TwawBytes &w, const QString &s)
{
    w.u16(quint32(s.size()));
    w.u8(1);
    w.utf16(s);
}

// The "Workbook" stream of an .xls file and its record framing. The stream stays in
// memory unless it is given a device: then every full chunk goes to the device as it is
// made, so that a large workbook never has its whole stream in memory.
class TwawBiffStream {
public:
    // The stream goes to `device` from `offset` on once it has grown past one chunk;
    // a smaller stream stays in memory.
    void SpillTo(QIODevice *device, qint64 offset);
    // Data longer than 8224 bytes goes on in CONTINUE records.
    void Record(quint16 type, const QByteArray &data = {});
    void Record16(quint16 type, quint32 value)
    {
        QByteArray data;
        TwawBytes(data).u16(value);
        Record(type, data);
    }
    // Bytes that already carry their record headers.
    void Raw(const QByteArray &bytes);
    qint64 Pos() const { return m_spilled + m_data.size(); }
    // Overwrites bytes written earlier, wherever they are by now.
    void Patch(qint64 pos, const QByteArray &bytes);
    // Writes what is still in memory to the device, if it went there; false when the
    // device refused a write, now or earlier.
    bool Finish();
    bool Spilled() const { return m_spilled > 0; }
    // The bytes still in memory: the whole stream when it never went to a device.
    QByteArray &Data() { return m_data; }

private:
    void spillIfFull();
    bool writeAt(qint64 pos, const char *data, qint64 size);

    QByteArray m_data;
    QIODevice *m_device = nullptr;
    qint64 m_offset = 0;
    qint64 m_spilled = 0; // bytes already on the device
    bool m_failed = false;
};
