/*
 * Builds length-prefixed frames and splits an incoming byte stream back into frame bodies.
 * FrameReader keeps one buffer plus an offset of bytes already handed out. append adds bytes and
 * now and then compacts the consumed front. nextView checks the header against the limit and
 * answers a view into the buffer once the whole body is there. readAvailable feeds a device's
 * bytes into a reader in 64 KiB chunks.
 */
#include "Frame.h"

#include <QIODevice>
#include <QtEndian>
#include <malloc.h>

namespace wire {

QByteArray frame(QByteArrayView body)
{
    QByteArray out;
    out.reserve(kHeaderSize + body.size());
    out.resize(kHeaderSize);
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    out.append(body);
    return out;
}

void keepHeapForLargePackets()
{
    // glibc settings: allocations under 64 MiB come from the heap rather than their own mappings,
    // and the heap is trimmed only when 256 MiB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

bool readAvailable(QIODevice &device, FrameReader &reader)
{
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        reader.append(chunk, n);
        // A short read means the device is drained for now. A zero-byte read also ends here with
        // true; only a negative count answers false.
        if (n < qint64(sizeof chunk))
            return true;
    }
}

void FrameReader::append(const char *bytes, qsizetype size)
{
    // Consumed bytes go first; the buffer keeps its capacity for the next large answer.
    if (m_offset == m_buffer.size()) {
        m_buffer.resize(0);
        m_offset = 0;
    } else if (m_offset > 65536 && m_offset * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes, size);
}

qsizetype FrameReader::frameBytesWanted() const
{
    if (buffered() < kHeaderSize)
        return kHeaderSize;
    return kHeaderSize + qsizetype(qFromBigEndian<quint32>(m_buffer.constData() + m_offset));
}

void FrameReader::squeeze()
{
    m_buffer.remove(0, m_offset);
    m_offset = 0;
    m_buffer.squeeze();
}

std::optional<QByteArray> FrameReader::next()
{
    const auto view = nextView();
    if (!view)
        return std::nullopt;
    return view->toByteArray();
}

std::optional<QByteArrayView> FrameReader::nextView()
{
    if (buffered() < kHeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length > m_maxBody)
        throw WireError(QStringLiteral("frame of %1 bytes exceeds the limit of %2").arg(length).arg(m_maxBody));
    if (buffered() < kHeaderSize + qsizetype(length)) {
        // A large body arrives in many pieces: make room for all of it once.
        m_buffer.reserve(m_offset + kHeaderSize + qsizetype(length));
        return std::nullopt;
    }
    const QByteArrayView body(m_buffer.constData() + m_offset + kHeaderSize, qsizetype(length));
    // Only the offset advances; the bytes stay until the next append clears or compacts them,
    // which is why the view lasts until then.
    m_offset += kHeaderSize + length;
    return body;
}

} // namespace wire
