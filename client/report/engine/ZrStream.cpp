/*
 * Implements the reader and writer over a QIODevice. Each fixed-size number goes through
 * ReadLittle or WriteLittle, which move exactly sizeof(T) bytes in little-endian order and raise
 * EZrError on a short read or write. Doubles travel as their raw 64-bit pattern, and strings as a
 * 32-bit byte count followed by that many GBK bytes, so WriteString and ReadString must stay
 * paired.
 */
#include "ZrStream.h"

#include "GbkText.h"

#include <QtEndian>
#include <cstring>

namespace {

// Every short read, oversized count or bad seek ends here, so a damaged stream always surfaces as
// EZrError rather than as partly read values.
[[noreturn]] void Truncated() { throw EZrError(QStringLiteral("流读取错误")); }

template <typename T> T ReadLittle(QIODevice &device)
{
    uchar bytes[sizeof(T)];
    if (device.read(reinterpret_cast<char *>(bytes), sizeof(T)) != qint64(sizeof(T)))
        Truncated();
    return qFromLittleEndian<T>(bytes);
}

template <typename T> void WriteLittle(QIODevice &device, T value)
{
    uchar bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    if (device.write(reinterpret_cast<const char *>(bytes), sizeof(T)) != qint64(sizeof(T)))
        throw EZrError(QStringLiteral("流写入错误"));
}

} // namespace

qint32 TZrReader::ReadInt() { return ReadLittle<qint32>(m_device); }
qint16 TZrReader::ReadSmallInt() { return ReadLittle<qint16>(m_device); }
quint16 TZrReader::ReadWord() { return ReadLittle<quint16>(m_device); }
quint8 TZrReader::ReadByte() { return ReadLittle<quint8>(m_device); }

double TZrReader::ReadDouble()
{
    // The bits are copied, not cast, so the double is rebuilt without breaking aliasing rules;
    // ReadLittle has already fixed the byte order.
    const quint64 bits = ReadLittle<quint64>(m_device);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString TZrReader::ReadString()
{
    const qint32 count = ReadInt();
    // A count of 0 or -1 consumes nothing more, so reading continues right after the count.
    if (count <= 0)
        return QString();
    return FromGbk(ReadBytes(count));
}

QByteArray TZrReader::ReadBytes(qint64 count)
{
    // A damaged count must not allocate more than the stream can still give.
    if (count < 0 || count > m_device.bytesAvailable())
        Truncated();
    QByteArray bytes = m_device.read(count);
    // A device may still return fewer bytes than bytesAvailable reported.
    if (bytes.size() != count)
        Truncated();
    return bytes;
}

void TZrReader::Seek(qint64 position)
{
    // Seeking to exactly size() is allowed and places the reader at the end.
    if (position < 0 || position > m_device.size() || !m_device.seek(position))
        Truncated();
}

void TZrWriter::WriteInt(qint32 value) { WriteLittle<qint32>(m_device, value); }
void TZrWriter::WriteSmallInt(qint16 value) { WriteLittle<qint16>(m_device, value); }
void TZrWriter::WriteWord(quint16 value) { WriteLittle<quint16>(m_device, value); }
void TZrWriter::WriteByte(quint8 value) { WriteLittle<quint8>(m_device, value); }

void TZrWriter::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittle<quint64>(m_device, bits);
}

void TZrWriter::WriteString(const QString &text)
{
    const QByteArray bytes = ToGbk(text);
    // The count is of GBK bytes, not characters: two Chinese characters give 4.
    WriteInt(qint32(bytes.size()));
    WriteBytes(bytes);
}

void TZrWriter::WriteBytes(const QByteArray &bytes)
{
    // An empty array writes nothing, which matches the zero count WriteString has just written.
    if (!bytes.isEmpty() && m_device.write(bytes) != bytes.size())
        throw EZrError(QStringLiteral("流写入错误"));
}
