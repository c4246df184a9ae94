#include "Frame.h"

#include <QtEndian>

namespace wire {

QByteArray frame(const QByteArray &body)
{
    QByteArray out(kHeaderSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    out.append(body);
    return out;
}

std::optional<QByteArray> FrameReader::next()
{
    if (buffered() < kHeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length > m_maxBody)
        throw WireError(QStringLiteral("frame of %1 bytes exceeds the limit of %2").arg(length).arg(m_maxBody));
    if (buffered() < kHeaderSize + qsizetype(length))
        return std::nullopt;
    QByteArray body = m_buffer.mid(m_offset + kHeaderSize, length);
    m_offset += kHeaderSize + length;
    // Drop consumed bytes once they outweigh what is left, so the buffer stays small.
    if (m_offset > 65536 && m_offset * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    } else if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    return body;
}

} // namespace wire
