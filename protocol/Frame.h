#pragma once
// Framing: every message is a 4-byte big-endian body length followed by that many bytes
// of CBOR. The length counts only the body.

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace wire {

// A request body may not exceed this; a longer announced length closes the connection.
inline constexpr quint32 kMaxRequestSize = 16u * 1024 * 1024;
// An answer body (a data packet may be large) may not exceed this.
inline constexpr quint32 kMaxAnswerSize = 512u * 1024 * 1024;
inline constexpr int kHeaderSize = 4;

// Raised for anything that breaks the wire: an oversized frame, CBOR that does not
// decode, a message of the wrong shape, a lost connection.
class WireError : public std::runtime_error {
public:
    explicit WireError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Prepends the length header.
QByteArray frame(const QByteArray &body);

// Collects bytes as they arrive and hands out whole frame bodies.
class FrameReader {
public:
    explicit FrameReader(quint32 maxBody) : m_maxBody(maxBody) {}
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next complete body, or nothing yet. Throws WireError when the announced
    // length exceeds the maximum.
    std::optional<QByteArray> next();
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    quint32 m_maxBody;
};

} // namespace wire
