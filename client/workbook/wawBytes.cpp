/*
 * Implements TwawBiffStream. Records are framed into m_data. Once a device is set, a buffer of at
 * least kChunk bytes goes to offset m_offset + m_spilled, and the buffer is emptied. Pos counts
 * both parts; Patch splits an overwrite between device and buffer. Finish flushes the rest only if
 * something was spilled before, and m_failed keeps the first device error.
 */
#include "wawBytes.h"

#include <algorithm>

namespace {
constexpr qsizetype kChunk = 1 << 20;
}

void TwawBiffStream::SpillTo(QIODevice *device, qint64 offset)
{
    m_device = device;
    m_offset = offset;
}

void TwawBiffStream::Record(quint16 type, const QByteArray &data)
{
    constexpr qsizetype kMax = 8224;
    qsizetype at = 0;
    do {
        // 20000 bytes of data become records of 8224 bytes with the type, 8224 and 3552 with
        // 0x003C. Empty data still writes one record with length 0.
        const qsizetype n = std::min(kMax, data.size() - at);
        TwawBytes w(m_data);
        w.u16(at == 0 ? type : 0x003C);
        w.u16(quint32(n));
        m_data.append(data.constData() + at, n);
        at += n;
    } while (at < data.size());
    spillIfFull();
}

void TwawBiffStream::Raw(const QByteArray &bytes)
{
    m_data.append(bytes);
    spillIfFull();
}

bool TwawBiffStream::writeAt(qint64 pos, const char *data, qint64 size)
{
    if (!m_failed)
        m_failed = !m_device->seek(m_offset + pos) || m_device->write(data, size) != size;
    return !m_failed;
}

void TwawBiffStream::spillIfFull()
{
    if (!m_device || m_data.size() < kChunk)
        return;
    writeAt(m_spilled, m_data.constData(), m_data.size());
    m_spilled += m_data.size();
    m_data.truncate(0); // keeps the capacity for the next chunk
}

void TwawBiffStream::Patch(qint64 pos, const QByteArray &bytes)
{
    // With 1048576 bytes spilled, 8 bytes at 1048570 put 6 on the device and 2 at the buffer's
    // start.
    const qint64 onDevice = std::clamp<qint64>(m_spilled - pos, 0, bytes.size());
    if (onDevice > 0) {
        writeAt(pos, bytes.constData(), onDevice);
        // Seeks back to the end of the spilled data so the next spill lands after it.
        m_failed = m_failed || !m_device->seek(m_offset + m_spilled);
    }
    if (onDevice < bytes.size())
        std::copy(bytes.begin() + onDevice, bytes.end(), m_data.begin() + (pos + onDevice - m_spilled));
}

bool TwawBiffStream::Finish()
{
    if (m_spilled > 0 && !m_data.isEmpty()) {
        writeAt(m_spilled, m_data.constData(), m_data.size());
        m_spilled += m_data.size();
        m_data.clear();
    }
    return !m_failed;
}
