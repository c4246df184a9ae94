#pragma once

// Little-endian byte building for the binary file formats.

#include <QByteArray>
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
    void bytes(const QByteArray &b) { m_buf.append(b); }
    void utf16(const QString &s) { utf16(s.constData(), s.size()); }
    void utf16(const QChar *chars, qsizetype n)
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        m_buf.append(reinterpret_cast<const char *>(chars), n * 2);
#else
        for (qsizetype i = 0; i < n; ++i)
            u16(chars[i].unicode());
#endif
    }
    int size() const { return int(m_buf.size()); }

    // Overwrites a 16- or 32-bit field written earlier.
    static void set16(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint16>(quint16(v), b.data() + at); }
    static void set32(QByteArray &b, qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

private:
    template <typename T> void put(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        m_buf.append(raw, sizeof(T));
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

// The "Workbook" stream of an .xls file and its record framing.
class TwawBiffStream {
public:
    // Data longer than 8224 bytes goes on in CONTINUE records.
    void Record(quint16 type, const QByteArray &data = {});
    void Record16(quint16 type, quint32 value)
    {
        QByteArray data;
        TwawBytes(data).u16(value);
        Record(type, data);
    }
    // Bytes that already carry their record headers.
    void Raw(const QByteArray &bytes) { m_data.append(bytes); }
    qint64 Pos() const { return m_data.size(); }
    QByteArray &Data() { return m_data; }

private:
    QByteArray m_data;
};
